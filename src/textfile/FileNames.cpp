/*
 * Converts file-name bytes to QString and back so that every byte string round-trips. Well-formed
 * UTF-8 is decoded normally, and each byte of an ill-formed sequence becomes a lone surrogate in
 * U+DC80–U+DCFF. Encoding reverses this: surrogate pairs become four-byte UTF-8, escape units
 * become their byte again, and any other lone surrogate becomes U+FFFD.
 */
#include "textfile/FileNames.h"

#include "textfile/Utf8.h"

#include <string>

namespace lintavo {

namespace {

constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

// Encodes one code point as UTF-8. For example, U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
void AppendUtf8(QByteArray& bytes, char32_t value) {
    if (value < 0x80) {
        bytes.append(static_cast<char>(value));
    } else if (value < 0x800) {
        bytes.append(static_cast<char>(0xC0 | value >> 6));
        bytes.append(static_cast<char>(0x80 | (value & 0x3F)));
    } else if (value < 0x10000) {
        bytes.append(static_cast<char>(0xE0 | value >> 12));
        bytes.append(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (value & 0x3F)));
    } else {
        bytes.append(static_cast<char>(0xF0 | value >> 18));
        bytes.append(static_cast<char>(0x80 | (value >> 12 & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (value >> 6 & 0x3F)));
        bytes.append(static_cast<char>(0x80 | (value & 0x3F)));
    }
}

}  // namespace

QString DecodeFileName(QByteArrayView bytes) {
    std::u16string name;
    name.reserve(static_cast<std::size_t>(bytes.size()));
    for (qsizetype at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = NextUtf8Sequence(bytes.sliced(at));
        if (sequence.WellFormed) {
            AppendUtf16(name, sequence.Value);
        } else {
            // Every byte of an ill-formed sequence is escaped on its own. For example, 0xFF
            // becomes U+DC80 + 0x7F = U+DCFF.
            for (qsizetype i = 0; i < sequence.Length; ++i) {
                const auto byte = static_cast<unsigned char>(bytes[at + i]);
                name += static_cast<char16_t>(FirstEscape + (byte - 0x80));
            }
        }
        // The sequence length is used whether or not it is well formed, so each byte is consumed
        // exactly once.
        at += sequence.Length;
    }
    return QString::fromStdU16String(name);
}

QByteArray EncodeFileName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    const qsizetype size = name.size();
    for (qsizetype at = 0; at < size; ++at) {
        const char16_t unit = name[at].unicode();
        // A pair is a character even when its low half lies in the escape range.
        if (QChar::isHighSurrogate(unit) && at + 1 < size && name[at + 1].isLowSurrogate()) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, name[at + 1].unicode()));
            ++at;
        } else if (unit >= FirstEscape && unit <= LastEscape) {
            // The inverse of the escape: U+DCFF gives back 0x80 + 0x7F = 0xFF.
            bytes.append(static_cast<char>(0x80 + (unit - FirstEscape)));
        } else {
            AppendUtf8(bytes, QChar::isSurrogate(unit) ? char32_t{0xFFFD} : char32_t{unit});
        }
    }
    return bytes;
}

}  // namespace lintavo
