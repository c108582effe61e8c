#include "textfile/TextFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstdint>

namespace lintavo {

using namespace std::string_view_literals;

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error((path + QStringLiteral(": ") + reason).toStdString()),
      path_(path),
      reason_(reason) {}

std::u16string TextFileContent::joined() const {
    std::size_t total = 0;
    for (const auto& piece : Pieces) total += piece.size();
    std::u16string text;
    text.reserve(total);
    for (const auto& piece : Pieces) text += piece;
    return text;
}

namespace {

// We strip the mark ourselves, so the decoder must treat a second U+FEFF as text instead of
// silently dropping it (ConvertInitialBom). Stateless makes it turn an incomplete sequence at the
// very end into U+FFFD; a stateful decoder would keep those bytes back waiting for more input and
// they would vanish without a trace.
constexpr QStringConverter::Flags kDecoderFlags =
    QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

// Stateless again so that a high surrogate at the very end is flushed as a replacement character
// rather than held back.
constexpr QStringConverter::Flags kEncoderFlags = QStringConverter::Flag::Stateless;

enum class Endian { Little, Big };

struct ByteOrderMark {
    std::string_view bytes;
    QStringConverter::Encoding codec;
    TextEncoding encoding;
};

// The UTF-32 marks come first: FF FE 00 00 would otherwise be taken for UTF-16LE.
constexpr std::array<ByteOrderMark, 5> kMarks{{
    {"\xFF\xFE\x00\x00"sv, QStringConverter::Utf32LE, TextEncoding::Utf16},
    {"\x00\x00\xFE\xFF"sv, QStringConverter::Utf32BE, TextEncoding::Utf16},
    {"\xEF\xBB\xBF"sv, QStringConverter::Utf8, TextEncoding::Utf8WithMark},
    {"\xFF\xFE"sv, QStringConverter::Utf16LE, TextEncoding::Utf16},
    {"\xFE\xFF"sv, QStringConverter::Utf16BE, TextEncoding::Utf16},
}};

// Windows-1252 for 0x80-0x9F. The five bytes the code page leaves undefined map to the C1 control
// of the same value, so that any byte sequence survives a read and a write unchanged.
constexpr std::array<char16_t, 32> kWindows1252High{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

std::vector<std::u16string> SplitIntoPieces(std::u16string_view text) {
    std::vector<std::u16string> pieces;
    pieces.reserve(text.size() / PieceSize + 1);
    std::size_t start = 0;
    do {
        pieces.emplace_back(text.substr(start, PieceSize));
        start += PieceSize;
    } while (start < text.size());
    return pieces;
}

// Qt 6.4's UTF-32 decoder turns values above U+10FFFF into a bogus surrogate pair and passes
// surrogate values through, so such units are replaced by U+FFFD before Qt sees them.
QByteArray WithValidUtf32Units(QByteArrayView bytes, Endian endian) {
    QByteArray cleaned(bytes.data(), bytes.size());
    auto* data = reinterpret_cast<unsigned char*>(cleaned.data());
    for (qsizetype at = 0; at + 4 <= cleaned.size(); at += 4) {
        unsigned char* unit = data + at;
        const std::uint32_t value =
            endian == Endian::Little
                ? unit[0] | unit[1] << 8 | unit[2] << 16 | std::uint32_t{unit[3]} << 24
                : unit[3] | unit[2] << 8 | unit[1] << 16 | std::uint32_t{unit[0]} << 24;
        if (value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF)) continue;
        const std::array<unsigned char, 4> replacement =
            endian == Endian::Little ? std::array<unsigned char, 4>{0xFD, 0xFF, 0x00, 0x00}
                                     : std::array<unsigned char, 4>{0x00, 0x00, 0xFF, 0xFD};
        std::copy(replacement.begin(), replacement.end(), unit);
    }
    return cleaned;
}

qsizetype UnitSize(QStringConverter::Encoding codec) {
    switch (codec) {
        case QStringConverter::Utf16LE:
        case QStringConverter::Utf16BE:
            return 2;
        case QStringConverter::Utf32LE:
        case QStringConverter::Utf32BE:
            return 4;
        default:
            return 1;
    }
}

// Decodes straight into the text's own buffer: a large file is not copied
// through a QString first.
std::u16string Decode(QStringDecoder& decoder, QByteArrayView bytes) {
    std::u16string text(static_cast<std::size_t>(decoder.requiredSpace(bytes.size())), u'\0');
    QChar* begin = reinterpret_cast<QChar*>(text.data());
    text.resize(static_cast<std::size_t>(decoder.appendToBuffer(begin, bytes) - begin));
    return text;
}

std::u16string DecodeUnicode(QByteArrayView bytes, QStringConverter::Encoding codec) {
    // Qt 6.4 turns an incomplete last unit into U+FFFD only when a whole unit comes before it; on
    // its own (say a lone byte after FF FE) it vanishes. So the decoder only ever gets whole units
    // and the stray tail is marked here, the same way in both situations.
    const qsizetype unitSize = UnitSize(codec);
    const QByteArrayView whole = bytes.first(bytes.size() - bytes.size() % unitSize);
    QStringDecoder decoder(codec, kDecoderFlags);
    std::u16string text;
    if (unitSize == 4) {
        const Endian endian = codec == QStringConverter::Utf32LE ? Endian::Little : Endian::Big;
        text = Decode(decoder, WithValidUtf32Units(whole, endian));
    } else {
        text = Decode(decoder, whole);
    }
    if (whole.size() < bytes.size()) text += char16_t{QChar::ReplacementCharacter};
    return text;
}

std::u16string DecodeWindows1252(QByteArrayView bytes) {
    std::u16string text(static_cast<std::size_t>(bytes.size()), u'\0');
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        text[static_cast<std::size_t>(at)] =
            byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
    }
    return text;
}

QByteArray EncodeWindows1252(std::u16string_view text) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            bytes.append(static_cast<char>(unit));
            continue;
        }
        const auto* found = std::find(kWindows1252High.begin(), kWindows1252High.end(), unit);
        if (found != kWindows1252High.end()) {
            bytes.append(static_cast<char>(0x80 + (found - kWindows1252High.begin())));
            continue;
        }
        // One character, one question mark, even when it takes two code units.
        if (QChar::isHighSurrogate(unit) && at + 1 < text.size() &&
            QChar::isLowSurrogate(text[at + 1])) {
            ++at;
        }
        bytes.append('?');
    }
    return bytes;
}

QByteArray EncodeUnicode(std::u16string_view text, QStringConverter::Encoding codec,
                         std::string_view mark) {
    QStringEncoder encoder(codec, kEncoderFlags);
    const auto markSize = static_cast<qsizetype>(mark.size());
    const QStringView view(text.data(), static_cast<qsizetype>(text.size()));
    QByteArray bytes(markSize + encoder.requiredSpace(view.size()), Qt::Uninitialized);
    std::copy(mark.begin(), mark.end(), bytes.data());
    char* end = encoder.appendToBuffer(bytes.data() + markSize, view);
    bytes.truncate(end - bytes.data());
    return bytes;
}

}  // namespace

WholeText DecodeWholeText(QByteArrayView bytes) {
    for (const ByteOrderMark& mark : kMarks) {
        const QByteArrayView markBytes(mark.bytes.data(),
                                       static_cast<qsizetype>(mark.bytes.size()));
        if (bytes.startsWith(markBytes)) {
            return {DecodeUnicode(bytes.sliced(markBytes.size()), mark.codec), mark.encoding};
        }
    }
    QStringDecoder utf8(QStringConverter::Utf8, kDecoderFlags);
    std::u16string text = Decode(utf8, bytes);
    if (!utf8.hasError()) return {std::move(text), TextEncoding::Utf8};
    return {DecodeWindows1252(bytes), TextEncoding::Windows1252};
}

TextFileContent DecodeTextBytes(QByteArrayView bytes) {
    WholeText whole = DecodeWholeText(bytes);
    TextFileContent content;
    content.Encoding = whole.Encoding;
    if (whole.Encoding == TextEncoding::Utf8WithMark) {
        content.Pieces.push_back(std::move(whole.Text));
    } else {
        content.Pieces = SplitIntoPieces(whole.Text);
    }
    return content;
}

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FileError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) throw FileError(path, file.errorString());
    return bytes;
}

}  // namespace

WholeText ReadWholeTextFile(const QString& path) {
    return DecodeWholeText(ReadBytes(path));
}

TextFileContent ReadTextFile(const QString& path) {
    return DecodeTextBytes(ReadBytes(path));
}

QByteArray EncodeText(std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16:
            return EncodeUnicode(text, QStringConverter::Utf16LE, "\xFF\xFE"sv);
        case TextEncoding::Utf8WithMark:
            return EncodeUnicode(text, QStringConverter::Utf8, "\xEF\xBB\xBF"sv);
        case TextEncoding::Utf8:
            return EncodeUnicode(text, QStringConverter::Utf8, {});
        case TextEncoding::Windows1252:
            return EncodeWindows1252(text);
    }
    return EncodeUnicode(text, QStringConverter::Utf8, {});
}

void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding) {
    const QByteArray bytes = EncodeText(text, encoding);
    // Until commit() everything goes to a temporary file beside the target; leaving this scope
    // without committing discards it and the target keeps its old contents.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw FileError(path, file.errorString());
    if (file.write(bytes) != bytes.size()) throw FileError(path, file.errorString());
    if (!file.commit()) throw FileError(path, file.errorString());
}

}  // namespace lintavo
