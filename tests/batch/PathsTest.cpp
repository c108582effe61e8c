#include "batch/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace lintavo {
namespace {

// The cases are written with backslashes; each runs with both separators. A leading
// pair of backslashes names a network share and stays; a leading run of "/"
// is the root, written as one.
TEST(CollapseBackslashes, CollapsesDoubledSeparators) {
    struct {
        const char* path;
        const char* withBackslashes;
        const char* withSlashes;
    } cases[] = {
        {"C:\\\\Texts\\\\a.txt", "C:\\Texts\\a.txt", "C:\\Texts\\a.txt"},
        {"\\\\srv\\docs\\\\a.txt", "\\\\srv\\docs\\a.txt", "\\srv\\docs\\a.txt"},
        {"\\\\\\srv\\a.txt", "\\\\srv\\a.txt", "\\srv\\a.txt"},
        {"\\a.txt", "\\\\a.txt", "\\a.txt"},
        {"C:\\a\\\\\\b.txt", "C:\\a\\\\b.txt", "C:\\a\\\\b.txt"},
        {"a\\\\\\\\b", "a\\\\b", "a\\\\b"},
        {"a\\\\\\\\\\b", "a\\\\\\b", "a\\\\\\b"},
        {"", "", ""},
        {"\\\\", "\\\\", "\\"},
        {"\\", "\\\\", "\\"},
        {"\\\\\\\\\\", "\\\\", "\\"},
        {"C:\\\\report.txt", "C:\\report.txt", "C:\\report.txt"},  // a drive's root and a name
        {"\\\\home\\u\\\\a.txt", "\\\\home\\u\\a.txt", "\\home\\u\\a.txt"},
    };
    const auto written = [](const char* text, QChar separator) {
        return QString::fromLatin1(text).replace(u'\\', separator);
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CollapseBackslashes(c.path, u'\\'), c.withBackslashes) << c.path;
        EXPECT_EQ(CollapseBackslashes(written(c.path, u'/'), u'/'), written(c.withSlashes, u'/'))
            << c.path;
    }
}

// What the file list gets from a multiple selection or a folder walk must be
// the path a single file gets, or one file is listed under two spellings.
TEST(CollapseBackslashes, WritesPathsAsThisSystemDoes) {
    EXPECT_EQ(CollapseBackslashes("//home/ann/notes.txt"), "/home/ann/notes.txt");
    EXPECT_EQ(CollapseBackslashes("/home/ann//notes.txt"), "/home/ann/notes.txt");
    EXPECT_EQ(CollapseBackslashes("/"), "/");
}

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
