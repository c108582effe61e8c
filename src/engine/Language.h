#pragma once

#include "engine/Unicode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace lintavo {

// The languages a text can be told to be in. Unclear is a text too short, or
// without enough of any list's stop words, to tell: it is condensed as an
// English one is.
enum class Language : std::uint8_t {
    Unclear,
    English,
    German,
    French,
    Spanish,
    Russian,
    Greek,
    Japanese,
    Chinese,
    Korean,
    Arabic,
    Hindi,
    Thai,
};

// The two-letter ISO 639-1 code ("de"); empty for Unclear.
std::string_view LanguageCode(Language language);
// The language's English name ("German"); empty for Unclear.
std::string_view LanguageName(Language language);

// Tells a text's language from its words, each given once with how often it
// occurs: first the script most of the words are written in, then, among the
// languages of that script, the one whose stop words occur most.
class LanguageDetector {
  public:
    // `key` is the word's case-folded form.
    void Add(std::u16string_view key, int32_t occurrences);
    Language Decide() const;

  private:
    static constexpr std::size_t Scripts = static_cast<std::size_t>(Unicode::Script::Count);
    std::array<int64_t, Scripts> words_{};
    // Stop-word occurrences of each language with a list, by Language.
    std::array<int64_t, 16> hits_{};
};

// Whether a word (its case-folded key) is left out of ranking and scoring in a
// text of `language`: a stop word of that language, or a word of fewer
// letters than its script's least length. English and Unclear texts keep the
// short list of English stop words and the 5-letter rule.
bool IsIgnored(std::u16string_view key, Language language);

// The fewest letters a word of `script` must have to be ranked: 5 where words
// are written apart, fewer where one character is most of a word.
std::size_t LeastLetters(Unicode::Script script);

}  // namespace lintavo
