/*
 * Applies the header's per-code-unit tests to whole strings: a string passes only when each of its
 * code units passes.
 */
#include "engine/StringProcessing.h"

#include <algorithm>

namespace lintavo::StringProcessing {

bool IsAlpha(std::u16string_view value) {
    return std::ranges::all_of(value, IsLetter);
}

bool IsDigits(std::u16string_view value) {
    return std::ranges::all_of(value, IsDigit);
}

bool ContainsOnly(std::u16string_view value, std::u16string_view allowed, bool caseSensitive) {
    return std::ranges::all_of(value, [&](char16_t c) {
        if (caseSensitive) return allowed.find(c) != std::u16string_view::npos;
        // Ignoring case, a code unit passes when some allowed unit is equal after ASCII
        // lower-casing, so "aB" fits allowed "ab"; units outside ASCII must match exactly.
        return std::ranges::any_of(allowed, [&](char16_t a) { return ToLower(a) == ToLower(c); });
    });
}

}  // namespace lintavo::StringProcessing
