#include "textfile/TextFile.h"

#include "textfile/FileNames.h"
#include "textfile/LegacyEncoding.h"
#include "textfile/Utf8.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

using namespace std::string_view_literals;

namespace {

// A NUL in a name would end the message there, the reason with it.
std::string FileErrorMessage(const QString& path, const QString& reason) {
    return (EncodeFileName(path).replace('\0', "\\0") + ": " + reason.toUtf8()).toStdString();
}

}  // namespace

FileError::FileError(const QString& path, const QString& reason)
    : std::runtime_error(FileErrorMessage(path, reason)), path_(path), reason_(reason) {}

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

WholeText DecodeNotUtf8(QByteArrayView bytes);

// UTF-8 without a mark, decoded as DecodeWholeText decodes it, into `text`,
// which holds at least two code units more than there are bytes. The halves
// meet after a line feed, which no ill-formed sequence can span; each is
// decoded where it cannot reach the other, then the second is moved up.
WholeText DecodeInHalves(QByteArrayView bytes, std::u16string text) {
    const qsizetype lineFeed = bytes.indexOf('\n', bytes.size() / 2);
    const qsizetype cut = lineFeed < 0 ? bytes.size() : lineFeed + 1;
    QStringDecoder first(QStringConverter::Utf8, kDecoderFlags);
    QStringDecoder second(QStringConverter::Utf8, kDecoderFlags);
    QChar* const begin = reinterpret_cast<QChar*>(text.data());
    QChar* const later = begin + cut + 1;
    QChar* laterEnd = later;
    QChar* firstEnd = begin;
    {
        std::jthread other;
        try {
            other =
                std::jthread([&] { laterEnd = second.appendToBuffer(later, bytes.sliced(cut)); });
        } catch (const std::system_error&) {
            laterEnd = second.appendToBuffer(later, bytes.sliced(cut));
        }
        firstEnd = first.appendToBuffer(begin, bytes.first(cut));
    }
    if (first.hasError() || second.hasError()) return DecodeNotUtf8(bytes);
    std::copy(later, laterEnd, firstEnd);
    text.resize(static_cast<std::size_t>(firstEnd - begin + (laterEnd - later)));
    return {std::move(text), TextEncoding::Utf8};
}

// Calls found(at) for every unpaired surrogate; stops when it returns true.
template <typename Found>
void ForEachUnpairedSurrogate(std::u16string_view text, Found&& found) {
    const std::size_t size = text.size();
    for (std::size_t at = 0; at < size; ++at) {
        const char16_t unit = text[at];
        if (!QChar::isSurrogate(unit)) continue;
        if (QChar::isHighSurrogate(unit) && at + 1 < size && QChar::isLowSurrogate(text[at + 1])) {
            ++at;
            continue;
        }
        if (found(at)) return;
    }
}

bool HasUnpairedSurrogate(std::u16string_view text) {
    bool any = false;
    ForEachUnpairedSurrogate(text, [&](std::size_t) { return any = true; });
    return any;
}

// Qt passes an unpaired UTF-16 surrogate through; written back, it would make
// the result ill-formed.
void ReplaceUnpairedSurrogates(std::u16string& text) {
    ForEachUnpairedSurrogate(text, [&](std::size_t at) {
        text[at] = QChar::ReplacementCharacter;
        return false;
    });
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
        ReplaceUnpairedSurrogates(text);
    }
    if (whole.size() < bytes.size()) text += char16_t{QChar::ReplacementCharacter};
    return text;
}

// Code units that no text holds: controls other than tab, line and page
// breaks, and the noncharacters. A file of them is data, not text.
bool IsTextUnit(char16_t unit) {
    if (unit < 0x20) return unit >= u'\t' && unit <= u'\r';
    if (unit >= 0x7F && unit <= 0x9F) return false;
    return unit != 0xFFFE && unit != 0xFFFF && (unit < 0xFDD0 || unit > 0xFDEF);
}

// Well-formed, only units of text, and some white space: a file of a few
// units without any (say "a\0b\0") is more likely data than text.
bool IsUtf16Text(QByteArrayView bytes, Endian endian) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    const int high = endian == Endian::Little ? 1 : 0;
    bool expectLow = false;
    bool spaced = false;
    for (qsizetype at = 0; at < size; at += 2) {
        const auto unit = static_cast<char16_t>(data[at + high] << 8 | data[at + 1 - high]);
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        if (expectLow != low) return false;
        expectLow = unit >= 0xD800 && unit <= 0xDBFF;
        if (!expectLow && !low && !IsTextUnit(unit)) return false;
        spaced |= unit == u' ' || unit == u'\n' || unit == u'\u3000';
    }
    return !expectLow && spaced;
}

// The byte order of UTF-16 without a mark: text in UTF-16 holds NUL bytes
// (the high byte of every character below U+0100), and a text file holds
// nothing else that makes them. The NULs' side tells the order, and the
// whole must then be well-formed text in it.
std::optional<QStringConverter::Encoding> MarklessUtf16(QByteArrayView bytes) {
    if (bytes.size() % 2 != 0) return std::nullopt;
    qsizetype zerosAtOdd = 0;
    qsizetype zerosAtEven = 0;
    for (qsizetype at = 0; at < bytes.size(); at += 2) {
        zerosAtEven += bytes[at] == '\0';
        zerosAtOdd += bytes[at + 1] == '\0';
    }
    if (zerosAtOdd == zerosAtEven) return std::nullopt;
    const Endian endian = zerosAtOdd > zerosAtEven ? Endian::Little : Endian::Big;
    if (!IsUtf16Text(bytes, endian)) return std::nullopt;
    return endian == Endian::Little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE;
}

// Bytes without a mark that are not UTF-8: Windows-1252 unless the detector
// is sure of another encoding and that encoding reads every byte.
WholeText DecodeNotUtf8(QByteArrayView bytes) {
    if (auto legacy = DecodeDetectedLegacy(bytes)) return std::move(*legacy);
    return {DecodeWindows1252(bytes), TextEncoding::Windows1252};
}

std::optional<std::u16string> DecodeStrictUtf8(QByteArrayView bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, kDecoderFlags);
    std::u16string text = Decode(utf8, bytes);
    if (utf8.hasError()) return std::nullopt;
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

std::u16string DecodeWindows1252(QByteArrayView bytes) {
    std::u16string text(static_cast<std::size_t>(bytes.size()), u'\0');
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        text[static_cast<std::size_t>(at)] =
            byte >= 0x80 && byte <= 0x9F ? kWindows1252High[byte - 0x80] : char16_t{byte};
    }
    return text;
}

WholeText ReadWholeStandardInput() {
    QFile in;
    QByteArray bytes;
    if (in.open(stdin, QIODevice::ReadOnly)) bytes = in.readAll();
    RequireText(bytes, QStringLiteral("-"));
    return DecodeWholeText(bytes);
}

WholeText DecodeWholeText(QByteArrayView bytes) {
    for (const ByteOrderMark& mark : kMarks) {
        const QByteArrayView markBytes(mark.bytes.data(),
                                       static_cast<qsizetype>(mark.bytes.size()));
        if (!bytes.startsWith(markBytes)) continue;
        const QByteArrayView body = bytes.sliced(markBytes.size());
        if (mark.codec == QStringConverter::Utf8) return {DecodeUtf8(body), mark.encoding};
        return {DecodeUnicode(body, mark.codec), mark.encoding};
    }
    if (bytes.contains('\0')) {
        if (const auto codec = MarklessUtf16(bytes)) {
            return {DecodeUnicode(bytes, *codec), *codec == QStringConverter::Utf16LE
                                                      ? TextEncoding::Utf16LeWithoutMark
                                                      : TextEncoding::Utf16BeWithoutMark};
        }
    }
    if (auto text = DecodeStrictUtf8(bytes)) return {std::move(*text), TextEncoding::Utf8};
    return DecodeNotUtf8(bytes);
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

QString SystemReason(int error) {
    return qt_error_string(error);
}

bool HasMark(QByteArrayView bytes) {
    return std::any_of(kMarks.begin(), kMarks.end(), [&](const ByteOrderMark& mark) {
        return bytes.startsWith(
            QByteArrayView(mark.bytes.data(), static_cast<qsizetype>(mark.bytes.size())));
    });
}

// Closes a descriptor when its scope ends, however it ends.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now, for the caller to see the error a close can report.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// Opens without blocking: a FIFO given in place of a file would otherwise
// wait for a writer. The type is checked on the open descriptor, so a file
// swapped in between cannot slip through.
QByteArray ReadBytes(const QString& path, const std::function<void(qsizetype)>& sized = nullptr) {
    if (HoldsNul(path)) throw FileError(path, SystemReason(ENOENT));
    const QByteArray name = EncodeFileName(path);
    struct stat info {};
    // Devices are refused before they are opened: opening some has effects.
    if (::stat(name.constData(), &info) != 0) throw FileError(path, SystemReason(errno));
    if (!S_ISREG(info.st_mode)) throw FileError(path, QString::fromLatin1(NotRegularFile));
    Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throw FileError(path, SystemReason(errno));
    if (::fstat(file.get(), &info) != 0) throw FileError(path, SystemReason(errno));
    if (!S_ISREG(info.st_mode)) throw FileError(path, QString::fromLatin1(NotRegularFile));
    if (sized) sized(static_cast<qsizetype>(info.st_size));

    QByteArray bytes(static_cast<qsizetype>(info.st_size) + 1, Qt::Uninitialized);
    qsizetype size = 0;
    while (true) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);  // the file grew
        const ssize_t got =
            ::read(file.get(), bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(path, SystemReason(errno));
        if (got == 0) break;
        size += got;
    }
    bytes.truncate(size);
    RequireText(bytes, path);
    return bytes;
}

}  // namespace

void RequireText(QByteArrayView bytes, const QString& name) {
    if (!HasMark(bytes) && bytes.contains('\0') && !MarklessUtf16(bytes)) {
        throw FileError(name, QString::fromLatin1(BinaryFile));
    }
}

// A large file without a mark is decoded in two halves at once, into a
// buffer made ready on another thread while the file is read: the kernel
// takes as long to hand out the buffer's fresh pages as to read the file.
WholeText ReadWholeTextFile(const QString& path) {
    std::u16string buffer;
    std::jthread preparing;
    const QByteArray bytes = ReadBytes(path, [&](qsizetype size) {
        if (size < DecodeInHalvesFrom || std::thread::hardware_concurrency() < 2) return;
        try {
            preparing = std::jthread([&buffer, size] {
                try {
                    buffer.assign(static_cast<std::size_t>(size) + 2, u'\0');
                } catch (const std::bad_alloc&) {
                }
            });
        } catch (const std::system_error&) {
        }
    });
    if (preparing.joinable()) preparing.join();
    // Too small when the file grew while it was read.
    if (buffer.size() < static_cast<std::size_t>(bytes.size()) + 2 || HasMark(bytes) ||
        bytes.contains('\0'))
        return DecodeWholeText(bytes);
    return DecodeInHalves(bytes, std::move(buffer));
}

TextFileContent ReadTextFile(const QString& path) {
    return DecodeTextBytes(ReadBytes(path));
}

namespace {

QByteArray EncodeUtf16(std::u16string_view text, QStringConverter::Encoding codec,
                       std::string_view mark) {
    if (!HasUnpairedSurrogate(text)) return EncodeUnicode(text, codec, mark);
    std::u16string wellFormed(text);
    ReplaceUnpairedSurrogates(wellFormed);
    return EncodeUnicode(wellFormed, codec, mark);
}

}  // namespace

QByteArray EncodeText(std::u16string_view text, TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf16:
            return EncodeUtf16(text, QStringConverter::Utf16LE, "\xFF\xFE"sv);
        case TextEncoding::Utf16LeWithoutMark:
            return EncodeUtf16(text, QStringConverter::Utf16LE, {});
        case TextEncoding::Utf16BeWithoutMark:
            return EncodeUtf16(text, QStringConverter::Utf16BE, {});
        case TextEncoding::Utf8WithMark:
            return EncodeUnicode(text, QStringConverter::Utf8, "\xEF\xBB\xBF"sv);
        case TextEncoding::Utf8:
            return EncodeUnicode(text, QStringConverter::Utf8, {});
        case TextEncoding::Windows1252:
            return EncodeWindows1252(text);
        default:  // a legacy encoding
            break;
    }
    if (auto bytes = EncodeLegacy(text, encoding)) return std::move(*bytes);
    return EncodeUnicode(text, QStringConverter::Utf8, "\xEF\xBB\xBF"sv);
}

std::optional<std::u16string> DecodeAs(QByteArrayView bytes, TextEncoding encoding) {
    const auto after = [&](std::string_view mark) -> std::optional<QByteArrayView> {
        const QByteArrayView markBytes(mark.data(), static_cast<qsizetype>(mark.size()));
        if (!bytes.startsWith(markBytes)) return std::nullopt;
        return bytes.sliced(markBytes.size());
    };
    switch (encoding) {
        case TextEncoding::Windows1252:
            return DecodeWindows1252(bytes);
        case TextEncoding::Utf8:
            return DecodeStrictUtf8(bytes);
        case TextEncoding::Utf8WithMark:
            if (const auto body = after("\xEF\xBB\xBF"sv)) return DecodeStrictUtf8(*body);
            return std::nullopt;
        case TextEncoding::Utf16:
            if (const auto body = after("\xFF\xFE"sv)) {
                return DecodeUnicode(*body, QStringConverter::Utf16LE);
            }
            return std::nullopt;
        case TextEncoding::Utf16LeWithoutMark:
            return DecodeUnicode(bytes, QStringConverter::Utf16LE);
        case TextEncoding::Utf16BeWithoutMark:
            return DecodeUnicode(bytes, QStringConverter::Utf16BE);
        default:  // a legacy encoding
            return DecodeLegacy(bytes, encoding);
    }
}

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1252:
            return "windows-1252";
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf8WithMark:
            return "UTF-8 with BOM";
        case TextEncoding::Utf16:
            return "UTF-16 with BOM";
        case TextEncoding::Utf16LeWithoutMark:
            return "UTF-16LE";
        case TextEncoding::Utf16BeWithoutMark:
            return "UTF-16BE";
        default:  // a legacy encoding
            return LegacyCharsetName(encoding);
    }
}

namespace {

// The file a path ends at after its symbolic links: a result replaces what a
// link points to and leaves the link in place.
QByteArray FollowLinks(QByteArray name) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
        QByteArray target(PATH_MAX, Qt::Uninitialized);
        const ssize_t size = ::readlink(name.constData(), target.data(), PATH_MAX);
        if (size < 0) return name;
        target.truncate(size);
        if (!target.startsWith('/')) target.prepend(name.left(name.lastIndexOf('/') + 1));
        name = target;
    }
    return name;
}

// Creates a new, empty file beside the target, under a name no other file has.
std::pair<int, QByteArray> CreateTemporaryBeside(const QByteArray& target, mode_t mode) {
    while (true) {
        const QByteArray name =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return {fd, name};
    }
}

void WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw errno;
        data += written;
        left -= written;
    }
}

}  // namespace

// A temporary file beside the target takes the bytes and is renamed over the
// target only when every byte is on the disk, so that a failed write never
// leaves a damaged file behind. Written with the system's calls, not a Qt
// file class, to keep the system's reason for a failure: that is what a user
// with a full disk needs to read.
void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding) {
    if (HoldsNul(path)) throw FileError(path, SystemReason(EINVAL));
    const QByteArray bytes = EncodeText(text, encoding);
    const QByteArray target = FollowLinks(EncodeFileName(path));
    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) throw FileError(path, SystemReason(EISDIR));
    if (exists && !S_ISREG(existing.st_mode)) {
        throw FileError(path, QString::fromLatin1(NotRegularFile));
    }
    // A file the user made read-only is not replaced behind their back.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        throw FileError(path, SystemReason(errno));
    }

    const auto [fd, temporary] =
        CreateTemporaryBeside(target, exists ? existing.st_mode & 07777 : 0666);
    if (fd < 0) throw FileError(path, SystemReason(errno));
    Descriptor file(fd);
    try {
        // Creating applied the umask; a replaced file keeps its own permissions.
        if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) throw errno;
        WriteAll(fd, bytes);
        if (::fsync(fd) != 0) throw errno;
        if (file.close() != 0) throw errno;
        if (::rename(temporary.constData(), target.constData()) != 0) throw errno;
    } catch (int error) {
        ::unlink(temporary.constData());
        throw FileError(path, SystemReason(error));
    }
}

}  // namespace lintavo
