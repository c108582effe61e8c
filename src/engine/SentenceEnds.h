#pragma once

#include "engine/Records.h"
#include "engine/SentenceRules.h"

#include <cstddef>
#include <string_view>

namespace lintavo {

// Decides, token by token in text order, which tokens close their sentence.
//
// Under the natural rules a sentence ends after a run of marks and closing
// brackets or quotation marks, written together, that holds a ".", "?" or "!"
// and is followed by white space or the end of the text, unless the run is
// the period of an abbreviation, or an ellipsis, a one-letter word's period
// ("U.S.", "e.g.") and the like followed by a word in lower case. So "3.14",
// "www.example.com", "Dr. Smith" and "e.g. for" stay inside one sentence,
// and "Go." keeps its closing quotation mark.
class SentenceEnds {
  public:
    explicit SentenceEnds(SentenceRules rules) : rules_(rules) {}

    // `token` is the token just read, `previous` the one before it (none for
    // the first), `next` the position of the next token's first code unit
    // (the text's length when there is none).
    bool Closes(const WordInstance& token, const WordInstance* previous, bool endsParagraph,
                std::u16string_view text, std::size_t next);

  private:
    bool ClosesNaturally(const WordInstance& token, std::u16string_view text, std::size_t next);

    SentenceRules rules_;
    // The run of marks and closers that ends at the current token.
    int runLength_ = 0;
    bool runHasMark_ = false;
    // The word written directly before the run; Length 0 when there is none.
    WordInstance wordBeforeRun_{};
};

}  // namespace lintavo
