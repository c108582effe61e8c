#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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
    void CutByDictionary(std::u16string_view run, std::vector<std::size_t>& ends);

    UBreakIterator* iterator_ = nullptr;
    bool failed_ = false;

    // The cuts of the short runs met so far. The dictionary sees nothing but
    // the run, so its cuts depend on the run alone; and texts say the same
    // short phrases again and again, which a dictionary walk costs far more
    // than a lookup. An open-addressed table of runs whose text lies in
    // cachedRuns_ and whose ends lie in cachedEnds_: one probe touches one
    // slot, not a chain of nodes.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t runAt = 0;
        std::uint32_t endsAt = 0;
        std::uint16_t runLength = 0;  // 0: empty
        std::uint16_t endCount = 0;
    };
    bool FindCached(std::u16string_view run, std::size_t hash, std::vector<std::size_t>& ends) const;
    void Remember(std::u16string_view run, std::size_t hash, const std::vector<std::size_t>& ends);
    void Grow();

    std::vector<Slot> slots_;
    std::size_t usedSlots_ = 0;
    std::u16string cachedRuns_;
    std::vector<std::uint8_t> cachedEnds_;
};

}  // namespace lintavo
