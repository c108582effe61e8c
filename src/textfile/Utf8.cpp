/*
 * Decodes UTF-8 into UTF-16 in two passes. Qt's decoder runs first; only when it reports an error
 * is the whole input decoded again, one sequence at a time. Each step uses NextUtf8Sequence, then
 * either adds the character through AppendUtf16 or adds one U+FFFD.
 */
#include "textfile/Utf8.h"

#include <QStringDecoder>

namespace lintavo {

namespace {

constexpr char16_t Replacement = u'\uFFFD';

}  // namespace

Utf8Sequence NextUtf8Sequence(QByteArrayView bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) return {1, lead, true};
    // The second byte's range depends on the lead: that is what rules out
    // overlong forms, encoded surrogates and values beyond U+10FFFF.
    qsizetype trailing = 0;
    char32_t value = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        value = lead & 0x0F;
        // E0 needs A0..BF next, so the overlong E0 80 80 fails after one byte. ED stops at 9F,
        // which rules out D800..DFFF. F4 stops at 8F, capping values at U+10FFFF.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // Continuation bytes 80..BF, overlong leads C0/C1 and F5..FF are each one ill-formed byte.
        return {1, 0, false};
    }
    for (qsizetype at = 1; at <= trailing; ++at) {
        // For truncated input, the bytes taken so far form the subpart: E2 82 at the end gives
        // length 2 and one U+FFFD.
        if (at >= bytes.size()) return {at, 0, false};
        const auto byte = static_cast<unsigned char>(bytes[at]);
        // The offending byte is not counted, so the next sequence starts at it.
        if (byte < low || byte > high) return {at, 0, false};
        value = value << 6 | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return {trailing + 1, value, true};
}

void AppendUtf16(std::u16string& text, char32_t value) {
    if (value < 0x10000) {
        text += static_cast<char16_t>(value);
        return;
    }
    // U+1F600 becomes 0xF600 here, then D83D DE00.
    value -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (value >> 10));
    text += static_cast<char16_t>(0xDC00 + (value & 0x3FF));
}

std::u16string DecodeUtf8(QByteArrayView bytes) {
    // Qt's decoder is fast but gives one U+FFFD per byte of a damaged
    // sequence; it does the common, well-formed case.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    // requiredSpace is an upper bound; the resize below trims the string to what was written.
    std::u16string text(static_cast<std::size_t>(decoder.requiredSpace(bytes.size())), u'\0');
    QChar* begin = reinterpret_cast<QChar*>(text.data());
    text.resize(static_cast<std::size_t>(decoder.appendToBuffer(begin, bytes) - begin));
    if (!decoder.hasError()) return text;

    // The fast result is dropped whole and decoding restarts from the first byte.
    text.clear();
    for (qsizetype at = 0; at < bytes.size();) {
        const Utf8Sequence sequence = NextUtf8Sequence(bytes.sliced(at));
        if (sequence.WellFormed) {
            AppendUtf16(text, sequence.Value);
        } else {
            text += Replacement;
        }
        at += sequence.Length;
    }
    return text;
}

}  // namespace lintavo
