#include "engine/WordBreaker.h"

#include <unicode/ubrk.h>

namespace lintavo {

WordBreaker::WordBreaker() = default;

WordBreaker::~WordBreaker() {
    if (iterator_ != nullptr) ubrk_close(iterator_);
}

void WordBreaker::Cut(std::u16string_view run, std::vector<std::size_t>& ends) {
    ends.clear();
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
