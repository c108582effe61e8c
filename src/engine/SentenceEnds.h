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
    // Inline: it runs once per token, and most tokens are words.
    bool Closes(const ParsedToken& token, const ParsedToken* previous, bool endsParagraph,
                std::u16string_view text, std::size_t next) {
        if (rules_ == SentenceRules::Classic) return token.IsSentenceEnd;
        if (token.Length != 1 || !IsMarkOrCloser(text[token.Start])) {
            runLength_ = 0;
            return endsParagraph;
        }
        const bool closes = ClosesRun(token, previous, text, next);
        return endsParagraph || closes;
    }

    static constexpr bool IsMark(char16_t c) { return c == u'.' || c == u'?' || c == u'!'; }
    static constexpr bool IsCloser(char16_t c) {
        return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}' || c == u'\u201D' ||
               c == u'\u2019' || c == u'\u00BB' || c == u'\u203A';
    }
    static constexpr bool IsMarkOrCloser(char16_t c) { return IsMark(c) || IsCloser(c); }

  private:
    bool ClosesRun(const ParsedToken& token, const ParsedToken* previous, std::u16string_view text,
                   std::size_t next);

    SentenceRules rules_;
    // The run of marks and closers that ends at the current token.
    int runLength_ = 0;
    bool runHasMark_ = false;
    // The word written directly before the run; Length 0 when there is none.
    ParsedToken wordBeforeRun_{};
};

}  // namespace lintavo
