#pragma once

#include <string_view>

// Character tests of the tokenizer. Each string test holds when every code unit
// of its argument passes, so the empty string passes every test.
namespace lintavo::StringProcessing {

// Only the ASCII letters and digits count; other scripts are "other" tokens.
constexpr bool IsLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}
constexpr bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
constexpr bool IsWhiteSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}
constexpr bool IsSentenceEnd(char16_t c) {
    return c == u'.' || c == u'?' || c == u'!';
}

// The ASCII lower-case form; every other code unit stays as it is.
constexpr char16_t ToLower(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

bool IsAlpha(std::u16string_view value);
bool IsDigits(std::u16string_view value);
bool ContainsOnly(std::u16string_view value, std::u16string_view allowed, bool caseSensitive);

}  // namespace lintavo::StringProcessing
