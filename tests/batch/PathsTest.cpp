#include "batch/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace lintavo {
namespace {

// The examples are written with "\"; each runs with both separators.
class CollapseTest : public ::testing::TestWithParam<QChar> {};

TEST_P(CollapseTest, CollapsesDoubledSeparators) {
    const QChar separator = GetParam();
    const auto native = [&](const char* text) {
        return QString::fromLatin1(text).replace(u'\\', separator);
    };
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\\\Texts\\\\a.txt", "C:\\Texts\\a.txt"},
        {"\\\\srv\\docs\\\\a.txt", "\\\\srv\\docs\\a.txt"},
        {"\\\\\\srv\\a.txt", "\\\\srv\\a.txt"},
        {"\\a.txt", "\\\\a.txt"},
        {"C:\\a\\\\\\b.txt", "C:\\a\\\\b.txt"},
        {"a\\\\\\\\b", "a\\\\b"},
        {"a\\\\\\\\\\b", "a\\\\\\b"},
        {"", ""},
        {"\\\\", "\\\\"},
        {"\\", "\\\\"},
        {"\\\\\\\\\\", "\\\\"},
        {"C:\\\\report.txt", "C:\\report.txt"},  // a drive's root joined with a name
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(CollapseBackslashes(native(path), separator), native(expected)) << path;
    }
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, CollapseTest,
                         ::testing::Values(QChar(u'\\'), QChar(u'/')));

TEST(Paths, SplitsNamesFoldersAndExtensions) {
    struct {
        const char* path;
        const char* name;
        const char* folder;
        const char* withoutExtension;
        const char* extension;
    } cases[] = {
        {"/docs/report.txt", "report.txt", "/docs/", "/docs/report", "txt"},
        {"/docs/a.b.txt", "a.b.txt", "/docs/", "/docs/a.b", "txt"},
        {"report", "report", "", "report", ""},
        {"/my.docs/README", "README", "/my.docs/", "/my", "docs/README"},
        {".txt", ".txt", "", ".txt", "txt"},
        {"", "", "", "", ""},
        {"/docs/", "", "/docs/", "/docs/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
        EXPECT_EQ(PathWithoutExtension(c.path), c.withoutExtension) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    }
}

TEST(Paths, TellsFoldersFromEverythingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_TRUE(IsFolder(dir.path()));
    EXPECT_TRUE(IsFolder(dir.path() + "/"));
    EXPECT_FALSE(IsFolder(dir.filePath("a.txt")));
    EXPECT_FALSE(IsFolder(dir.filePath("missing")));
    EXPECT_FALSE(IsFolder(""));
}

}  // namespace
}  // namespace lintavo
