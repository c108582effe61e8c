#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    void CutByDictionary(std::u16string_view run, std::vector<std::size_t>& ends);

    UBreakIterator* iterator_ = nullptr;
    bool failed_ = false;

    // The cuts of the short runs met so far. The dictionary sees nothing but
    // the run, so its cuts depend on the run alone; and texts say the same
    // short phrases again and again, which a dictionary walk costs far more
    // than a lookup. Each entry's ends lie in ends_ from `first`.
    struct Cached {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view run) const {
            return std::hash<std::u16string_view>{}(run);
        }
    };
    std::unordered_map<std::u16string, Cached, Hash, std::equal_to<>> cache_;
    std::vector<std::uint8_t> cachedEnds_;
    std::size_t cachedUnits_ = 0;
};

}  // namespace lintavo
