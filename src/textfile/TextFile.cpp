#include "textfile/TextFile.h"

#include "textfile/Descriptor.h"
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
#include <limits>
#include <new>
#include <optional>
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

// Standard output when it is a regular file: reading it while the results
// go into it would never end.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};
std::optional<FileIdentity> standardOutputFile;

bool IsStandardOutput(const struct stat& info) {
    return standardOutputFile && standardOutputFile->device == info.st_dev &&
           standardOutputFile->inode == info.st_ino;
}

// Whether fd 0 was closed when the program started (its slot now holds
// /dev/null, so that no file the program opens is taken for it).
bool standardInputClosed = false;

constexpr qsizetype FirstBlock = 65536;

// Reads from the descriptor into bytes after `size` until the end or until
// `until` bytes are held, growing the buffer when the file grew. A read
// shorter than asked for that brings a file to the size it was found to
// have (`knownSize`, when positive) has reached its end: no read is spent to
// hear that again.
void ReadInto(int fd, QByteArray& bytes, qsizetype& size, qsizetype until, const QString& path,
              qsizetype knownSize = 0) {
    while (size < until) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2 + 4096);  // the file grew
        const auto wanted = static_cast<std::size_t>(std::min(bytes.size(), until) - size);
        const ssize_t got = ::read(fd, bytes.data() + size, wanted);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FileError(path, SystemReason(errno));
        if (got == 0) return;
        size += got;
        if (size == knownSize && static_cast<std::size_t>(got) < wanted) return;
    }
}

// Opens without blocking: a FIFO given in place of a file would otherwise
// wait for a writer. The type is checked on the open descriptor, so a file
// swapped in between cannot slip through. The first block is read and
// checked before the rest: a large binary file is refused from its start,
// and `sized` may refuse the file from its size and first bytes.
QByteArray ReadBytes(
    const QString& path,
    const std::function<void(const struct stat&, QByteArrayView)>& sized = nullptr) {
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
    if (IsStandardOutput(info)) throw FileError(path, QString::fromLatin1(InputIsOutput));

    const auto expected = static_cast<qsizetype>(info.st_size);
    QByteArray bytes(std::min(expected + 1, FirstBlock), Qt::Uninitialized);
    qsizetype size = 0;
    ReadInto(file.get(), bytes, size, FirstBlock, path, expected);
    // Less its last unit, which may be the first half of a UTF-16 surrogate pair.
    RequireText(QByteArrayView(bytes).first(size == FirstBlock ? size - 2 : size), path);
    if (sized) sized(info, QByteArrayView(bytes).first(size));
    if (size == FirstBlock) {
        bytes.resize(std::max(expected + 1, FirstBlock + 1));
        ReadInto(file.get(), bytes, size, std::numeric_limits<qsizetype>::max(), path, expected);
    }
    bytes.truncate(size);
    RequireText(bytes, path);
    return bytes;
}

// The fewest UTF-16 code units the bytes of a file of this size and start
// can decode to: a text that holds more than the engine takes is refused
// before it is read.
std::size_t FewestUnits(qsizetype size, QByteArrayView start) {
    for (const ByteOrderMark& mark : kMarks) {
        if (!start.startsWith(
                QByteArrayView(mark.bytes.data(), static_cast<qsizetype>(mark.bytes.size()))))
            continue;
        const auto body = static_cast<std::size_t>(size) - mark.bytes.size();
        return body /
               static_cast<std::size_t>(UnitSize(mark.codec) == 1 ? 3 : UnitSize(mark.codec));
    }
    return static_cast<std::size_t>(size) / 3;  // three bytes of UTF-8 for one unit at most
}

}  // namespace

void RefuseStandardOutputAsInput() {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) == 0 && S_ISREG(info.st_mode))
        standardOutputFile = FileIdentity{info.st_dev, info.st_ino};
}

void HoldClosedStandardInput() {
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    const int fd = ::open("/dev/null", O_RDONLY);
    standardInputClosed = true;
    if (fd > STDIN_FILENO) ::close(fd);
}

bool IsStandardOutputFile(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && IsStandardOutput(info);
}

bool StandardInputUnreadable(int& error) {
    struct stat info {};
    if (standardInputClosed) {
        error = EBADF;
    } else if (::fstat(STDIN_FILENO, &info) != 0) {
        error = errno;
    } else if (S_ISDIR(info.st_mode)) {
        error = EISDIR;
    } else if (IsStandardOutput(info)) {
        error = -1;
    } else {
        return false;
    }
    return true;
}

void RequireText(QByteArrayView bytes, const QString& name) {
    if (!HasMark(bytes) && bytes.contains('\0') && !MarklessUtf16(bytes)) {
        throw FileError(name, QString::fromLatin1(BinaryFile));
    }
}

// A large file without a mark is decoded in two halves at once, into a
// buffer made ready on another thread while the file is read: the kernel
// takes as long to hand out the buffer's fresh pages as to read the file.
WholeText ReadWholeTextFile(const QString& path, std::size_t longestText) {
    std::u16string buffer;
    std::jthread preparing;
    unsigned permissions = 0777;
    const QByteArray bytes = ReadBytes(path, [&](const struct stat& info, QByteArrayView start) {
        permissions = info.st_mode & 0777;
        const auto size = static_cast<qsizetype>(info.st_size);
        const std::size_t fewest = FewestUnits(size, start);
        if (fewest > longestText) {
            throw FileError(path, QStringLiteral("too long to condense: %1 bytes, more than "
                                                 "the %2 characters that are possible")
                                      .arg(size)
                                      .arg(longestText));
        }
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
    WholeText whole = buffer.size() < static_cast<std::size_t>(bytes.size()) + 2 ||
                              HasMark(bytes) || bytes.contains('\0')
                          ? DecodeWholeText(bytes)
                          : DecodeInHalves(bytes, std::move(buffer));
    whole.Permissions = permissions;
    return whole;
}

// Read to its end like any descriptor; a read error is the input's failure,
// not its end.
WholeText ReadWholeStandardInput() {
    const QString name = QStringLiteral("-");
    int error = 0;
    if (StandardInputUnreadable(error)) {
        throw FileError(name, error < 0 ? QString::fromLatin1(InputIsOutput) : SystemReason(error));
    }
    QByteArray bytes(FirstBlock, Qt::Uninitialized);
    qsizetype size = 0;
    ReadInto(STDIN_FILENO, bytes, size, std::numeric_limits<qsizetype>::max(), name);
    bytes.truncate(size);
    RequireText(bytes, name);
    return DecodeWholeText(bytes);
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

}  // namespace lintavo
