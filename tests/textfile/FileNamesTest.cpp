#include "textfile/FileNames.h"
#include "textfile/TextFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace lintavo {
namespace {

using namespace std::string_view_literals;

QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Names as the system stores them, and the text they show as.
TEST(FileNamesTest, EveryNameRoundTripsToItsBytes) {
    const std::pair<std::string_view, std::u16string_view> cases[] = {
        {"plain.txt"sv, u"plain.txt"},
        {"caf\xC3\xA9.txt"sv, u"caf\u00E9.txt"},
        {"\xF0\x9F\x92\x80.txt"sv, u"\U0001F480.txt"},  // its low half lies among the escapes
        {"caf\xE9.txt"sv, u"caf\xDCE9.txt"},
        {"\xE2\x82.txt"sv, u"\xDCE2\xDC82.txt"},
        {"\xF0\x9F\x92\x80\x80"sv, u"\U0001F480\xDC80"},
        {"\xFF\xFE"sv, u"\xDCFF\xDCFE"},
        {""sv, u""},
    };
    for (const auto& [bytes, text] : cases) {
        const QString name = DecodeFileName(Bytes(bytes));
        EXPECT_EQ(name.toStdU16String(), text) << bytes;
        EXPECT_EQ(EncodeFileName(name), Bytes(bytes)) << bytes;
    }
    // Every byte after a well-formed lead, each alone and as a pair.
    for (int first = 0x80; first < 0x100; ++first) {
        for (int second = 0x20; second < 0x100; second += 7) {
            const QByteArray bytes{static_cast<char>(first), static_cast<char>(second)};
            EXPECT_EQ(EncodeFileName(DecodeFileName(bytes)), bytes) << first << " " << second;
        }
    }
    // Text from elsewhere with a surrogate that no name decodes to still gives bytes.
    EXPECT_EQ(EncodeFileName(QString::fromStdU16String(u"a\xD800"
                                                       "b")),
              QByteArray("a\xEF\xBF\xBD"
                         "b"));
}

TEST(FileNamesTest, ReadsAndWritesAFileWhoseNameIsNotUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const int fd = ::open((folder + "caf\xE9.txt").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "Tea.", 4), 4);
    ::close(fd);

    const QString source = DecodeFileName(folder + "caf\xE9.txt");
    EXPECT_EQ(ReadTextFile(source).joined(), u"Tea.");
    WriteTextFile(u"Milk.", DecodeFileName(folder + "caf\xE9_Summarized.txt"), TextEncoding::Utf8);
    EXPECT_EQ(::unlink((folder + "caf\xE9_Summarized.txt").constData()), 0);
    // Qt's own removal of the folder cannot name these files.
    ::unlink((folder + "caf\xE9.txt").constData());
}

}  // namespace
}  // namespace lintavo
