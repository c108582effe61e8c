// Where the one-file job puts a result. The input is one byte of flags (bit 0:
// results go to the chosen folder), then lines: the chosen folder, then the
// sources of the batch. The rules are asked for every source and must never
// name a source, must stay in the folder the result belongs in, and must keep
// the source's name, marked where needed; the results a run claims in order
// must also differ from each other.
//
// Each run is claimed twice: once in folders that tell letter case apart, once
// in folders that do not (a simulated probe), where results must differ from
// each other and from the sources under case folding too. No result is ever
// a symbolic link.
//
// The rules look at the disk, so a scratch folder holds files that the names
// collide with, under other spellings too (a symbolic and a hard link), result
// names that are links (one dangling) and a name in upper case. A
// line that starts with "#" starts with the scratch folder's absolute path,
// one that starts with "@" with its path relative to the working folder.

#include "FuzzCheck.h"

#include "batch/OneFileJob.h"
#include "batch/Paths.h"
#include "textfile/FileNames.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace lintavo;
namespace fs = std::filesystem;

constexpr qsizetype MaximumSources = 8;

fs::path scratchFolder;
QString scratchAbsolute;
QString scratchRelative;

void RemoveScratchFolder() {
    std::error_code ignored;
    fs::remove_all(scratchFolder, ignored);
}

void MakeScratchFolder() {
    std::string name = (fs::temp_directory_path() / "lintavo-fuzz-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    scratchFolder = name;
    std::atexit(RemoveScratchFolder);
    fs::create_directory(scratchFolder / "d");
    for (const char* file : {"a.txt", "a_Summarized.txt", "README", ".hidden", "b.c.txt", "d/a.txt",
                             "d/a_Summarized.txt"}) {
        std::ofstream(scratchFolder / file) << "Some text.\n";
    }
    fs::create_symlink("a.txt", scratchFolder / "link.txt");
    // Result names that are links, one dangling, and a name in other case.
    fs::create_symlink("a.txt", scratchFolder / "README_Summarized");
    fs::create_symlink("nowhere.txt", scratchFolder / "b.c_Summarized.txt");
    fs::create_symlink("nowhere.txt", scratchFolder / "d/a_Summarized-2.txt");
    std::ofstream(scratchFolder / "A_SUMMARIZED.TXT") << "Some text.\n";
    fs::create_hard_link(scratchFolder / "a.txt", scratchFolder / "hard.txt");
    fs::create_directory_symlink("d", scratchFolder / "dlink");
    scratchAbsolute = QString::fromStdString(scratchFolder.string());
    scratchRelative = QDir::current().relativeFilePath(scratchAbsolute);
}

QString PathFromLine(std::string_view line) {
    QString path = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (path.startsWith(u'#')) return scratchAbsolute + path.mid(1);
    if (path.startsWith(u'@')) return scratchRelative + path.mid(1);
    return path;
}

// A relative path from the working folder. Qt's own helpers would take a
// leading ":" for a resource.
QString Absolute(const QString& path) {
    return path.startsWith(u'/') ? path : QDir::currentPath() + u'/' + path;
}

// The path as the system resolves it, without looking at the disk.
QString Normalised(const QString& path) {
    return QDir::cleanPath(Absolute(path));
}

qsizetype LeadingRun(const QString& path, QChar separator) {
    qsizetype run = 0;
    while (run < path.size() && path[run] == separator) ++run;
    return run;
}

// The lengths of the runs of separators after the leading one.
std::vector<qsizetype> InnerRuns(const QString& path, QChar separator) {
    std::vector<qsizetype> runs;
    for (qsizetype at = LeadingRun(path, separator); at < path.size(); ++at) {
        if (path[at] != separator) continue;
        const qsizetype start = at;
        while (at + 1 < path.size() && path[at + 1] == separator) ++at;
        runs.push_back(at - start + 1);
    }
    return runs;
}

// One pass from the left: a pair becomes one, so a run of n inside the path
// keeps n / 2 rounded up. A leading run of "\\" keeps two (a network share's
// name), one of "/" one (the root); nothing else changes.
void CheckCollapse(const QString& path, QChar separator) {
    const QString collapsed = CollapseBackslashes(path, separator);
    FUZZ_CHECK(QString(path).remove(separator) == QString(collapsed).remove(separator));
    const qsizetype leading = LeadingRun(path, separator) == 0 ? 0 : separator == u'\\' ? 2 : 1;
    FUZZ_CHECK(LeadingRun(collapsed, separator) == leading);
    std::vector<qsizetype> expected = InnerRuns(path, separator);
    for (qsizetype& run : expected) run = (run + 1) / 2;
    FUZZ_CHECK(InnerRuns(collapsed, separator) == expected);
}

// The marker goes into the file name, before its extension if it has one.
void CheckMarkedName(const QString& path) {
    const QString marked = MarkedName(path);
    FUZZ_CHECK(FolderOf(marked) == FolderOf(path));
    const QString name = FileNameOf(path);
    const QString markedName = FileNameOf(marked);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0) {
        FUZZ_CHECK(markedName == name.left(dot) + QStringLiteral("_Summarized") + name.mid(dot));
    } else {
        FUZZ_CHECK(markedName == name + QStringLiteral("_Summarized"));
    }
}

// The name of the source itself (unless it must be marked), marked once, or
// marked and numbered from 2 on.
bool IsNameMarked(const QString& sourceName, const QString& resultName, int atLeast) {
    if (atLeast == 0 && sourceName == resultName) return true;
    const QString marked = MarkedName(sourceName);
    if (marked == resultName) return true;
    for (int number = 2; number < 2 + 4 * MaximumSources; ++number) {
        if (NumberedName(marked, number) == resultName) return true;
    }
    return false;
}

bool IsLink(const QString& path) {
    struct stat info {};
    return !HoldsNul(path) && ::lstat(EncodeFileName(path).constData(), &info) == 0 &&
           S_ISLNK(info.st_mode);
}

// A path for a report: other than printable ASCII as \u escapes.
std::string Escaped(const QString& path) {
    std::string text;
    for (const QChar c : path) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            text += static_cast<char>(c.unicode());
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c.unicode());
            text += escape;
        }
    }
    return text;
}

void CheckOutputPath(const QString& source, const SaveChoice& choice, const QStringList& sources,
                     const BatchSources& batch) {
    const QString result = OutputPathFor(source, choice, batch);
    // What the rules were given, for the report of a broken check.
    const auto print = [&] {
        std::fprintf(stderr, "source: \"%s\"\nfolder: \"%s\" (%s)\nresult: \"%s\"\n",
                     Escaped(source).c_str(), Escaped(choice.Folder).c_str(),
                     choice.ToFolder ? "chosen" : "unused", Escaped(result).c_str());
        for (const QString& other : sources)
            std::fprintf(stderr, "batch: \"%s\"\n", Escaped(other).c_str());
    };
    FUZZ_CHECK_OR(result == OutputPathFor(source, choice, batch), print);
    FUZZ_CHECK_OR(!result.isEmpty(), print);
    FUZZ_CHECK_OR(!result.contains(QStringLiteral("//")), print);
    // Nothing is written through a link.
    FUZZ_CHECK_OR(!IsLink(result), print);
    // A source is told apart by its identity on disk: one that does not
    // exist cannot be written over.
    for (const QString& other : sources) FUZZ_CHECK_OR(!IsSameFile(result, other), print);
    // The source's folder and name may be taken before or after "." and ".."
    // are resolved: "x/.." is the name ".." in x, or the working folder.
    const QString resolved = Normalised(source);
    const QString resultFolder = Normalised(FolderOf(result));
    if (choice.ToFolder) {
        FUZZ_CHECK_OR(resultFolder == Normalised(choice.Folder), print);
    } else {
        FUZZ_CHECK_OR(resultFolder == Normalised(FolderOf(Absolute(source))) ||
                          resultFolder == Normalised(FolderOf(resolved)),
                      print);
    }
    // Beside a source that exists, a result always takes the marked name.
    const int marks = !choice.ToFolder && IsSameFile(source, source) ? 1 : 0;
    FUZZ_CHECK_OR(IsNameMarked(FileNameOf(source), FileNameOf(result), marks) ||
                      IsNameMarked(FileNameOf(resolved), FileNameOf(result), marks),
                  print);
}

// A run claims its results in the order of its sources: no result is a source
// or an earlier result of the run, by identity or by normalised path.
// In a folder that does not tell case apart, names that fold alike are one.
void CheckClaims(const SaveChoice& choice, const QStringList& sources, bool caseBlind) {
    BatchSources run(sources, [caseBlind](const QString&) { return caseBlind; });
    QStringList results;
    for (const QString& source : sources) {
        const QString result = ClaimOutputPath(source, choice, run);
        const auto print = [&] {
            std::fprintf(stderr, "source: \"%s\"\nresult: \"%s\"\n", Escaped(source).c_str(),
                         Escaped(result).c_str());
            for (const QString& earlier : results)
                std::fprintf(stderr, "earlier result: \"%s\"\n", Escaped(earlier).c_str());
        };
        // A result named "", "." or ".." names a folder (a source spelled as
        // one gives it): the run cannot create it, so it needs no name of
        // its own.
        const bool namesAFolder =
            QStringList{"", ".", ".."}.contains(FileNameOf(result)) || IsFolder(result);
        FUZZ_CHECK_OR(!IsLink(result), print);
        for (const QString& earlier : results) {
            if (!namesAFolder) FUZZ_CHECK_OR(Normalised(result) != Normalised(earlier), print);
            if (!namesAFolder && caseBlind)
                FUZZ_CHECK_OR(
                    Normalised(result).toCaseFolded() != Normalised(earlier).toCaseFolded(), print);
            FUZZ_CHECK_OR(!IsSameFile(result, earlier), print);
        }
        for (const QString& other : sources) {
            FUZZ_CHECK_OR(!IsSameFile(result, other), print);
            if (!namesAFolder && caseBlind)
                FUZZ_CHECK_OR(Normalised(result).toCaseFolded() != Normalised(other).toCaseFolded(),
                              print);
        }
        FUZZ_CHECK_OR(run.Contains(result), print);
        results.push_back(result);
    }
}

}  // namespace

// Qt warns about every file name that holds a NUL character; the fuzzer makes
// many.
void IgnoreMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    qInstallMessageHandler(IgnoreMessage);
    MakeScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const bool toFolder = (data[0] & 1) != 0;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);

    QStringList lines;
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find('\n'), rest.size());
        lines.push_back(PathFromLine(rest.substr(0, end)));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    for (const QString& line : lines) {
        CheckCollapse(line, u'/');
        CheckCollapse(line, u'\\');
        CheckMarkedName(line);
    }
    if (lines.size() < 2) return 0;

    // An empty folder is refused before a run starts, and so is an empty
    // source name.
    const SaveChoice choice{toFolder && !lines.front().isEmpty(), lines.front()};
    QStringList sources = lines.mid(1, MaximumSources);
    sources.removeAll(QString());
    const BatchSources batch(sources);
    for (const QString& source : sources) CheckOutputPath(source, choice, sources, batch);
    CheckClaims(choice, sources, false);
    CheckClaims(choice, sources, true);
    return 0;
}
