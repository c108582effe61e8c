/*
 * Sorts code points into the kinds and scripts that word reading needs, using ICU's character
 * data. KindOf answers ASCII directly, asks ICU for code points above the Basic Multilingual Plane
 * on every call, and keeps the answer for each BMP code point in a lazily filled table, the only
 * state shared between calls. WordEnd, DigitsEnd and LetterCount walk UTF-16 code points through
 * At and KindOf. ScriptOf names a code point's script, and FoldCase and WithoutMarks make
 * comparison keys from words.
 */
#include "engine/Unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>

#include <atomic>

namespace lintavo::Unicode {

namespace {

bool IsAsciiLetter(char32_t c) {
    return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
}

// Checked only for letters of the Common or Inherited script, through their script extensions; the
// list holds the scripts IsSpacelessScript accepts except USCRIPT_KATAKANA_OR_HIRAGANA.
constexpr UScriptCode SpacelessScripts[] = {USCRIPT_HAN,  USCRIPT_HIRAGANA, USCRIPT_KATAKANA,
                                             USCRIPT_THAI, USCRIPT_LAO,      USCRIPT_KHMER,
                                             USCRIPT_MYANMAR};

// A letter of no one script (the prolonged sound mark "ー") counts with the
// scripts it is written in.
bool SharedWith(UChar32 c, UScriptCode script) {
    // uscript_hasScript is nonzero when `script` is among c's Script_Extensions, so a shared
    // character matches every script it is used with.
    return uscript_hasScript(c, script) != 0;
}

bool IsSpacelessScript(UScriptCode script) {
    switch (script) {
        case USCRIPT_HAN:
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
        case USCRIPT_THAI:
        case USCRIPT_LAO:
        case USCRIPT_KHMER:
        case USCRIPT_MYANMAR:
            return true;
        default:
            return false;
    }
}

// Letters of every general category are split by script into Spaceless or Letter; a failed script
// lookup leaves a letter as Letter, and every category not named here is Other.
Kind KindFromIcu(char32_t c) {
    switch (u_charType(static_cast<UChar32>(c))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER: {
            UErrorCode status = U_ZERO_ERROR;
            const auto point = static_cast<UChar32>(c);
            const UScriptCode script = uscript_getScript(point, &status);
            if (U_FAILURE(status)) return Kind::Letter;
            if (IsSpacelessScript(script)) return Kind::Spaceless;
            // A letter of no single script counts as Spaceless when any spaceless script uses it;
            // otherwise it stays a Letter.
            if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) {
                for (const UScriptCode spaceless : SpacelessScripts) {
                    if (SharedWith(point, spaceless)) return Kind::Spaceless;
                }
            }
            return Kind::Letter;
        }
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_COMBINING_SPACING_MARK:
            return Kind::Mark;
        case U_DECIMAL_DIGIT_NUMBER:
            return Kind::Digit;
        default:
            return Kind::Other;
    }
}

// What the Basic Multilingual Plane's code points are, found out on first
// meeting: ICU's character data takes several lookups per code point, and a
// text uses few code points many times. 0 is not yet known, else the kind + 1.
// Relaxed atomics, as reading threads may fill in the same entry with the
// same value.
std::atomic<std::uint8_t> BmpKinds[0x10000];

}  // namespace

Kind KindOf(char32_t c) {
    if (c < 0x80) {
        if (IsAsciiLetter(c)) return Kind::Letter;
        return c >= U'0' && c <= U'9' ? Kind::Digit : Kind::Other;
    }
    // The table covers the BMP only, so supplementary code points cost the ICU lookups each time.
    if (c >= 0x10000) return KindFromIcu(c);
    std::atomic<std::uint8_t>& known = BmpKinds[c];
    // Stored as kind + 1 so that 0 can mean not yet known; two threads meeting the same code point
    // both compute it and store the same value.
    if (const std::uint8_t value = known.load(std::memory_order_relaxed); value != 0)
        return static_cast<Kind>(value - 1);
    const Kind kind = KindFromIcu(c);
    known.store(static_cast<std::uint8_t>(static_cast<std::uint8_t>(kind) + 1),
                std::memory_order_relaxed);
    return kind;
}

// Under Common or Inherited, kana is tested before Han, so a character used in both kana and Han
// counts as Kana.
Script ScriptOf(char32_t c) {
    if (c < 0x80) return IsAsciiLetter(c) ? Script::Latin : Script::Other;
    UErrorCode status = U_ZERO_ERROR;
    const auto point = static_cast<UChar32>(c);
    const UScriptCode script = uscript_getScript(point, &status);
    if (U_FAILURE(status)) return Script::Other;
    switch (script) {
        case USCRIPT_COMMON:
        case USCRIPT_INHERITED:
            if (SharedWith(point, USCRIPT_HIRAGANA) || SharedWith(point, USCRIPT_KATAKANA))
                return Script::Kana;
            return SharedWith(point, USCRIPT_HAN) ? Script::Han : Script::Other;
        case USCRIPT_LATIN:
            return Script::Latin;
        case USCRIPT_GREEK:
            return Script::Greek;
        case USCRIPT_CYRILLIC:
            return Script::Cyrillic;
        case USCRIPT_ARABIC:
            return Script::Arabic;
        case USCRIPT_DEVANAGARI:
            return Script::Devanagari;
        case USCRIPT_HANGUL:
            return Script::Hangul;
        case USCRIPT_HAN:
            return Script::Han;
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
            return Script::Kana;
        case USCRIPT_THAI:
        case USCRIPT_LAO:
        case USCRIPT_KHMER:
        case USCRIPT_MYANMAR:
            // All four Southeast Asian spaceless scripts are reported as Script::Thai.
            return Script::Thai;
        default:
            return Script::Other;
    }
}

// Only general category Ll counts, so titlecase, modifier and uncased letters give false.
bool IsLowerCase(char32_t c) {
    if (c < 0x80) return c >= U'a' && c <= U'z';
    return u_charType(static_cast<UChar32>(c)) == U_LOWERCASE_LETTER;
}

// An ASCII letter continues only a Letter word, and any other ASCII unit ends every kind; a Han
// run stops at the first Latin letter, while "café" reads through its é as one Letter word.
std::size_t WordEnd(const char16_t* units, std::size_t at, std::size_t end, Kind kind) {
    while (at < end) {
        const char16_t unit = units[at];
        if (unit < 0x80) {
            if (kind != Kind::Letter || !IsAsciiLetter(unit)) break;
            ++at;
            continue;
        }
        const CodePoint point = At(units, at, end);
        const Kind next = KindOf(point.value);
        // Marks continue any kind, so a combining accent stays with the letter before it.
        if (next != kind && next != Kind::Mark) break;
        at += point.units;
    }
    return at;
}

// Digits are decimal digits of any script, ASCII included, since KindOf answers those too.
std::size_t DigitsEnd(const char16_t* units, std::size_t at, std::size_t end) {
    while (at < end) {
        const CodePoint point = At(units, at, end);
        if (KindOf(point.value) != Kind::Digit) break;
        at += point.units;
    }
    return at;
}

void FoldCase(std::u16string_view word, std::u16string& key) {
    bool ascii = true;
    for (const char16_t c : word) ascii = ascii && c < 0x80;
    // For ASCII, full case folding is just A-Z to a-z, so ICU is skipped.
    if (ascii) {
        key.assign(word);
        for (char16_t& c : key) {
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
        }
        return;
    }
    // Full folding can lengthen a word ("ß" becomes "ss"); three times the
    // length is the most any code point grows.
    key.resize(word.size() * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = u_strFoldCase(
        reinterpret_cast<UChar*>(key.data()), static_cast<int32_t>(key.size()),
        reinterpret_cast<const UChar*>(word.data()), static_cast<int32_t>(word.size()),
        U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        key.assign(word);  // unreachable with room enough; the word stays as it is
        return;
    }
    // The returned length excludes the terminator, so the spare room is trimmed off.
    key.resize(static_cast<std::size_t>(length));
}

std::u16string FoldCase(std::u16string_view word) {
    std::u16string key;
    FoldCase(word, key);
    return key;
}

// Counts code points of kind Letter or Spaceless; marks, digits and others add nothing, so "naïve"
// gives 5 whether its ï is one code point or i plus a combining diaeresis.
std::size_t LetterCount(std::u16string_view word) {
    std::size_t letters = 0;
    for (std::size_t at = 0; at < word.size();) {
        if (word[at] < 0x80) {
            letters += IsAsciiLetter(word[at]);
            ++at;
            continue;
        }
        const CodePoint point = At(word.data(), at, word.size());
        const Kind kind = KindOf(point.value);
        letters += kind == Kind::Letter || kind == Kind::Spaceless;
        at += point.units;
    }
    return letters;
}

// Code points of script Other, such as digits and punctuation, are skipped: "42-Ω" gives Greek,
// and an empty word or one of only such code points gives Other.
Script ScriptOfWord(std::u16string_view word) {
    for (std::size_t at = 0; at < word.size();) {
        const CodePoint point = At(word.data(), at, word.size());
        const Script script = ScriptOf(point.value);
        if (script != Script::Other) return script;
        at += point.units;
    }
    return Script::Other;
}

// Decomposes to NFD and drops every mark unit, so "é" becomes "e"; if ICU cannot give the
// normalizer or normalize, the word comes back unchanged.
std::u16string WithoutMarks(std::u16string_view word) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_FAILURE(status)) return std::u16string(word);
    const icu::UnicodeString decomposed = nfd->normalize(
        icu::UnicodeString(false, reinterpret_cast<const UChar*>(word.data()),
                           static_cast<int32_t>(word.size())),
        status);
    if (U_FAILURE(status)) return std::u16string(word);
    std::u16string bare;
    bare.reserve(static_cast<std::size_t>(decomposed.length()));
    // Goes by single UTF-16 units, so a surrogate unit has its own category, is never a mark, and
    // is kept.
    for (int32_t at = 0; at < decomposed.length(); ++at) {
        const UChar c = decomposed.charAt(at);
        const int8_t type = u_charType(c);
        if (type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK &&
            type != U_COMBINING_SPACING_MARK)
            bare += static_cast<char16_t>(c);
    }
    return bare;
}

}  // namespace lintavo::Unicode
