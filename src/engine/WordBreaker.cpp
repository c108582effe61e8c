#include "engine/WordBreaker.h"

#include <unicode/ubrk.h>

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
    if (const auto found = cache_.find(run); found != cache_.end()) {
        const std::uint8_t* const first = cachedEnds_.data() + found->second.first;
        ends.assign(first, first + found->second.count);
        return;
    }
    CutByDictionary(run, ends);
    if (cachedUnits_ + run.size() > MostCachedUnits) {
        cache_.clear();
        cachedEnds_.clear();
        cachedUnits_ = 0;
    }
    const Cached entry{static_cast<std::uint32_t>(cachedEnds_.size()),
                       static_cast<std::uint32_t>(ends.size())};
    for (const std::size_t end : ends) cachedEnds_.push_back(static_cast<std::uint8_t>(end));
    cache_.emplace(std::u16string(run), entry);
    cachedUnits_ += run.size();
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
