#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Character tests of the natural rules beyond ASCII, on ICU's character data.
// The tokenizer calls them only once it meets a code unit above 0x7F: ASCII
// text never leaves its own fast loop.
namespace lintavo::Unicode {

// What a code point is to the tokenizer.
//  - Letter: a letter (categories L*) of a script written with spaces.
//  - Spaceless: a letter of a script written without spaces (Han, Hiragana,
//    Katakana, Thai, Lao, Khmer, Myanmar), whose runs are cut into words by
//    a dictionary.
//  - Mark: a combining mark (M*): part of the word of the letter before it.
//  - Digit: a decimal digit (Nd).
enum class Kind : std::uint8_t { Other, Letter, Spaceless, Mark, Digit };

// The scripts that matter for telling a text's language and a word's least
// length. Kana is Hiragana and Katakana together.
enum class Script : std::uint8_t {
    Other,
    Latin,
    Greek,
    Cyrillic,
    Arabic,
    Devanagari,
    Hangul,
    Han,
    Kana,
    Thai,  // also Lao, Khmer and Myanmar: written without spaces, no Han
    Count
};

// The code point that begins at units[at] (at < end), and how many code units
// it takes: a lone surrogate is itself, one unit long.
struct CodePoint {
    char32_t value = 0;
    std::size_t units = 1;
};
inline CodePoint At(const char16_t* units, std::size_t at, std::size_t end) {
    const char16_t c = units[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < end && units[at + 1] >= 0xDC00 &&
        units[at + 1] <= 0xDFFF) {
        return {0x10000 + ((char32_t{c} - 0xD800) << 10) + (units[at + 1] - 0xDC00), 2};
    }
    return {c, 1};
}

Kind KindOf(char32_t c);
Script ScriptOf(char32_t c);
// A letter of category Ll, in any script.
bool IsLowerCase(char32_t c);

// Where the word that begins at units[at] with a letter of kind `kind`
// (Letter or Spaceless) ends: letters of the same kind and the marks after
// them. Stops before `end`.
std::size_t WordEnd(const char16_t* units, std::size_t at, std::size_t end, Kind kind);
// Where the run of decimal digits that begins at units[at] ends.
std::size_t DigitsEnd(const char16_t* units, std::size_t at, std::size_t end);

// The word's key: its full Unicode case folding ("Straße" and "STRASSE" are
// one word). ASCII text is folded without ICU.
void FoldCase(std::u16string_view word, std::u16string& key);
std::u16string FoldCase(std::u16string_view word);

// The letters of a word, without its marks: "café" written with a combining
// accent has four.
std::size_t LetterCount(std::u16string_view word);
// The script of a word's first letter.
Script ScriptOfWord(std::u16string_view word);

// A word with its accents taken off (decomposed, marks dropped), for the
// lists that spell a language's words without them.
std::u16string WithoutMarks(std::u16string_view word);

}  // namespace lintavo::Unicode
