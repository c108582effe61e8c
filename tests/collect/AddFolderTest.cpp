/*
 * Exercises the folder walk that feeds the file list. AddFolderTree adds matching files level by
 * level, and GetSubDirectories2016 extends a list of folders in place. Further helpers match
 * patterns, spell extensions, and test names, files and attributes. Each fixture test builds a
 * fresh tree of raw byte names in a temporary folder, runs the walk against TestHost, and reads
 * back the paths it was handed, how often it yielded and what it reported. Hooks on TestHost
 * delete folders or throw at a chosen yield or add, which shows how the walk copes with a tree
 * that changes under it or a host that fails.
 */
#include "collect/AddFolder.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "QtPrinters.h"
#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lintavo {
namespace {

namespace fs = std::filesystem;
using testing::RecordingReporter;

// Stands in for the host the walk talks to: it records each added path, counts yields, and lets a
// test run its own code at either point.
class TestHost : public FolderWalkHost {
  public:
    // onAdd runs before the path is recorded, so when it throws, the path never reaches added.
    void AddToFileList(const QString& path) override {
        if (onAdd) onAdd(path);
        added.append(path);
    }
    void YieldToEventLoop() override {
        ++yields;
        if (onYield) onYield(yields);
    }
    ErrorReporter& Reporter() override { return reporter; }

    // Accumulates over every walk on this host; tests that walk more than once clear it first.
    QStringList added;
    int yields = 0;
    std::function<void(int)> onYield;  // receives the number of this yield, from 1
    std::function<void(const QString&)> onAdd;
    RecordingReporter reporter;
};

// A sorted copy, for tests that check which paths come back but not their order.
QStringList Sorted(QStringList list) {
    list.sort();
    return list;
}

// Effective user ID 0; tests that rely on mode bits skip themselves for root.
bool IsRoot() {
    return ::geteuid() == 0;
}

// A tree made for one test. Entries are given as raw bytes relative to its
// root, because some tests need names that are not valid UTF-8; a name ending
// in "/" is a folder.
class FolderTree : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Qt cannot delete names that are not UTF-8, nor can anyone delete the
    // contents of a folder nobody may open.
    void TearDown() override {
        // Locked entries get 0755 back first so remove_all can open and empty them; an error
        // during cleanup is dropped rather than failing the test.
        for (const std::string& locked : locked_) ::chmod(locked.c_str(), 0755);
        std::error_code ignored;
        fs::remove_all(Raw(""), ignored);
    }

    // Encodes the temporary folder's path to local file-name bytes and appends the relative bytes
    // untouched; Raw("") is the root with a trailing separator.
    std::string Raw(std::string_view relative) const {
        return QFile::encodeName(dir_.path()).toStdString() + "/" + std::string(relative);
    }

    // Files get one line of text so they are regular files; folders are made with 0755 and must
    // come before their contents in the list.
    void Make(std::initializer_list<std::string_view> entries) {
        for (std::string_view entry : entries) {
            if (entry.ends_with('/')) {
                EXPECT_EQ(::mkdir(Raw(entry).c_str(), 0755), 0) << entry;
            } else {
                std::ofstream(Raw(entry)) << "Some text.\n";
                EXPECT_TRUE(fs::is_regular_file(Raw(entry))) << entry;
            }
        }
    }

    // target is stored as written, so a relative target resolves from the link's own folder:
    // "a/back" to ".." points at the root.
    void Link(std::string_view relative, const char* target) {
        EXPECT_EQ(::symlink(target, Raw(relative).c_str()), 0) << relative;
    }

    // The path is remembered before chmod, so TearDown restores it even when chmod fails.
    void Lock(std::string_view relative, mode_t mode) {
        locked_.push_back(Raw(relative));
        EXPECT_EQ(::chmod(locked_.back().c_str(), mode), 0) << relative;
    }

    QString Root() const { return dir_.path(); }
    // Decodes relative as UTF-8, so invalid bytes turn into U+FFFD and such a name cannot be
    // spelled exactly this way.
    QString Folder(std::string_view relative) const {
        return Root() + "/" + QString::fromUtf8(relative.data(), qsizetype(relative.size()));
    }
    // A path as the file list receives it: as the system writes it, with one
    // leading separator, whatever the walk joined on the way.
    QString Listed(std::string_view relative) const { return Folder(relative); }

    // Returns everything added so far, not only this walk's paths, because host_.added is not
    // cleared here.
    QStringList Collect(const QString& pattern = "*.*") {
        AddFolderTree(Root(), pattern, host_);
        return host_.added;
    }

    // GetSubDirectories2016 appends the subfolders it finds to the list it is given, and can drop
    // given folders that no longer exist.
    QStringList Walk(QStringList folders, bool recurse = true) {
        GetSubDirectories2016(folders, recurse, host_);
        return folders;
    }

    // XXXXXX is replaced with a unique suffix, so each test gets its own tree.
    QTemporaryDir dir_{QDir::tempPath() + "/lintavo-collect-XXXXXX"};
    TestHost host_;
    std::vector<std::string> locked_;
};

TEST_F(FolderTree, AddsFilesFolderByFolderLevelByLevelInNameOrder) {
    // d10 has no deep folder, so the second level holds only d1/deep and D2/deep; a2 comes before
    // A3 and a10 because digit runs compare as numbers and case is ignored.
    Make({"a10.txt", "B1.txt", "a2.txt", "b.txt", "A3.txt", "d10/", "D2/", "d1/", "d10/f.txt",
          "D2/f.txt", "d1/f.txt", "d1/deep/", "D2/deep/", "d1/deep/f.txt", "D2/deep/f.txt",
          "d1/deep/deeper/", "d1/deep/deeper/f.txt"});

    // Each folder's files as a file manager lists them, then the subfolders'
    // level by level, each level in the name order of the parents.
    EXPECT_EQ(Collect(), QStringList({Listed("a2.txt"), Listed("A3.txt"), Listed("a10.txt"),
                                      Listed("b.txt"), Listed("B1.txt"), Listed("d1/f.txt"),
                                      Listed("D2/f.txt"), Listed("d10/f.txt"),
                                      Listed("d1/deep/f.txt"), Listed("D2/deep/f.txt"),
                                      Listed("d1/deep/deeper/f.txt")}));
}

TEST_F(FolderTree, LeavesOutPlainHiddenFilesButWalksHiddenFolders) {
    // ".config/.also-hidden" has no extension, yet "*.*" matches such names, so it is left out for
    // being hidden, not by the pattern.
    Make({"shown.txt", ".hidden.txt", ".config/", ".config/inside.txt", ".config/.also-hidden"});
    EXPECT_EQ(Sorted(Collect()), Sorted({Listed("shown.txt"), Listed(".config/inside.txt")}));
}

TEST_F(FolderTree, AddsHiddenFilesThatAreReadOnly) {
    // Root may write any file, so mode bits cannot make a file read-only for it.
    if (IsRoot()) GTEST_SKIP() << "no file is read-only to root";
    // ".dropped.txt" is hidden but writable, so of the two hidden files only the read-only one is
    // added.
    Make({".kept.txt", ".dropped.txt", "plain.txt"});
    Lock(".kept.txt", 0444);
    Lock("plain.txt", 0444);
    // The attribute values of both read-only files are pinned before the walk, so the walk below
    // runs on files whose attributes are known.
    EXPECT_EQ(AttributesOf(Folder(".kept.txt")), 35);
    EXPECT_EQ(AttributesOf(Folder("plain.txt")), 33);
    EXPECT_EQ(Sorted(Collect()), Sorted({Listed(".kept.txt"), Listed("plain.txt")}));
}

TEST_F(FolderTree, NeverAddsFilesWhoseNameStartsWithTilde) {
    // Only a leading tilde excludes a file, in the root and in subfolders alike.
    Make({"~draft.txt", "kept~.txt", "sub/", "sub/~lock.txt", "sub/kept.txt"});
    EXPECT_EQ(Sorted(Collect()), Sorted({Listed("kept~.txt"), Listed("sub/kept.txt")}));
}

TEST_F(FolderTree, PatternsMatchRegardlessOfCase) {
    // "dir.txt/" is a folder that matches "*.txt" but is never added itself; README has no dot yet
    // still counts among all names for "*.*".
    Make({"a.txt", "B.TXT", "c.Txt", "ab.txt", "notes.text", "a.txt.bak", "README", "x.y.z",
          "dir.txt/"});
    const QStringList txt{"a.txt", "B.TXT", "c.Txt", "ab.txt"};
    const QStringList all{"a.txt",      "B.TXT",     "c.Txt",  "ab.txt",
                          "notes.text", "a.txt.bak", "README", "x.y.z"};
    const struct {
        const char* pattern;
        QStringList names;
    } cases[] = {
        {"*.txt", txt},
        {"*.TXT", txt},
        {"*.*", all},
        {"*", all},
        {"?.txt", {"a.txt", "B.TXT", "c.Txt"}},
        {"*.text", {"notes.text"}},
        {"*.doc", {}},
    };
    for (const auto& c : cases) {
        // Collect accumulates, so each pattern starts from an empty list.
        host_.added.clear();
        QStringList expected;
        for (const QString& name : c.names) expected.append(Listed(name.toStdString()));
        EXPECT_EQ(Sorted(Collect(c.pattern)), Sorted(expected)) << c.pattern;
    }
}

// Matching takes the whole name, case-insensitively, one character at a time, with "*" and "?" as
// wildcards; brackets are literal and an empty pattern matches nothing. "*.*" also accepts a name
// without a dot, while "*." does not.
TEST(MatchesFilePattern, Table) {
    // Rows like "abcabd" against "*abd" need the star to take more after a false start at the
    // first "ab".
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"a.txt", "*.txt", true},
        {"A.TXT", "*.txt", true},
        {"a.txt", "*.TXT", true},
        {"Straße.txt", "STRASSE.txt", false},  // simple folding: one character for one
        {"ÄÖ.txt", "äö.*", true},
        {"a.txt.bak", "*.txt", false},
        {"atxt", "*.txt", false},
        {".txt", "*.txt", true},
        {"README", "*.*", true},
        {"README", "*.", false},
        {"a.b", "*.*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abbc", "a?c", false},
        {"日本.txt", "??.txt", true},
        {"😀.txt", "?.txt", true},  // beyond the BMP, still one character
        {"[a].txt", "[a].txt", true},
        {"a.txt", "[a].txt", false},
        {"abcabd", "*abd", true},
        {"abcab", "*abd", false},
        {"a", "a*", true},
        {"ab", "a", false},
        {"a", "", false},
        {"anything", "*", true},
        {"a.b.c", "*.b.*", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchesFilePattern(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)),
                  c.matches)
            << c.name << " against " << c.pattern;
    }
}

TEST(PatternForExtension, TakesTheExtensionHoweverItIsWritten) {
    // Bare, dotted and starred spellings all give "*.ext". Case is kept, a lone "*" widens to
    // "*.*", and "tar.gz" keeps its inner dot.
    const std::pair<const char*, const char*> cases[] = {
        {"txt", "*.txt"}, {".txt", "*.txt"}, {"*.txt", "*.txt"},     {"TXT", "*.TXT"},
        {"*", "*.*"},     {"*.*", "*.*"},    {"tar.gz", "*.tar.gz"},
    };
    for (const auto& [extension, pattern] : cases)
        EXPECT_EQ(PatternForExtension(extension), pattern) << extension;
}

TEST_F(FolderTree, AddsTheSameFilesForEverySpellingOfAnExtension) {
    // "sub/c.TXT" is found for every spelling because matching ignores case.
    Make({"a.txt", "b.doc", "sub/", "sub/c.TXT"});
    for (const char* extension : {"txt", ".txt", "*.txt"}) {
        host_.added.clear();
        EXPECT_EQ(Sorted(Collect(PatternForExtension(extension))),
                  Sorted({Listed("a.txt"), Listed("sub/c.TXT")}))
            << extension;
    }
}

TEST_F(FolderTree, ListsPathsWithOneLeadingSeparatorAlsoFromAFolderGivenWithItsOwn) {
    // The root is given with a trailing separator, which the walk must not double when it joins
    // names beneath it.
    Make({"a.txt", "sub/", "sub/b.txt"});
    AddFolderTree(Root() + "/", "*.*", host_);
    EXPECT_EQ(Sorted(host_.added), Sorted({Listed("a.txt"), Listed("sub/b.txt")}));
    for (const QString& path : std::as_const(host_.added))
        EXPECT_FALSE(path.startsWith("//") || path.contains("//")) << path.toStdString();
}

// Works on raw bytes. "?", C0 and C1 control characters, DEL and sequences that are not valid
// UTF-8 count as unsafe; other punctuation and valid Unicode do not.
TEST(HasUnsafeCharacters, Table) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view name;
        bool unsafe;
    } cases[] = {
        {"", false},
        {"Plain name", false},
        {"Ünïcödé – 日本 😀", false},
        {"\xc2\xa0", false},   // U+00A0, the first after the C1 controls
        {"~!#$%&'()", false},  // nothing but "?" among the punctuation
        {"why?", true},
        {"bad\x01name", true},
        {"tab\there", true},
        {"\x1f", true},
        {"a\0b"sv, true},
        {"del\x7f", true},
        {"\xc2\x80", true},  // U+0080
        {"\xc2\x9f", true},  // U+009F
        {"\xff", true},
        {"caf\xe9", true},           // Latin-1, not UTF-8
        {"\xc3", true},              // cut short
        {"\xc0\xaf", true},          // overlong "/"
        {"\xed\xa0\x80", true},      // a surrogate
        {"\xf4\x90\x80\x80", true},  // beyond U+10FFFF
        {"\x80", true},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasUnsafeCharacters(c.name), c.unsafe) << ::testing::PrintToString(c.name);
    }
}

TEST_F(FolderTree, IsExistingFileOnlyForRegularFiles) {
    Make({"file.txt", "folder/"});
    Link("to-file", "file.txt");
    Link("to-folder", "folder");
    Link("dangling", "missing.txt");
    ASSERT_EQ(::mkfifo(Raw("pipe").c_str(), 0644), 0);
    // Only a regular file, reached directly or through a link, counts. A file path with a trailing
    // separator, folders, links to folders, dangling links, a FIFO, a device, the empty path and a
    // path holding a NUL do not.
    const struct {
        QString path;
        bool exists;
    } cases[] = {
        {Folder("file.txt"), true},
        {Folder("to-file"), true},
        {Folder("file.txt/"), false},
        {Folder("folder"), false},
        {Folder("to-folder"), false},
        {Folder("dangling"), false},
        {Folder("missing"), false},
        {Folder("pipe"), false},
        {"/dev/null", false},
        {"", false},
        {Folder("file.txt") + QChar(u'\0'), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsExistingFile(c.path), c.exists) << c.path.toStdString();
}

TEST_F(FolderTree, AttributesOfEntries) {
    Make({"file.txt", ".hidden", "folder/", ".hidden-folder/"});
    Link("link", "file.txt");
    Link("folder-link", "folder");
    // A link reports a value different from its target's, even when written with a trailing
    // separator; a missing path and the empty path give -1.
    const struct {
        QString path;
        int attributes;
    } cases[] = {
        {Folder("file.txt"), 32},       {Folder(".hidden"), 34},         {Folder("folder"), 16},
        {Folder("folder/"), 16},        {Folder(".hidden-folder/"), 18}, {Folder("link"), 1056},
        {Folder("folder-link/"), 1040}, {Folder("missing"), -1},         {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributesOf(c.path), c.attributes) << c.path.toStdString();
}

TEST_F(FolderTree, ListFilesGivesBareNamesOfFilesOnly) {
    // A name that is not UTF-8 would read as U+FFFD, and so name another file.
    Make({"a.txt", ".hidden.txt", "README", "sub.txt/", "sub.txt/inner.txt", "\xff.txt",
          "\xef\xbf\xbd.txt"});
    ASSERT_EQ(::mkfifo(Raw("pipe.txt").c_str(), 0644), 0);

    const QStringList expected{".hidden.txt", "a.txt", "\ufffd.txt"};
    EXPECT_EQ(ListFiles(Root(), "*.txt"), expected);
    EXPECT_EQ(ListFiles(Root() + "/", "*.TXT"), expected);
    // With "*", README joins the three names, while the folder and the FIFO still do not count:
    // four in all.
    EXPECT_EQ(ListFiles(Root() + "/", "*").size(), 4);
    EXPECT_TRUE(ListFiles(Folder("missing"), "*.*").isEmpty());
}

TEST_F(FolderTree, NamedPipeIsNeverAddedNorOpened) {
    Make({"real.txt"});
    // Opening a FIFO for reading blocks until something writes to it, so touching "pipe.txt" would
    // hang the test rather than fail it.
    ASSERT_EQ(::mkfifo(Raw("pipe.txt").c_str(), 0644), 0);
    EXPECT_EQ(Collect(), QStringList{Listed("real.txt")});
}

TEST_F(FolderTree, UnreadableFolderContributesNothingAndTheWalkGoesOn) {
    if (IsRoot()) GTEST_SKIP() << "permissions do not stop root";
    Make({"top.txt", "locked/", "locked/secret.txt", "locked/sub/", "open/", "open/seen.txt"});
    // With mode 0 nobody may list or enter "locked", so neither "secret.txt" nor "locked/sub/" is
    // seen, and no report is made for it.
    Lock("locked", 0);
    EXPECT_EQ(Sorted(Collect()), Sorted({Listed("top.txt"), Listed("open/seen.txt")}));
    EXPECT_EQ(Sorted(Walk({Root() + "/"})), Sorted({Root() + "/", Folder("open/")}));
    EXPECT_TRUE(host_.reporter.reports.empty());
}

TEST_F(FolderTree, FolderThatVanishesLeavesTheSet) {
    Make({"gone/", "gone/sub/", "keep/", "keep/child/"});
    // The first yield comes right before the first entry is listed.
    host_.onYield = [&](int yield) {
        if (yield == 1) fs::remove_all(Raw("gone"));
    };
    // With recurse false, only the direct subfolders of the given folders are added; "gone/"
    // leaves the list because it no longer exists when it is read.
    EXPECT_EQ(Walk({Folder("gone/"), Folder("keep/")}, false),
              QStringList({Folder("keep/"), Folder("keep/child/")}));
    EXPECT_TRUE(host_.reporter.reports.empty());
}

TEST_F(FolderTree, LinkLoopsEndAndEachRealFolderIsWalkedOnce) {
    Make({"top.txt", "a/", "a/x.txt"});
    Link("a/back", "..");
    Link("a/self", ".");
    Link("b", "a");
    // A walk that went round the loops would yield without end; stopping it
    // this way turns a hang into a failure.
    host_.onYield = [](int yield) {
        if (yield > 1000) throw std::runtime_error("the walk does not end");
    };

    const QStringList added = Collect();
    ASSERT_EQ(added.size(), 2) << added.join(", ").toStdString();
    EXPECT_TRUE(added.contains(Listed("top.txt")));
    // Whether "x.txt" is reached through "a" or through "b" is left open; what matters is that it
    // comes once.
    EXPECT_TRUE(added.contains(Listed("a/x.txt")) || added.contains(Listed("b/x.txt")));
    // The root plus one of "a/" and "b/"; the loop links add no folders.
    EXPECT_EQ(Walk({Root() + "/"}).size(), 2);
    EXPECT_TRUE(host_.reporter.reports.empty());
}

TEST_F(FolderTree, SkipsFoldersWithUnsafeNamesAndAllBeneathThem) {
    // The folders named with a control byte, a stray 0xff byte, "?" and U+0085 are skipped
    // together with everything beneath them; the valid Unicode name is walked.
    Make({"good/", "good/in.txt", "Ünïcödé/", "Ünïcödé/in.txt", "bad\x01name/",
          "bad\x01name/in.txt", "bad\x01name/sub/", "bad\x01name/sub/deep.txt", "\xff/",
          "\xff/in.txt", "q?mark/", "q?mark/in.txt", "c1\xc2\x85/", "c1\xc2\x85/in.txt"});
    EXPECT_EQ(Sorted(Collect()), Sorted({Listed("good/in.txt"), Listed("Ünïcödé/in.txt")}));
}

TEST_F(FolderTree, YieldsOncePerFolderLookedAtSubfolderFoundAndFolderAppended) {
    Make({"a/", "b/", "a/c/", "a/c/file.txt", "plain.txt"});
    Collect();
    // Looked at: root, a, b, c (4). Found: a, b, c (3). Appended: a and b once
    // each by the first level, c twice, by the second level and again by the first (4).
    EXPECT_EQ(host_.yields, 11);
}

TEST_F(FolderTree, FailingStepIsReportedWithTheOriginAndTheWalkGoesOn) {
    Make({"a/", "b/", "a/c/"});
    // Only the first yield fails; the rest of the walk still runs and finds every folder.
    host_.onYield = [](int yield) {
        if (yield == 1) throw std::runtime_error("event loop gone");
    };
    EXPECT_EQ(Sorted(Walk({Root() + "/"})),
              Sorted({Root() + "/", Folder("a/"), Folder("b/"), Folder("a/c/")}));
    // Exactly one report, with the walk's fixed origin, the exception's text as the description
    // and a fixed line value.
    ASSERT_EQ(host_.reporter.reports.size(), 1u);
    EXPECT_EQ(host_.reporter.reports[0].origin,
              "in KestrinTitle2021/08/31.AddFolder.GetSubDirectories2016 ");
    EXPECT_EQ(host_.reporter.reports[0].description, "event loop gone");
    EXPECT_EQ(host_.reporter.reports[0].line, 114);
}

TEST_F(FolderTree, FailureWhileListingKeepsTheFolderWithoutReport) {
    Make({"a/", "b/"});
    // The second yield is the one for the first subfolder found.
    host_.onYield = [](int yield) {
        if (yield == 2) throw std::runtime_error("event loop gone");
    };
    // A failure at the first subfolder found drops what was being listed, leaving only the root,
    // and no report is made.
    EXPECT_EQ(Walk({Root() + "/"}), QStringList{Root() + "/"});
    EXPECT_TRUE(host_.reporter.reports.empty());
}

TEST_F(FolderTree, FailingAddIsReportedOnlyWithATrapAndTheRestIsAdded) {
    Make({"one.txt", "two.txt", "three.txt"});
    bool failed = false;
    // std::exchange returns false only on its first call, so exactly the first add throws and the
    // other two go through.
    host_.onAdd = [&](const QString&) {
        if (!std::exchange(failed, true)) throw std::runtime_error("list full");
    };

    // With a Trap, the failing add is reported to the trap's reporter under the origin the trap
    // was given.
    RecordingReporter buttonReporter;
    Trap trap(buttonReporter, "button origin ");
    AddFolderTree(Root(), "*.txt", host_, &trap);
    EXPECT_EQ(host_.added.size(), 2);
    ASSERT_EQ(buttonReporter.reports.size(), 1u);
    EXPECT_EQ(buttonReporter.reports[0].origin, "button origin ");
    EXPECT_EQ(buttonReporter.reports[0].description, "list full");
    EXPECT_EQ(buttonReporter.reports[0].line, 132);

    // Reset so that the first add of the second walk throws too; without a trap, that add is
    // skipped and nothing is reported.
    failed = false;
    host_.added.clear();
    AddFolderTree(Root(), "*.txt", host_);
    EXPECT_EQ(host_.added.size(), 2);
    EXPECT_TRUE(host_.reporter.reports.empty());
}

TEST_F(FolderTree, RootFolderIsWalkedWithItsDoubledSeparator) {
    // The first component of the temporary folder's path names a folder that must exist under the
    // root.
    const QString firstFolder = Root().section(u'/', 1, 1);
    // Without recursion, only "//" and its direct subfolders are listed, each written as "//name/"
    // with no third separator.
    const QStringList folders = Walk({"//"}, false);
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), "//");
    EXPECT_TRUE(folders.contains("//" + firstFolder + "/")) << firstFolder.toStdString();
    for (const QString& folder : folders.mid(1)) {
        EXPECT_FALSE(folder.startsWith("///")) << folder.toStdString();
        EXPECT_TRUE(folder.endsWith(u'/')) << folder.toStdString();
    }
}

}  // namespace
}  // namespace lintavo
