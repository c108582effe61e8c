/*
 * Builds JSON string literals from UTF-16 or UTF-8 text and converts UTF-8 to UTF-16 or to
 * repaired UTF-8. Every path replaces an invalid UTF-8 byte or a lone surrogate with U+FFFD. No
 * input is rejected. A byte that does not start a valid sequence costs one replacement and a
 * one-byte step, so the following characters are still read. CodePointRanges turns UTF-16 code
 * unit ranges into code point counts, as JSON readers count characters.
 */
#include "cli/JsonText.h"

#include "textfile/Utf8.h"

#include <array>

namespace lintavo {

namespace {

constexpr char32_t Replacement = 0xFFFD;
// One past the largest code point, so it cannot be confused with any decoded value;
// ValidOrReplaced turns it into Replacement before it reaches AppendUtf8.
constexpr char32_t Invalid = 0x110000;  // what NextCodePoint gives for a bad sequence

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Standard UTF-8 encoding by range; for example, U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendEscaped(std::string& out, char32_t c) {
    static constexpr char Hex[] = "0123456789abcdef";
    switch (c) {
        case U'"':
            out += "\\\"";
            return;
        case U'\\':
            out += "\\\\";
            return;
        case U'\b':
            out += "\\b";
            return;
        case U'\f':
            out += "\\f";
            return;
        case U'\n':
            out += "\\n";
            return;
        case U'\r':
            out += "\\r";
            return;
        case U'\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (c < 0x20 || c == 0x2028 || c == 0x2029) {
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(c >> shift) & 0xF];
        return;
    }
    AppendUtf8(out, c);
}

// Decodes one code point of UTF-8 at `at`, advancing past it; an invalid
// sequence yields Invalid and advances by one byte, so that the next valid
// character is not swallowed.
char32_t NextCodePoint(std::string_view bytes, std::size_t& at) {
    const Utf8Sequence sequence = NextUtf8Sequence(
        QByteArrayView(bytes.data() + at, static_cast<qsizetype>(bytes.size() - at)));
    if (!sequence.WellFormed) {
        ++at;
        return Invalid;
    }
    at += static_cast<std::size_t>(sequence.Length);
    return sequence.Value;
}

char32_t ValidOrReplaced(std::string_view bytes, std::size_t& at) {
    const char32_t c = NextCodePoint(bytes, at);
    return c == Invalid ? Replacement : c;
}

// Calls `visit` with each code point of the UTF-16 text, a lone surrogate
// as U+FFFD.
template <typename Visit>
void ForEachCodePoint(std::u16string_view text, Visit&& visit) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A valid pair combines into one code point; D83D followed by DE00 gives 0x10000 + (0x3D
        // << 10) + 0x200 = 0x1F600.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            visit(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                  (static_cast<char32_t>(text[i + 1]) - 0xDC00));
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            visit(Replacement);
        } else {
            visit(static_cast<char32_t>(unit));
        }
    }
}

}  // namespace

void AppendJsonString(std::string& out, std::u16string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    ForEachCodePoint(text, [&](char32_t c) {
        // Printable ASCII is copied directly; everything else goes through AppendEscaped.
        if (c >= 0x20 && c < 0x80 && c != U'"' && c != U'\\')
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    });
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view utf8) {
    out.reserve(out.size() + utf8.size() + 2);
    out += '"';
    // Each invalid byte becomes its own U+FFFD, so a bad three-byte run shows as three
    // replacements.
    for (std::size_t at = 0; at < utf8.size();) AppendEscaped(out, ValidOrReplaced(utf8, at));
    out += '"';
}

std::u16string Utf16FromUtf8(std::string_view utf8) {
    std::u16string text;
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        // Runs of ASCII are by far the most common case.
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            text += static_cast<char16_t>(lead);
            ++at;
            continue;
        }
        // Only non-ASCII leads are decoded; an invalid one adds U+FFFD and the loop moves on by
        // one byte.
        AppendUtf16(text, ValidOrReplaced(utf8, at));
    }
    return text;
}

std::string ValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    // The result is always valid UTF-8, and because of the replacements it can be longer than the
    // input.
    for (std::size_t at = 0; at < bytes.size();) AppendUtf8(out, ValidOrReplaced(bytes, at));
    return out;
}

std::vector<CodePointRange> CodePointRanges(std::u16string_view text,
                                            const std::vector<TextRange>& ranges) {
    std::vector<CodePointRange> result;
    result.reserve(ranges.size());
    // The cursor and count persist across ranges, so ranges in ascending order walk the text only
    // once.
    std::size_t unit = 0;
    int64_t codePoints = 0;
    // Moves the cursor to a code unit position, counting code points on the
    // way; the second unit of a surrogate pair adds none.
    const auto advanceTo = [&](int32_t position) {
        // Positions past the end are clamped to the text size, so the last range never reads out
        // of bounds.
        const std::size_t target =
            std::min<std::size_t>(static_cast<std::size_t>(position), text.size());
        // A position behind the cursor restarts the count from the beginning; results stay correct
        // but cost another pass.
        if (target < unit) unit = 0, codePoints = 0;  // out of order: count afresh
        for (; unit < target; ++unit) {
            // For the units 'a', D83D, DE00, 'b', position 3 counts 2 code points and position 4
            // counts 3.
            if (!(IsLowSurrogate(text[unit]) && unit > 0 && IsHighSurrogate(text[unit - 1])))
                ++codePoints;
        }
        return codePoints;
    };
    for (const TextRange& range : ranges) {
        const int64_t begin = advanceTo(range.Begin);
        result.push_back({begin, advanceTo(range.End)});
    }
    return result;
}

}  // namespace lintavo
