#include "collect/AddFolder.h"

#include "batch/Paths.h"
#include "collect/NameOrder.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace lintavo {

namespace {

// A hidden regular file that nobody marked otherwise: a program's scratch or
// settings file rather than a text someone wants condensed.
constexpr int PlainHiddenFile = HiddenAttribute | ArchiveAttribute;
// Folders the system keeps to itself; only these exact values are passed over.
constexpr int SystemFolder = DirectoryAttribute | HiddenAttribute | SystemAttribute;
constexpr int SystemFolderLink = SystemFolder | ReparsePointAttribute;

// The next code point of UTF-8 text at position i, which moves past it; -1 for
// bytes that are not well-formed UTF-8 (overlong forms and surrogates included).
long NextCodePoint(std::string_view bytes, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // Lead byte pattern, its payload bits, the sequence's length and the
    // smallest code point that needs that length.
    struct Form {
        unsigned char mask, pattern, payload;
        std::size_t length;
        long smallest;
    };
    static constexpr Form forms[] = {
        {0xE0, 0xC0, 0x1F, 2, 0x80}, {0xF0, 0xE0, 0x0F, 3, 0x800}, {0xF8, 0xF0, 0x07, 4, 0x10000}};
    const auto form = std::find_if(std::begin(forms), std::end(forms),
                                   [&](const Form& f) { return (lead & f.mask) == f.pattern; });
    if (form == std::end(forms)) return -1;
    const std::size_t length = form->length;
    long codePoint = lead & form->payload;
    if (bytes.size() - i < length) return -1;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(bytes[i + k]);
        if ((next & 0xC0) != 0x80) return -1;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    if (codePoint < form->smallest || codePoint > 0x10FFFF) return -1;
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return -1;
    i += length;
    return codePoint;
}

bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (NextCodePoint(bytes, i) < 0) return false;
    }
    return true;
}

QByteArray BytesOf(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

// Calls visit(name, type) for every entry of a folder but "." and "..", with the
// name's raw bytes: decoding first would turn undecodable names into ones that
// cannot be opened again. Returns 0 when the listing ran to its end, otherwise
// the error that ended it.
template <typename Visit>
int ReadEntries(const QByteArray& folder, Visit&& visit) {
    const DirHandle dir(::opendir(folder.constData()));
    if (!dir) return errno;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (entry == nullptr) return errno;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        visit(name, entry->d_type);
    }
}

using FolderId = std::pair<dev_t, ino_t>;

// The identity of the folder a path leads to, links followed; none when the
// path does not lead to a folder.
std::optional<FolderId> FolderIdOf(const QByteArray& path) {
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return FolderId{status.st_dev, status.st_ino};
}

bool IsRootFolder(const QString& folder) {
    return !folder.isEmpty() &&
           std::all_of(folder.cbegin(), folder.cend(), [](QChar c) { return c == PathSeparator; });
}

bool IsWalkable(const QString& folder) {
    if (IsRootFolder(folder)) return true;
    const int attributes = AttributesOf(folder);
    return attributes != SystemFolder && attributes != SystemFolderLink;
}

bool ReachesPathLimit(const QString& path) {
    return QFile::encodeName(path).size() >= PATH_MAX;
}

// The dropped-folder walk has no numbered steps: a failing step is passed over
// just as with a trap, only without a report.
template <typename Step>
void RunStep(Trap* trap, int line, Step&& action) {
    if (trap != nullptr) {
        trap->step(line, std::forward<Step>(action));
        return;
    }
    try {
        std::forward<Step>(action)();
    } catch (...) {
    }
}

template <typename Test>
bool RunTest(Trap* trap, int line, Test&& condition) {
    if (trap != nullptr) return trap->test(line, std::forward<Test>(condition));
    try {
        return static_cast<bool>(std::forward<Test>(condition)());
    } catch (...) {
        return true;
    }
}

// How listing the subfolders of one folder ended.
enum class Listing { Complete, Gone, Failed };

// One walk over a tree. It remembers every real folder it has taken, across all
// levels, because a symbolic link can make a folder its own descendant and the
// walk must end all the same.
class FolderWalk {
  public:
    explicit FolderWalk(FolderWalkHost& host)
        : host_(host), trap_(host.Reporter(), FolderWalkOrigin) {}

    void Collect(QStringList& folders, bool recurse);

  private:
    Listing ListSubfolders(const QString& folder, QStringList& found);

    FolderWalkHost& host_;
    Trap trap_;
    std::set<FolderId> taken_;
};

void FolderWalk::Collect(QStringList& folders, bool recurse) {
    QStringList found;
    // Folders that vanish or refuse us are taken out of the set as we go; the
    // copy keeps the remaining entries where the loop expects them.
    const QStringList given = folders;
    for (const QString& folder : given) {
        if (trap_.test(108, [&] { return !IsFolder(folder); })) continue;
        if (trap_.test(110, [&] { return ReachesPathLimit(folder); })) continue;
        trap_.step(112, [&] {
            if (const auto id = FolderIdOf(QFile::encodeName(folder))) taken_.insert(*id);
        });
        trap_.step(114, [&] { host_.YieldToEventLoop(); });
        if (!trap_.test(116, [&] { return IsWalkable(folder); })) continue;
        // Its files cannot be collected either, so the folder leaves the set.
        if (ListSubfolders(folder, found) == Listing::Gone) folders.removeOne(folder);
    }
    if (recurse && !found.isEmpty()) trap_.step(150, [&] { Collect(found, true); });
    for (const QString& folder : std::as_const(found)) {
        if (!trap_.test(154, [&] { return IsFolder(folder); })) continue;
        trap_.step(156, [&] { host_.YieldToEventLoop(); });
        if (trap_.test(158, [&] { return IsWalkable(folder); })) {
            trap_.step(160, [&] { folders.append(folder); });
        }
    }
}

// Failures here end the folder's listing without a report: a tree is full of
// folders we may not read, and a message for each would bury the user.
Listing FolderWalk::ListSubfolders(const QString& folder, QStringList& found) {
    try {
        const QByteArray parent = QFile::encodeName(folder);
        QStringList names;
        const int error = ReadEntries(parent, [&](std::string_view name, unsigned char type) {
            if (type != DT_DIR && type != DT_LNK && type != DT_UNKNOWN) return;
            if (name.size() >= PATH_MAX || HasUnsafeCharacters(name)) return;
            names.append(QFile::decodeName(BytesOf(name)));
        });
        // Taken in name order, so that of two links to one folder the walk
        // keeps the same one every time.
        SortInNameOrder(names);
        for (const QString& name : std::as_const(names)) {
            const std::optional<FolderId> id = FolderIdOf(parent + QFile::encodeName(name));
            if (!id) continue;
            host_.YieldToEventLoop();
            if (!taken_.insert(*id).second) continue;
            found.append(folder + name + PathSeparator);
        }
        if (error == 0) return Listing::Complete;
        const bool gone = error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR;
        return gone ? Listing::Gone : Listing::Failed;
    } catch (...) {
        return Listing::Failed;
    }
}

}  // namespace

bool IsExistingFile(const QString& path) {
    try {
        const QByteArray bytes = QFile::encodeName(path);
        if (bytes.isEmpty() || bytes.contains('\0')) return false;
        struct stat status {};
        return ::stat(bytes.constData(), &status) == 0 && S_ISREG(status.st_mode);
    } catch (...) {
        return false;
    }
}

bool HasUnsafeCharacters(std::string_view nameBytes) {
    for (std::size_t i = 0; i < nameBytes.size();) {
        const long codePoint = NextCodePoint(nameBytes, i);
        if (codePoint < 32 || codePoint == '?' || (codePoint >= 127 && codePoint <= 159)) {
            return true;
        }
    }
    return false;
}

int AttributesOf(const QString& path) {
    try {
        QString entry = path;
        // "name/" would make lstat follow a link, and then we could not see it.
        while (entry.size() > 1 && entry.endsWith(PathSeparator)) entry.chop(1);
        const QByteArray bytes = QFile::encodeName(entry);
        if (bytes.isEmpty() || bytes.contains('\0')) return -1;
        struct stat status {};
        if (::lstat(bytes.constData(), &status) != 0) return -1;
        int attributes = 0;
        if (S_ISLNK(status.st_mode)) {
            attributes |= ReparsePointAttribute;
            if (::stat(bytes.constData(), &status) != 0) status.st_mode = 0;
        }
        if (S_ISDIR(status.st_mode)) attributes |= DirectoryAttribute;
        if (S_ISREG(status.st_mode)) attributes |= ArchiveAttribute;
        if (entry.mid(entry.lastIndexOf(PathSeparator) + 1).startsWith(u'.')) {
            attributes |= HiddenAttribute;
        }
        if (::access(bytes.constData(), W_OK) != 0) attributes |= ReadOnlyAttribute;
        return attributes;
    } catch (...) {
        return -1;
    }
}

bool MatchesFilePattern(const QString& name, const QString& pattern) {
    if (pattern == u"*.*") return true;
    // Code points, so that "?" stands for a whole character beyond the BMP.
    const QList<uint> text = name.toCaseFolded().toUcs4();
    const QList<uint> wildcards = pattern.toCaseFolded().toUcs4();
    qsizetype t = 0;
    qsizetype w = 0;
    qsizetype lastStar = -1;
    qsizetype starMatchEnd = 0;
    while (t < text.size()) {
        if (w < wildcards.size() && wildcards[w] == '*') {
            lastStar = w++;
            starMatchEnd = t;
        } else if (w < wildcards.size() && (wildcards[w] == '?' || wildcards[w] == text[t])) {
            ++t;
            ++w;
        } else if (lastStar >= 0) {
            // Let the last "*" swallow one more character and try again from there.
            w = lastStar + 1;
            t = ++starMatchEnd;
        } else {
            return false;
        }
    }
    while (w < wildcards.size() && wildcards[w] == '*') ++w;
    return w == wildcards.size();
}

QString PatternForExtension(const QString& extension) {
    QStringView bare(extension);
    // People write an extension the way they would write its pattern.
    if (bare.startsWith(u"*.")) {
        bare = bare.mid(2);
    } else if (bare.startsWith(u'.')) {
        bare = bare.mid(1);
    }
    return QStringLiteral("*.") + bare.toString();
}

QStringList ListFiles(const QString& folder, const QString& pattern) {
    QString prefix = folder;
    if (!prefix.endsWith(PathSeparator)) prefix += PathSeparator;
    QStringList names;
    // A folder we cannot list, or not to its end, simply has fewer files.
    ReadEntries(QFile::encodeName(prefix), [&](std::string_view bytes, unsigned char type) {
        if (type == DT_DIR || !IsValidUtf8(bytes)) return;
        const QString name = QFile::decodeName(BytesOf(bytes));
        if (MatchesFilePattern(name, pattern) && IsExistingFile(prefix + name)) names.append(name);
    });
    SortInNameOrder(names);
    return names;
}

void GetSubDirectories2016(QStringList& folders, bool recurse, FolderWalkHost& host) {
    FolderWalk(host).Collect(folders, recurse);
}

void AddFolderTree(const QString& folder, const QString& pattern, FolderWalkHost& host,
                   Trap* trap) {
    QStringList folders;
    RunStep(trap, 116, [&] { folders = QStringList{folder + PathSeparator}; });
    RunStep(trap, 118, [&] { GetSubDirectories2016(folders, true, host); });
    for (const QString& entry : std::as_const(folders)) {
        QString f;
        QStringList names;
        RunStep(trap, 122, [&] { f = entry.chopped(1); });
        RunStep(trap, 124, [&] { names = ListFiles(f, pattern); });
        for (const QString& name : std::as_const(names)) {
            if (RunTest(trap, 128, [&] { return name.startsWith(u'~'); })) continue;
            QString path;
            RunStep(trap, 130, [&] { path = f + PathSeparator + name; });
            if (RunTest(trap, 132, [&] {
                    return IsExistingFile(path) && AttributesOf(path) != PlainHiddenFile;
                })) {
                RunStep(trap, 132, [&] { host.AddToFileList(CollapseBackslashes(path)); });
            }
        }
    }
}

}  // namespace lintavo
