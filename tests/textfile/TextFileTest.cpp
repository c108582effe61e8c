#include "textfile/TextFile.h"

#include "textfile/Descriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {
namespace {

using namespace std::string_view_literals;
using namespace std::chrono_literals;

QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string Hex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

class TextFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    QString WriteBytes(const QString& name, const QByteArray& bytes) const {
        const QString path = PathOf(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }

    static QByteArray ReadBytes(const QString& path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.errorString().toStdString();
        return file.readAll();
    }

    QTemporaryDir dir_;
};

// A large file is decoded on two threads, in halves that meet after the line
// feed nearest the middle; every file must read as the one-thread decoder reads
// it. The cases put what could go wrong at that line feed.
TEST_F(TextFileTest, DecodingInHalvesReadsAsDecodingWhole) {
    const qsizetype usual = DecodeInHalvesFrom;
    DecodeInHalvesFrom = 0;
    const std::string_view cases[] = {
        "first half\nsecond half"sv,
        "caf\xC3\xA9 \xF0\x9F\x98\x80\nna\xC3\xAFve \xE2\x82\xAC"sv,  // the second half moves up
        "abcdefgh\n\xEF\xBB\xBFkept"sv,  // U+FEFF after the cut is text
        "abcdefgh\nbad \xC3 byte"sv,     // ill-formed after the cut
        "bad \xE2\x82\nabcdefgh"sv,      // cut short before the cut
        "no line feed at all \xC3\xA9"sv,
        "ends with a line feed\n"sv,
        "utf-16\0 \0without\0\n\0a\0 \0mark\0"sv,
        "\r\n\r\ncrlf\r\n\r\ncrlf"sv,
        ""sv,
        "\xEF\xBB\xBFmarked\nfile"sv,
    };
    for (const std::string_view bytes : cases) {
        const QString path = WriteBytes(QStringLiteral("large.txt"), Bytes(bytes));
        const WholeText read = ReadWholeTextFile(path);
        const WholeText whole = DecodeWholeText(Bytes(bytes));
        EXPECT_EQ(read.Text, whole.Text) << Hex(Bytes(bytes));
        EXPECT_EQ(read.Encoding, whole.Encoding) << Hex(Bytes(bytes));
    }
    EXPECT_EQ(ReadWholeTextFile(
                  WriteBytes(QStringLiteral("large.txt"), Bytes("ab\xC3\xA9\ncd\xEF\xBB\xBF"sv)))
                  .Text,
              u"ab\u00E9\ncd\uFEFF");
    DecodeInHalvesFrom = usual;
}

// ---------------------------------------------------------------------------------------------
// Reading: which bytes give which text and class. Every case is small enough for one piece.

struct ReadCase {
    const char* name;
    std::string_view bytes;
    std::u16string_view text;
    TextEncoding encoding;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadCaseTest : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCaseTest, DecodesTextAndClass) {
    const ReadCase& c = GetParam();
    const QString path = WriteBytes(QStringLiteral("in.txt"), Bytes(c.bytes));
    for (const TextFileContent& content : {ReadTextFile(path), DecodeTextBytes(Bytes(c.bytes))}) {
        EXPECT_EQ(content.Encoding, c.encoding);
        ASSERT_EQ(content.Pieces.size(), 1u);
        EXPECT_EQ(content.Pieces[0], c.text);
    }
}

const ReadCase kReadCases[] = {
    // Marks, in the order they are tried.
    {"Utf32LeMark",
     "\xFF\xFE\0\0"
     "A\0\0\0"
     "\x00\xF6\x01\x00"sv,
     u"A\U0001F600", TextEncoding::Utf16},
    {"Utf32BeMark",
     "\0\0\xFE\xFF"
     "\0\0\0A"
     "\x00\x01\xF6\x00"sv,
     u"A\U0001F600", TextEncoding::Utf16},
    {"Utf8Mark",
     "\xEF\xBB\xBF"
     "h\xC3\xA9\xE2\x82\xAC"sv,
     u"h\u00E9\u20AC", TextEncoding::Utf8WithMark},
    {"Utf16LeMark",
     "\xFF\xFE"
     "h\0\xE9\0\x3D\xD8\x00\xDE"sv,
     u"h\u00E9\U0001F600", TextEncoding::Utf16},
    {"Utf16BeMark",
     "\xFE\xFF"
     "\0h\0\xE9\xD8\x3D\xDE\x00"sv,
     u"h\u00E9\U0001F600", TextEncoding::Utf16},
    // Marks alone and short files.
    {"OnlyUtf32LeMark", "\xFF\xFE\0\0"sv, u"", TextEncoding::Utf16},
    {"OnlyUtf8Mark", "\xEF\xBB\xBF"sv, u"", TextEncoding::Utf8WithMark},
    {"OnlyUtf16BeMark", "\xFE\xFF"sv, u"", TextEncoding::Utf16},
    {"Utf16LeMarkAndOneZero", "\xFF\xFE\0"sv, u"\uFFFD", TextEncoding::Utf16},
    {"Empty", ""sv, u"", TextEncoding::Utf8},
    {"OneAsciiByte", "A"sv, u"A", TextEncoding::Utf8},
    {"OneHighByte", "\xE9"sv, u"\u00E9", TextEncoding::Windows1252},
    {"OneFfByte", "\xFF"sv, u"\u00FF", TextEncoding::Windows1252},
    // A second mark after the first is text.
    {"Utf8SecondMark",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "a"sv,
     u"\uFEFFa", TextEncoding::Utf8WithMark},
    {"Utf16SecondMark",
     "\xFF\xFE\xFF\xFE"
     "a\0"sv,
     u"\uFEFFa", TextEncoding::Utf16},
    // Damaged bytes after a mark become U+FFFD.
    {"Utf16LeOddTail",
     "\xFF\xFE"
     "a\0"
     "b"sv,
     u"a\uFFFD", TextEncoding::Utf16},
    {"Utf16BeOddTail",
     "\xFE\xFF"
     "\0a"
     "b"sv,
     u"a\uFFFD", TextEncoding::Utf16},
    {"Utf8MarkInvalidByte",
     "\xEF\xBB\xBF"
     "a\xFF"
     "b"sv,
     u"a\uFFFDb", TextEncoding::Utf8WithMark},
    // One U+FFFD for each maximal ill-formed subpart: the longest start of a
    // well-formed sequence, or else a single byte.
    {"Utf8MarkTruncated",
     "\xEF\xBB\xBF"
     "a\xE2\x82"sv,
     u"a\uFFFD", TextEncoding::Utf8WithMark},
    {"Utf8MarkTruncatedBeforeLetter",
     "\xEF\xBB\xBF"
     "\xE2\x82"
     "a"sv,
     u"\uFFFDa", TextEncoding::Utf8WithMark},
    {"Utf8MarkTruncatedFourBytesAtEnd",
     "\xEF\xBB\xBF"
     "a\xF0\x9F\x98"sv,
     u"a\uFFFD", TextEncoding::Utf8WithMark},
    {"Utf8MarkEncodedSurrogate",
     "\xEF\xBB\xBF"
     "\xED\xA0\x80"
     "a"sv,
     u"\uFFFD\uFFFD\uFFFDa", TextEncoding::Utf8WithMark},
    {"Utf8MarkOverlongAndBeyondUnicode",
     "\xEF\xBB\xBF"
     "\xC0\xAF\xE0\x80\xAF\xF4\x90\x80\x80"sv,
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD", TextEncoding::Utf8WithMark},
    {"Utf8MarkSubpartsBetweenGoodText",
     "\xEF\xBB\xBF"
     "\xF1\x80\x80\xE1\x80"
     "b\xC3\xA9\x80\xF4\x8F\xBF\xBF"sv,
     u"\uFFFD\uFFFDb\u00E9\uFFFD\U0010FFFF", TextEncoding::Utf8WithMark},
    // An unpaired surrogate of UTF-16 is no character: the result file would
    // be ill-formed if it were kept.
    {"Utf16LeLoneHigh",
     "\xFF\xFE"
     "\x3D\xD8"
     "a\0"sv,
     u"\uFFFDa", TextEncoding::Utf16},
    {"Utf16LeLoneLow",
     "\xFF\xFE"
     "a\0\x00\xDE"sv,
     u"a\uFFFD", TextEncoding::Utf16},
    {"Utf16BeHighBeforePair",
     "\xFE\xFF"
     "\xD8\x3D\xD8\x3D\xDE\x00"sv,
     u"\uFFFD\U0001F600", TextEncoding::Utf16},
    {"Utf16BeLowAfterPair",
     "\xFE\xFF"
     "\xD8\x3D\xDE\x00\xDE\x00"sv,
     u"\U0001F600\uFFFD", TextEncoding::Utf16},
    {"Utf16LeHighThenOddByte",
     "\xFF\xFE"
     "\x3D\xD8"
     "x"sv,
     u"\uFFFD\uFFFD", TextEncoding::Utf16},
    {"Utf32Truncated",
     "\xFF\xFE\0\0"
     "a\0\0\0"
     "b\0"sv,
     u"a\uFFFD", TextEncoding::Utf16},
    {"Utf32MarkAndOneByte",
     "\xFF\xFE\0\0"
     "a"sv,
     u"\uFFFD", TextEncoding::Utf16},
    {"Utf32BeMarkAndThreeBytes",
     "\0\0\xFE\xFF"
     "\0\0\0"sv,
     u"\uFFFD", TextEncoding::Utf16},
    {"Utf16BeMarkAndOneByte",
     "\xFE\xFF"
     "x"sv,
     u"\uFFFD", TextEncoding::Utf16},
    {"Utf32BeyondUnicode",
     "\xFF\xFE\0\0"
     "\0\0\x11\0"
     "a\0\0\0"sv,
     u"\uFFFDa", TextEncoding::Utf16},
    {"Utf32Surrogate",
     "\0\0\xFE\xFF"
     "\0\0\xD8\0"sv,
     u"\uFFFD", TextEncoding::Utf16},
    // After a mark a NUL is text like any other (without one it marks a binary file).
    {"NulUtf16",
     "\xFF\xFE"
     "a\0\0\0b\0"sv,
     u"a\0b"sv, TextEncoding::Utf16},
    {"NulUtf8Mark",
     "\xEF\xBB\xBF"
     "a\0"sv,
     u"a\0"sv, TextEncoding::Utf8WithMark},
    // Without a mark: valid UTF-8 or else Windows-1252.
    {"ValidUtf8", "h\xC3\xA9 \xF0\x9F\x98\x80"sv, u"h\u00E9 \U0001F600", TextEncoding::Utf8},
    {"Cp1252Specials", "\x80\x81\x8D\x8F\x90\x9D\x9F"sv,
     u"\u20AC\u0081\u008D\u008F\u0090\u009D\u0178", TextEncoding::Windows1252},
    {"OverlongUtf8", "\xC0\x80"sv, u"\u00C0\u20AC", TextEncoding::Windows1252},
    {"EncodedSurrogate", "\xED\xA0\x80"sv, u"\u00ED\u00A0\u20AC", TextEncoding::Windows1252},
    {"BeyondUnicodeUtf8", "\xF4\x90\x80\x80"sv, u"\u00F4\u0090\u20AC\u20AC",
     TextEncoding::Windows1252},
    {"TruncatedUtf8", "a\xE2\x82"sv, u"a\u00E2\u201A", TextEncoding::Windows1252},
    // UTF-16 without a mark: the NUL bytes on one side tell the byte order; the
    // whole is well-formed text with some white space.
    {"Utf16LeWithoutMark", "h\0\xE9\0 \0\x3D\xD8\x00\xDE\n\0"sv, u"h\u00E9 \U0001F600\n",
     TextEncoding::Utf16LeWithoutMark},
    {"Utf16BeWithoutMark", "\0h\0\xE9\0 \xD8\x3D\xDE\x00\0\n"sv, u"h\u00E9 \U0001F600\n",
     TextEncoding::Utf16BeWithoutMark},
    {"Utf16LeWithoutMarkChinese", "\x2D\x4E\x87\x65\n\0\x2D\x4E\x87\x65\n\0"sv,
     u"\u4E2D\u6587\n\u4E2D\u6587\n", TextEncoding::Utf16LeWithoutMark},
    // A short line with a few high bytes is no text to guess an encoding from.
    {"ShortCyrillicStaysWindows1252", "\xCD\xC9\xD2"sv, u"\u00CD\u00C9\u00D2",
     TextEncoding::Windows1252},
};

INSTANTIATE_TEST_SUITE_P(Files, ReadCaseTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte value must come back exactly: that is why the bytes Windows-1252 leaves undefined
// still get a character of their own.
TEST_F(TextFileTest, EveryByteSurvivesWindows1252) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte) all.append(static_cast<char>(byte));
    // A file with a NUL byte is refused as binary; the decoder still takes it.
    const QString in = WriteBytes(QStringLiteral("all.txt"), all.sliced(1));
    const TextFileContent read = ReadTextFile(in);
    const TextFileContent content = DecodeTextBytes(all);
    ASSERT_EQ(read.Encoding, TextEncoding::Windows1252);
    ASSERT_EQ(content.Encoding, TextEncoding::Windows1252);
    const std::u16string text = content.joined();
    ASSERT_EQ(text.size(), 256u);
    EXPECT_TRUE(read.joined() == text.substr(1));
    for (int byte = 0; byte < 256; ++byte) {
        if (byte >= 0x80 && byte < 0xA0) continue;
        EXPECT_EQ(text[byte], char16_t(byte)) << "byte " << byte;
    }
    EXPECT_EQ(text.substr(0x80, 4), u"\u20AC\u0081\u201A\u0192");
    EXPECT_EQ(text.substr(0x8C, 5), u"\u0152\u008D\u017D\u008F\u0090");
    EXPECT_EQ(text.substr(0x99, 7), u"\u2122\u0161\u203A\u0153\u009D\u017E\u0178");

    EXPECT_EQ(Hex(EncodeText(text, TextEncoding::Windows1252)), Hex(all));
    const QString out = PathOf(QStringLiteral("out.txt"));
    WriteTextFile(text, out, TextEncoding::Windows1252);
    EXPECT_EQ(Hex(ReadBytes(out)), Hex(all));
}

// ---------------------------------------------------------------------------------------------
// Pieces.

struct PieceCase {
    const char* name;
    std::string_view mark;  // empty: no mark, body in UTF-8; FF FE: body in UTF-16LE
    std::size_t length;
    std::vector<std::size_t> pieceSizes;
};

void PrintTo(const PieceCase& c, std::ostream* out) {
    *out << c.name;
}

class PieceCaseTest : public TextFileTest, public ::testing::WithParamInterface<PieceCase> {};

TEST_P(PieceCaseTest, SplitsIntoPieces) {
    const PieceCase& c = GetParam();
    // Mostly ASCII with a two-byte UTF-8 character now and then, so that code units and bytes
    // differ.
    std::u16string text(c.length, u'\0');
    for (std::size_t i = 0; i < c.length; ++i) {
        text[i] = i % 1000 == 7 ? u'\u00E9' : static_cast<char16_t>(u'a' + i % 26);
    }
    const QString qtext = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    QByteArray bytes = Bytes(c.mark);
    if (c.mark == "\xFF\xFE"sv) {
        for (char16_t unit : text) {
            bytes.append(static_cast<char>(unit & 0xFF));
            bytes.append(static_cast<char>(unit >> 8));
        }
    } else {
        bytes.append(qtext.toUtf8());
    }

    const TextFileContent content = ReadTextFile(WriteBytes(QStringLiteral("big.txt"), bytes));
    std::vector<std::size_t> sizes;
    for (const auto& piece : content.Pieces) sizes.push_back(piece.size());
    EXPECT_EQ(sizes, c.pieceSizes);
    EXPECT_TRUE(content.joined() == text);
}

const PieceCase kPieceCases[] = {
    {"Markless200000", ""sv, 200000, {PieceSize, PieceSize, PieceSize, 3392}},
    {"Utf16200000", "\xFF\xFE"sv, 200000, {PieceSize, PieceSize, PieceSize, 3392}},
    {"Utf8Mark200000", "\xEF\xBB\xBF"sv, 200000, {200000}},
    {"ExactlyOnePiece", ""sv, PieceSize, {PieceSize}},
    {"OneUnitOver", "\xFF\xFE"sv, PieceSize + 1, {PieceSize, 1}},
};

INSTANTIATE_TEST_SUITE_P(Sizes, PieceCaseTest, ::testing::ValuesIn(kPieceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Writing.

struct WriteCase {
    const char* name;
    TextEncoding encoding;
    std::u16string_view text;
    std::string_view bytes;
    bool readsBack;  // false where the class cannot store the text
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class WriteCaseTest : public TextFileTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteCaseTest, WritesExactBytes) {
    const WriteCase& c = GetParam();
    EXPECT_EQ(Hex(EncodeText(c.text, c.encoding)), Hex(Bytes(c.bytes)));

    const QString path = PathOf(QStringLiteral("out.txt"));
    WriteTextFile(c.text, path, c.encoding);
    EXPECT_EQ(Hex(ReadBytes(path)), Hex(Bytes(c.bytes)));
    if (c.readsBack) {
        const TextFileContent content = ReadTextFile(path);
        EXPECT_EQ(content.Encoding, c.encoding);
        EXPECT_EQ(content.joined(), c.text);
    }
}

const WriteCase kWriteCases[] = {
    {"Utf16", TextEncoding::Utf16, u"h\u00E9\U0001F600",
     "\xFF\xFE"
     "h\0\xE9\0\x3D\xD8\x00\xDE"sv,
     true},
    {"Utf16Empty", TextEncoding::Utf16, u"", "\xFF\xFE"sv, true},
    {"Utf8WithMark", TextEncoding::Utf8WithMark, u"h\u00E9\U0001F600",
     "\xEF\xBB\xBF"
     "h\xC3\xA9\xF0\x9F\x98\x80"sv,
     true},
    {"Utf8WithMarkEmpty", TextEncoding::Utf8WithMark, u"", "\xEF\xBB\xBF"sv, true},
    {"Utf8WithMarkTextStartsWithMark", TextEncoding::Utf8WithMark, u"\uFEFFa",
     "\xEF\xBB\xBF\xEF\xBB\xBF"
     "a"sv,
     true},
    // Written as given; read back, the NUL makes it a binary file.
    {"Utf8", TextEncoding::Utf8, u"h\u00E9\U0001F600\0"sv, "h\xC3\xA9\xF0\x9F\x98\x80\0"sv, false},
    {"Utf8NoNul", TextEncoding::Utf8, u"h\u00E9\U0001F600"sv, "h\xC3\xA9\xF0\x9F\x98\x80"sv, true},
    {"Utf16LeWithoutMark", TextEncoding::Utf16LeWithoutMark, u"h\u00E9 \U0001F600",
     "h\0\xE9\0 \0\x3D\xD8\x00\xDE"sv, true},
    {"Utf16BeWithoutMark", TextEncoding::Utf16BeWithoutMark, u"h\u00E9 \U0001F600",
     "\0h\0\xE9\0 \xD8\x3D\xDE\x00"sv, true},
    // Too short for the detector to be sure of: read back, it is Windows-1252.
    {"Koi8R", TextEncoding::Koi8R, u"\u043C\u0438\u0440", "\xCD\xC9\xD2"sv, false},
    // A character the legacy encoding cannot hold: the whole result is UTF-8
    // with its mark, which any reader tells apart (the next test reads it).
    {"Koi8RCannotHold", TextEncoding::Koi8R, u"\u043C\u0438\u0440 \u4E2D",
     "\xEF\xBB\xBF"
     "\xD0\xBC\xD0\xB8\xD1\x80 \xE4\xB8\xAD"sv,
     false},
    {"Windows1252", TextEncoding::Windows1252, u"h\u00E9\u20AC\u0178\u009D", "h\xE9\x80\x9F\x9D"sv,
     true},
    // Characters a class cannot hold: a question mark per character in Windows-1252, U+FFFD for
    // lone surrogates in UTF-8 and UTF-16, so that no result is ill-formed.
    {"Windows1252Unstorable", TextEncoding::Windows1252,
     u"a\u4E2D\U0001F600\u0080\xD800"
     "b",
     "a????b"sv, false},
    {"Utf8LoneSurrogate", TextEncoding::Utf8,
     u"a\xDC00"
     "b\xD800",
     "a\xEF\xBF\xBD"
     "b\xEF\xBF\xBD"sv,
     false},
    {"Utf16LoneSurrogate", TextEncoding::Utf16,
     u"a\xD800"
     "b\xDC00\xD83D\xDE00",
     "\xFF\xFE"
     "a\0\xFD\xFF"
     "b\0\xFD\xFF\x3D\xD8\x00\xDE"sv,
     false},
};

INSTANTIATE_TEST_SUITE_P(Classes, WriteCaseTest, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextFileTest, OverwritingLongerFileLeavesOnlyNewText) {
    const QString path = WriteBytes(QStringLiteral("long.txt"), QByteArray(10000, 'x'));
    WriteTextFile(u"short", path, TextEncoding::Utf8);
    EXPECT_EQ(ReadBytes(path), QByteArray("short"));
}

// ---------------------------------------------------------------------------------------------
// Failures.

// Runs an action that must throw a FileError for the path, with the path in its message.
template <typename Action>
void ExpectFileError(const QString& path, Action&& action) {
    SCOPED_TRACE(path.toStdString());
    try {
        action();
        ADD_FAILURE() << "no FileError";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), path);
        EXPECT_FALSE(error.reason().isEmpty());
        // A NUL shows as \0, not as the message's end.
        EXPECT_EQ(std::string(error.what()),
                  (QString(path).replace(QChar(u'\0'), QStringLiteral("\\0")) +
                   QStringLiteral(": ") + error.reason())
                      .toStdString());
    }
}

TEST_F(TextFileTest, FailuresNameThePath) {
    const QString plainFile = WriteBytes(QStringLiteral("plain.txt"), "old");
    const QString folder = PathOf(QStringLiteral("folder"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString inside = WriteBytes(QStringLiteral("folder/inside.txt"), "kept");
    // The system would take this name for plain.txt: it reads only up to the NUL.
    const QString nul = plainFile + QChar(u'\0') + QStringLiteral("x");

    for (const QString& path : {PathOf(QStringLiteral("missing-\u00FC.txt")), folder, nul}) {
        ExpectFileError(path, [&] { ReadTextFile(path); });
    }
    for (const QString& path : {PathOf(QStringLiteral("no-such-\u00FC/out.txt")), folder,
                                plainFile + QStringLiteral("/out.txt"), nul}) {
        ExpectFileError(path, [&] { WriteTextFile(u"new", path, TextEncoding::Utf8); });
    }
    // The failed writes touched neither the folder nor the file in the way.
    EXPECT_EQ(ReadBytes(inside), QByteArray("kept"));
    EXPECT_EQ(ReadBytes(plainFile), QByteArray("old"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Both readers, for the tests that must hold for each.
const std::pair<const char*, std::function<void(const QString&)>> kReaders[] = {
    {"ReadTextFile", [](const QString& path) { ReadTextFile(path); }},
    {"ReadWholeTextFile", [](const QString& path) { ReadWholeTextFile(path); }},
};

// A FIFO would block the reader until someone writes to it, a device gives
// endless or no bytes; neither is a text to condense.
TEST_F(TextFileTest, RefusesWhatIsNotARegularFile) {
    const QString fifo = PathOf(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = PathOf(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const auto& [name, reader] : kReaders) {
        for (const QString& path : {fifo, QStringLiteral("/dev/null"), folder}) {
            SCOPED_TRACE(std::string(name) + " " + path.toStdString());
            auto read = std::async(std::launch::async, [&, &reader = reader] {
                try {
                    reader(path);
                    return QStringLiteral("read without an error");
                } catch (const FileError& error) {
                    return error.reason();
                }
            });
            if (read.wait_for(5s) == std::future_status::timeout) {
                // Let the blocked reader go, or the test would never end.
                ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
                ADD_FAILURE() << "the read blocked";
            }
            EXPECT_EQ(read.get().toStdString(), "not a regular file");
        }
    }
}

// The first block of a file is checked for binary bytes before the rest is
// read; a surrogate pair across its end is still UTF-16 text.
TEST_F(TextFileTest, ReadsLargeUtf16WithoutAMarkWithAPairAcrossTheFirstBlock) {
    std::u16string text(32767, u'a');
    text[100] = u' ';
    text += u"\U0001F600 end\n";
    const QByteArray bytes(reinterpret_cast<const char*>(text.data()),
                           static_cast<qsizetype>(text.size() * 2));
    ASSERT_EQ(bytes.sliced(65534, 2), QByteArray("\x3D\xD8", 2));
    const QString path = WriteBytes(QStringLiteral("wide.txt"), bytes);
    const TextFileContent content = ReadTextFile(path);
    EXPECT_EQ(content.Encoding, TextEncoding::Utf16LeWithoutMark);
    EXPECT_TRUE(content.joined() == text);
    const WholeText whole = ReadWholeTextFile(path);
    EXPECT_EQ(whole.Encoding, TextEncoding::Utf16LeWithoutMark);
    EXPECT_TRUE(whole.Text == text);
}

TEST_F(TextFileTest, ReadsBackWhatALegacyEncodingCouldNotHold) {
    const std::u16string text = u"\u041C\u0438\u0440 \u4E2D\u6587 \uD55C";
    for (const TextEncoding encoding :
         {TextEncoding::Koi8R, TextEncoding::Windows1251, TextEncoding::ShiftJis}) {
        const QString path = PathOf(QStringLiteral("out.txt"));
        WriteTextFile(text, path, encoding);
        const TextFileContent content = ReadTextFile(path);
        EXPECT_EQ(content.Encoding, TextEncoding::Utf8WithMark) << EncodingName(encoding);
        EXPECT_EQ(content.joined(), text) << EncodingName(encoding);
    }
}

// Without a mark, a NUL byte says the file is not text (a program, an
// archive); after a mark it is a character like any other. UTF-16 text
// without a mark is the exception, and only text: bytes that would be
// controls, a NUL or a broken surrogate pair in it are binary.
TEST_F(TextFileTest, RefusesABinaryFileWithoutAMark) {
    const std::string_view binaries[] = {
        "a\0b\0"sv,
        "\0\xE9"sv,
        "\x7F"
        "ELF\x02\x01\x01\0\0"sv,
        "\x1F\x8B\x08\0\0\0\0\0"sv,
        "a\0 \0\x01\0"sv,       // a control character
        "a\0 \0\0\0b\0"sv,      // a NUL character
        "a\0 \0b"sv,            // an odd length
        "a\0 \0\x3D\xD8 \0"sv,  // a lone high surrogate
        "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"sv,
    };
    for (const std::string_view bytes : binaries) {
        const QString path = WriteBytes(QStringLiteral("binary"), Bytes(bytes));
        for (const auto& [name, reader] : kReaders) {
            SCOPED_TRACE(std::string(name) + " " + Hex(Bytes(bytes)));
            try {
                reader(path);
                ADD_FAILURE() << "read without an error";
            } catch (const FileError& error) {
                EXPECT_EQ(error.path(), path);
                EXPECT_EQ(error.reason().toStdString(), "binary file, not text");
            }
        }
    }
    // The decoder itself takes any bytes.
    const TextFileContent decoded = DecodeTextBytes(Bytes("a\0b\0"sv));
    EXPECT_EQ(decoded.joined(), u"a\0b\0"sv);
    EXPECT_EQ(decoded.Encoding, TextEncoding::Utf8);
}

// Raises SIGXFSZ's disposition and the file size limit for one scope, so that a
// write beyond the limit fails with EFBIG as a full disk fails with ENOSPC.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignore, &signal_);
        ::getrlimit(RLIMIT_FSIZE, &limit_);
        rlimit lower = limit_;
        lower.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &limit_);
        ::sigaction(SIGXFSZ, &signal_, nullptr);
    }
    bool set() const { return set_; }

  private:
    struct sigaction signal_ {};
    rlimit limit_{};
    bool set_ = false;
};

// A write the system stops part of the way (a full disk, a size limit) fails
// with the system's own reason, and the file keeps its old contents; a short
// write must never pass for a whole one.
TEST_F(TextFileTest, AFailedWriteGivesTheSystemsReason) {
    const QString target = WriteBytes(QStringLiteral("target.txt"), "old contents");
    std::vector<QString> reasons;
    {
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.set());
        for (const std::size_t size : {std::size_t{2000}, std::size_t{300000}}) {
            try {
                WriteTextFile(std::u16string(size, u'x'), target, TextEncoding::Utf8);
                reasons.push_back(QStringLiteral("written"));
            } catch (const FileError& error) {
                reasons.push_back(error.reason());
            }
        }
    }
    for (const QString& reason : reasons) {
        EXPECT_EQ(reason.toStdString(), qt_error_string(EFBIG).toStdString());
    }
    EXPECT_EQ(ReadBytes(target), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Nothing is written through a symbolic link, dangling or not, and no file
// appears where one points.
TEST_F(TextFileTest, NeverWritesThroughALink) {
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("victim");
    }
    const QString real = WriteBytes(QStringLiteral("real.txt"), "old");
    const std::pair<const char*, QString> links[] = {
        {"near.txt", QStringLiteral("real.txt")},
        {"far.txt", victim},
        {"dangling.txt", QStringLiteral("gone.txt")},
        {"far-dangling.txt", elsewhere.filePath(QStringLiteral("gone.txt"))},
    };
    for (const auto& [name, target] : links) {
        const QString link = PathOf(QString::fromLatin1(name));
        ASSERT_EQ(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
        try {
            WriteTextFile(u"new", link, TextEncoding::Utf8);
            ADD_FAILURE() << name << " was written";
        } catch (const FileError& error) {
            EXPECT_EQ(error.reason(), QString::fromLatin1(SymbolicLink)) << name;
        }
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << name;
    }
    EXPECT_EQ(ReadBytes(real), QByteArray("old"));
    EXPECT_EQ(ReadBytes(victim), QByteArray("victim"));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("gone.txt"))));
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("gone.txt"))));
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                  .size(),
              5);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

mode_t ModeOf(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode & 07777;
}

// A replaced file keeps its permissions; a new one is open to no group or
// others that its source leaves out, and to no one the umask leaves out.
TEST_F(TextFileTest, GivesAResultNoWiderPermissionsThanItsSource) {
    const QString real = WriteBytes(QStringLiteral("real.txt"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0604), 0);
    WriteTextFile(u"new", real, TextEncoding::Utf8, 0600);
    EXPECT_EQ(ReadBytes(real), QByteArray("new"));
    EXPECT_EQ(ModeOf(real), 0604u);

    struct {
        mode_t umask;
        unsigned source;
        mode_t expected;
    } cases[] = {
        {022, 0600, 0600}, {022, 0640, 0640}, {022, 0644, 0644}, {022, 0777, 0644},
        {077, 0644, 0600}, {002, 0660, 0660}, {0, 0604, 0604},   {0, 0400, 0600},
    };
    const mode_t previous = ::umask(0);
    int number = 0;
    for (const auto& c : cases) {
        ::umask(c.umask);
        const QString path = PathOf(QStringLiteral("new%1.txt").arg(number++));
        WriteTextFile(u"new", path, TextEncoding::Utf8, c.source);
        EXPECT_EQ(ModeOf(path), c.expected) << std::oct << c.umask << " " << c.source;
    }
    ::umask(previous);
}

// The temporary file's name is short: a result may have the longest name the
// system allows, new or replacing.
TEST_F(TextFileTest, WritesAResultUnderTheLongestLegalName) {
    const QString name = QString(251, u'n') + QStringLiteral(".txt");
    const QString path = PathOf(name);
    WriteTextFile(u"first", path, TextEncoding::Utf8);
    WriteTextFile(u"second", path, TextEncoding::Utf8);
    EXPECT_EQ(ReadBytes(path), QByteArray("second"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A batch names its results only when it is committed, each as WriteTextFile
// would have; one that cannot be named fails alone, and a batch dropped
// uncommitted leaves nothing behind.
TEST_F(TextFileTest, NamesABatchOfResultsOnlyWhenItIsCommitted) {
    const QString old = WriteBytes(QStringLiteral("old.txt"), "old");
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    const QString fresh = PathOf(QStringLiteral("fresh.txt"));
    const QString inSub = PathOf(QStringLiteral("sub/b.txt"));
    const QString link = PathOf(QStringLiteral("link.txt"));
    {
        ResultBatch batch;
        batch.add(StageTextFile(u"fresh", fresh, TextEncoding::Utf8));
        batch.add(StageTextFile(u"replaced", old, TextEncoding::Utf8));
        batch.add(StageTextFile(u"below", inSub, TextEncoding::Utf8));
        batch.add(StageTextFile(u"never", link, TextEncoding::Utf8));
        EXPECT_EQ(batch.size(), 4u);
        EXPECT_FALSE(QFileInfo::exists(fresh));
        EXPECT_FALSE(QFileInfo::exists(inSub));
        EXPECT_EQ(ReadBytes(old), QByteArray("old"));
        // The name is taken by a link between writing and naming.
        ASSERT_EQ(::symlink("gone.txt", QFile::encodeName(link).constData()), 0);

        const std::vector<std::optional<FileError>> errors = batch.commit();
        ASSERT_EQ(errors.size(), 4u);
        EXPECT_FALSE(errors[0] || errors[1] || errors[2]);
        ASSERT_TRUE(errors[3]);
        EXPECT_EQ(errors[3]->path(), link);
        EXPECT_EQ(errors[3]->reason(), QString::fromLatin1(SymbolicLink));
        EXPECT_EQ(batch.size(), 0u);
    }
    EXPECT_EQ(ReadBytes(fresh), QByteArray("fresh"));
    EXPECT_EQ(ReadBytes(old), QByteArray("replaced"));
    EXPECT_EQ(ReadBytes(inSub), QByteArray("below"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("gone.txt"))));

    {
        ResultBatch dropped;
        dropped.add(StageTextFile(u"dropped", PathOf(QStringLiteral("dropped.txt")),
                                  TextEncoding::Utf8));
        dropped.add(StageTextFile(u"dropped", old, TextEncoding::Utf8));
    }
    const QStringList left = QDir(dir_.path()).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, QStringList({"fresh.txt", "link.txt", "old.txt", "sub"}));
    EXPECT_EQ(ReadBytes(old), QByteArray("replaced"));
    EXPECT_EQ(QDir(dir_.filePath(QStringLiteral("sub"))).entryList(QDir::Files | QDir::Hidden),
              QStringList({"b.txt"}));
}

// A killed run's temporary files go when a later run writes into their
// folder: regular files of the program's own name form whose maker is gone
// and does not hold them, and nothing else.
TEST_F(TextFileTest, RemovesTheTemporaryFilesOfKilledRuns) {
    // A maker that is gone: a child that has ended and been waited for.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const QString gone = QStringLiteral(".lintavo-%1-").arg(child);
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    ASSERT_TRUE(QFile(victim).open(QIODevice::WriteOnly));

    WriteBytes(gone + "left", "x");
    const QStringList kept = {
        gone + "dir",                                          // a folder
        gone + "held",                                         // held open by a maker elsewhere
        gone + "link",                                         // a link
        QStringLiteral(".lintavo-%1-busy").arg(::getppid()),   // a maker alive
        QStringLiteral(".lintavo-%1-mine").arg(::getpid()),    // this process's own
        QStringLiteral(".lintavo-%1x").arg(child),             // not the form
        QStringLiteral(".lintavo-notes.txt"),
    };
    ASSERT_TRUE(QDir(dir_.path()).mkdir(kept[0]));
    WriteBytes(kept[1], "x");
    const Descriptor held(::open(QFile::encodeName(PathOf(kept[1])).constData(), O_RDONLY));
    ASSERT_EQ(::flock(held.get(), LOCK_EX), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(),
                        QFile::encodeName(PathOf(kept[2])).constData()),
              0);
    for (qsizetype i = 3; i < kept.size(); ++i) WriteBytes(kept[i], "x");

    WriteTextFile(u"new", PathOf(QStringLiteral("result.txt")), TextEncoding::Utf8);
    QStringList expected = kept;
    expected.append(QStringLiteral("result.txt"));
    expected.sort();
    EXPECT_EQ(QDir(dir_.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot,
                             QDir::Name),
              expected);
    EXPECT_TRUE(QFileInfo::exists(victim));
    EXPECT_EQ(RemoveLeftTemporaries(QFile::encodeName(dir_.path())), 0);
}

// The peak memory of this process grows by less than the bound while `work` runs.
void ExpectPeakGrowthBelow(long megabytes, const std::function<void()>& work) {
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    work();
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, megabytes);
}

// A huge file is refused from its first block (binary) or from its size (more
// than the engine takes) before the rest is read: 13 GB sparse files, of which
// only the start is on the disk.
TEST_F(TextFileTest, RefusesAHugeFileBeforeReadingIt) {
    constexpr off_t Huge = off_t{13} << 30;
    const QString zeros = WriteBytes(QStringLiteral("zeros.txt"), "");
    const QString text = WriteBytes(QStringLiteral("text.txt"), QByteArray(70000, 'w'));
    for (const QString& path : {zeros, text}) {
        if (::truncate(QFile::encodeName(path).constData(), Huge) != 0)
            GTEST_SKIP() << "no sparse file of 13 GB here";
    }
    ExpectPeakGrowthBelow(100, [&] {
        ExpectFileError(zeros, [&] { ReadWholeTextFile(zeros); });
        try {
            ReadWholeTextFile(text, 2147483647);
            ADD_FAILURE() << "read whole";
        } catch (const FileError& error) {
            EXPECT_TRUE(
                error.reason().startsWith(QStringLiteral("too long to condense: "
                                                         "13958643712 bytes")))
                << error.reason().toStdString();
        }
    });
    // The bound counts the fewest characters the bytes can give: three bytes
    // of UTF-8, or one unit of UTF-32 after its mark, for one.
    const QString small = WriteBytes(QStringLiteral("small.txt"), "abcdefghijkl");
    EXPECT_EQ(ReadWholeTextFile(small, 4).Text, u"abcdefghijkl");
    EXPECT_THROW(ReadWholeTextFile(small, 3), FileError);
    const QString wide =
        WriteBytes(QStringLiteral("wide.txt"), QByteArray("\xFF\xFE\0\0a\0\0\0b\0\0\0", 12));
    EXPECT_EQ(ReadWholeTextFile(wide, 2).Text, u"ab");
    EXPECT_THROW(ReadWholeTextFile(wide, 1), FileError);
}

TEST_F(TextFileTest, PermissionFailuresKeepTheOldFile) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";

    const QString unreadable = WriteBytes(QStringLiteral("secret.txt"), "secret");
    ASSERT_EQ(chmod(QFile::encodeName(unreadable).constData(), 0), 0);
    ExpectFileError(unreadable, [&] { ReadTextFile(unreadable); });

    const QString folder = PathOf(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString target = WriteBytes(QStringLiteral("locked/target.txt"), "old contents");
    ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0555), 0);
    ExpectFileError(target, [&] { WriteTextFile(u"new", target, TextEncoding::Utf8); });
    EXPECT_EQ(ReadBytes(target), QByteArray("old contents"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1);
    // Give the folder back so that QTemporaryDir can remove it.
    chmod(QFile::encodeName(folder).constData(), 0755);
}

}  // namespace
}  // namespace lintavo
