#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace lintavo {

// Cuts a run of letters of a script written without spaces (Chinese, Japanese,
// Thai and the like) into its words, by ICU's dictionary-based word breaks.
// One per reading thread: the iterator keeps state between calls.
class WordBreaker {
  public:
    WordBreaker();
    ~WordBreaker();
    WordBreaker(const WordBreaker&) = delete;
    WordBreaker& operator=(const WordBreaker&) = delete;

    // The ends of the words of `run`, counted from its start, ascending; the
    // last is run.size(). A run ICU cannot cut comes back as one word.
    void Cut(std::u16string_view run, std::vector<std::size_t>& ends);

  private:
    UBreakIterator* iterator_ = nullptr;
    bool failed_ = false;
};

}  // namespace lintavo
