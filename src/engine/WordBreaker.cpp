#include "engine/WordBreaker.h"

#include <unicode/ubrk.h>

#include <algorithm>
#include <functional>

namespace lintavo {

namespace {

// Runs up to this long are cached; longer ones are rare and seldom repeat.
constexpr std::size_t LongestCached = 255;  // each end fits a byte
// The cache starts afresh once its runs hold this many code units, which keeps
// it within a few megabytes however varied the text.
constexpr std::size_t MostCachedUnits = std::size_t{1} << 18;

bool IsOneCodePoint(std::u16string_view run) {
    return run.size() == 1 || (run.size() == 2 && run[0] >= 0xD800 && run[0] <= 0xDBFF &&
                               run[1] >= 0xDC00 && run[1] <= 0xDFFF);
}

}  // namespace

WordBreaker::WordBreaker() = default;

WordBreaker::~WordBreaker() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
}

void WordBreaker::Cut(std::u16string_view run, std::vector<std::size_t>& ends) {
    ends.clear();
    // No break falls inside a code point.
    if (IsOneCodePoint(run)) {
        ends.push_back(run.size());
        return;
    }
    if (run.size() > LongestCached) {
        CutByDictionary(run, ends);
        return;
    }
    const std::size_t hash = std::hash<std::u16string_view>{}(run);
    if (FindCached(run, hash, ends)) return;
    CutByDictionary(run, ends);
    Remember(run, hash, ends);
}

bool WordBreaker::FindCached(std::u16string_view run, std::size_t hash,
                             std::vector<std::size_t>& ends) const {
    if (slots_.empty()) return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.runLength == 0) return false;
        if (slot.hash == static_cast<std::uint32_t>(hash) && slot.runLength == run.size() &&
            std::u16string_view(cachedRuns_).substr(slot.runAt, slot.runLength) == run) {
            const std::uint8_t* const first = cachedEnds_.data() + slot.endsAt;
            ends.assign(first, first + slot.endCount);
            return true;
        }
    }
}

void WordBreaker::Remember(std::u16string_view run, std::size_t hash,
                           const std::vector<std::size_t>& ends) {
    if (cachedRuns_.size() + run.size() > MostCachedUnits) {
        // Started afresh: a text this varied seldom says a run again soon.
        slots_.assign(slots_.size(), Slot{});
        usedSlots_ = 0;
        cachedRuns_.clear();
        cachedEnds_.clear();
    }
    if (2 * (usedSlots_ + 1) > slots_.size()) Grow();
    Slot slot;
    slot.hash = static_cast<std::uint32_t>(hash);
    slot.runAt = static_cast<std::uint32_t>(cachedRuns_.size());
    slot.endsAt = static_cast<std::uint32_t>(cachedEnds_.size());
    slot.runLength = static_cast<std::uint16_t>(run.size());
    slot.endCount = static_cast<std::uint16_t>(ends.size());
    cachedRuns_ += run;
    for (const std::size_t end : ends) cachedEnds_.push_back(static_cast<std::uint8_t>(end));
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].runLength != 0) at = (at + 1) & mask;
    slots_[at] = slot;
    ++usedSlots_;
}

// Twice the slots, at least 1,024; the slots keep only 32 bits of the hash,
// which is all a table this size needs to place them again.
void WordBreaker::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(1024, 2 * old.size()), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.runLength == 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].runLength != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

void WordBreaker::CutByDictionary(std::u16string_view run, std::vector<std::size_t>& ends) {
    const auto* const units = reinterpret_cast<const UChar*>(run.data());
    const auto length = static_cast<int32_t>(run.size());
    UErrorCode status = U_ZERO_ERROR;
    if (iterator_ == nullptr && !failed_) {
        // Made on first use: most texts never need it, and it loads dictionaries.
        iterator_ = ubrk_open(UBRK_WORD, "", units, length, &status);
        if (U_FAILURE(status)) {
            if (iterator_ != nullptr) ubrk_close(iterator_);
            iterator_ = nullptr;
        }
        failed_ = iterator_ == nullptr;
    } else if (iterator_ != nullptr) {
        ubrk_setText(iterator_, units, length, &status);
    }
    if (iterator_ != nullptr && U_SUCCESS(status)) {
        for (int32_t end = ubrk_next(iterator_); end != UBRK_DONE; end = ubrk_next(iterator_)) {
            if (end > 0) ends.push_back(static_cast<std::size_t>(end));
        }
    }
    if (ends.empty() || ends.back() != run.size()) {
        ends.clear();
        ends.push_back(run.size());
    }
}

}  // namespace lintavo
