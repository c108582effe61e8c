#include "textfile/LegacyEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>

namespace lintavo {

namespace {

struct LegacyCharset {
    TextEncoding encoding;
    const char* name;  // as the detector names it and the converter knows it
};

// The detector's names for Western European text (ISO-8859-1, windows-1252)
// are missing on purpose: Windows-1252 reads them all. ISO-8859-8-I is
// Hebrew in logical order, the same bytes as ISO-8859-8.
constexpr std::array<LegacyCharset, 19> kLegacyCharsets{{
    {TextEncoding::Windows1250, "windows-1250"},
    {TextEncoding::Windows1251, "windows-1251"},
    {TextEncoding::Windows1253, "windows-1253"},
    {TextEncoding::Windows1254, "windows-1254"},
    {TextEncoding::Windows1255, "windows-1255"},
    {TextEncoding::Windows1256, "windows-1256"},
    {TextEncoding::Koi8R, "KOI8-R"},
    {TextEncoding::Iso8859_2, "ISO-8859-2"},
    {TextEncoding::Iso8859_5, "ISO-8859-5"},
    {TextEncoding::Iso8859_6, "ISO-8859-6"},
    {TextEncoding::Iso8859_7, "ISO-8859-7"},
    {TextEncoding::Iso8859_8, "ISO-8859-8"},
    {TextEncoding::Iso8859_8, "ISO-8859-8-I"},
    {TextEncoding::Iso8859_9, "ISO-8859-9"},
    {TextEncoding::Gb18030, "GB18030"},
    {TextEncoding::Big5, "Big5"},
    {TextEncoding::ShiftJis, "Shift_JIS"},
    {TextEncoding::EucJp, "EUC-JP"},
    {TextEncoding::EucKr, "EUC-KR"},
}};

struct DetectorCloser {
    void operator()(UCharsetDetector* detector) const { ucsdet_close(detector); }
};
struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first byte sequence or character it cannot
// convert, instead of putting a substitute in its place.
Converter StrictConverter(TextEncoding encoding) {
    const char* name = LegacyCharsetName(encoding);
    if (name == nullptr) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status)) return nullptr;
    return converter;
}

// The lines that hold a byte above ASCII, up to the sample's size. The other
// lines are the same bytes in every one of these encodings and tell the
// detector nothing; worse, its models count ASCII letters too, so a text half
// in English reads as Western European. A line feed is never the second byte
// of a character in any of these encodings.
QByteArray Sample(QByteArrayView bytes) {
    QByteArray sample;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype lineStart = 0;
    bool high = false;
    for (qsizetype at = 0; at < size && sample.size() < DetectionSample; ++at) {
        high |= data[at] >= 0x80;
        if (data[at] != '\n' && at + 1 < size) continue;
        if (high) sample.append(bytes.sliced(lineStart, at + 1 - lineStart));
        lineStart = at + 1;
        high = false;
    }
    sample.truncate(DetectionSample);
    return sample;
}

}  // namespace

CharsetGuess GuessCharset(QByteArrayView bytes) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, DetectorCloser> detector(ucsdet_open(&status));
    if (U_FAILURE(status)) return {};
    const QByteArray sample = Sample(bytes);
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || count == 0) return {};
    CharsetGuess guess;
    for (int32_t at = 0; at < count; ++at) {
        const std::string_view name = ucsdet_getName(matches[at], &status);
        const int confidence = ucsdet_getConfidence(matches[at], &status);
        if (U_FAILURE(status)) return {};
        if (at == 0) guess = {std::string(name), confidence, 0};
        if (name == "ISO-8859-1" || name == "windows-1252") {
            guess.WesternConfidence = std::max(guess.WesternConfidence, confidence);
        }
    }
    return guess;
}

std::optional<WholeText> DecodeDetectedLegacy(QByteArrayView bytes) {
    const CharsetGuess guess = GuessCharset(bytes);
    if (guess.Confidence < DetectionConfidence ||
        guess.Confidence - guess.WesternConfidence < DetectionMargin) {
        return std::nullopt;
    }
    const auto* found = std::find_if(kLegacyCharsets.begin(), kLegacyCharsets.end(),
                                     [&](const LegacyCharset& c) { return guess.Name == c.name; });
    if (found == kLegacyCharsets.end()) return std::nullopt;
    if (auto text = DecodeLegacy(bytes, found->encoding)) {
        return WholeText{std::move(*text), found->encoding};
    }
    // The detector names windows-1255 only for a byte in 0x80-0x9F; a vowel
    // point or the shekel sign is a byte ISO-8859-8 lacks and windows-1255,
    // which has the same letters in the same places, holds.
    if (found->encoding == TextEncoding::Iso8859_8) {
        if (auto text = DecodeLegacy(bytes, TextEncoding::Windows1255)) {
            return WholeText{std::move(*text), TextEncoding::Windows1255};
        }
    }
    return std::nullopt;
}

const char* LegacyCharsetName(TextEncoding encoding) {
    for (const LegacyCharset& charset : kLegacyCharsets) {
        if (charset.encoding == encoding) return charset.name;
    }
    return nullptr;
}

std::optional<std::u16string> DecodeLegacy(QByteArrayView bytes, TextEncoding encoding) {
    const Converter converter = StrictConverter(encoding);
    if (!converter || bytes.size() >= INT32_MAX) return std::nullopt;
    // No byte gives more than one code unit, and four bytes at most two.
    std::u16string text(static_cast<std::size_t>(bytes.size()) + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), text.data(), static_cast<int32_t>(text.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::optional<QByteArray> EncodeLegacy(std::u16string_view text, TextEncoding encoding) {
    const Converter converter = StrictConverter(encoding);
    if (!converter || text.size() >= INT32_MAX / 8) return std::nullopt;
    const auto units = static_cast<int32_t>(text.size());
    QByteArray bytes(UCNV_GET_MAX_BYTES_FOR_STRING(units, ucnv_getMaxCharSize(converter.get())),
                     Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), bytes.data(), static_cast<int32_t>(bytes.size()),
                        text.data(), units, &status);
    if (U_FAILURE(status)) return std::nullopt;
    bytes.truncate(length);
    return bytes;
}

}  // namespace lintavo
