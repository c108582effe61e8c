#pragma once

#include "engine/ErrorReporter.h"

#include <QString>
#include <QStringList>

#include <string_view>

namespace lintavo {

// The origin that the folder walk's own error reports carry.
inline constexpr char FolderWalkOrigin[] =
    "in KestrinTitle2021/08/31.AddFolder.GetSubDirectories2016 ";

// What the walk needs from the window: appending to the file list, letting the
// event loop run, reporting errors. The walk yields often, so other handlers of
// the window may run in the middle of it.
class FolderWalkHost {
  public:
    virtual ~FolderWalkHost() = default;
    virtual void AddToFileList(const QString& path) = 0;
    virtual void YieldToEventLoop() = 0;
    virtual ErrorReporter& Reporter() = 0;
};

// Attribute bits in the values that AttributesOf gives. The rules of the walk
// compare whole values, so the values keep the meaning they have elsewhere.
inline constexpr int ReadOnlyAttribute = 1;
inline constexpr int HiddenAttribute = 2;
inline constexpr int SystemAttribute = 4;
inline constexpr int DirectoryAttribute = 16;
inline constexpr int ArchiveAttribute = 32;
inline constexpr int ReparsePointAttribute = 1024;

// True only for an existing regular file, after following symbolic links. A
// pipe, socket or device is never a file here: reading one could block a run
// for good. Every failure gives false.
bool IsExistingFile(const QString& path);

// True when a folder name must not be walked into: its bytes (as the file
// system gives them) are not UTF-8, or it holds a control character (below 32,
// or 127 to 159) or a "?".
bool HasUnsafeCharacters(std::string_view nameBytes);

// The entry's attribute value: directory 16, archive 32 for a regular file,
// hidden 2 for a name that starts with ".", read-only 1 when this user may not
// write it, reparse point 1024 for a symbolic link; -1 when it cannot be read.
int AttributesOf(const QString& path);

// Whether a file name matches a pattern of "*" (any run) and "?" (one
// character), regardless of letter case; "*.*" matches every name, with or
// without a dot. Every other character stands for itself.
bool MatchesFilePattern(const QString& name, const QString& pattern);

// The file pattern for an extension as the user typed it: "txt", ".txt" and
// "*.txt" all give "*.txt"; "*" gives "*.*", every file.
QString PatternForExtension(const QString& extension);

// The names of one folder's files (hidden ones included, folders and special
// files excluded) that match the pattern, in the order a file manager shows
// them (SortInNameOrder). A folder that cannot be listed gives none.
QStringList ListFiles(const QString& folder, const QString& pattern);

// Appends to the set, level by level, every qualifying descendant of its
// entries (all ending in "/"): first all children, in the order of their
// parents and each parent's in name order, then all grandchildren, and so on. An entry that cannot be listed
// for lack of permission, or that vanished, is taken out of the set. Each real
// folder is taken at most once, so a loop of symbolic links ends. Failures are
// reported with FolderWalkOrigin through the host's reporter.
void GetSubDirectories2016(QStringList& folders, bool recurse, FolderWalkHost& host);

// Appends every qualifying file of the folder's tree to the host's file list:
// the folder's own files first, then those of its subfolders level by level,
// each folder's in name order (SortInNameOrder). Names that start with "~" and
// files whose attribute value is exactly 34 are left out.
// trap: numbers the steps 116 to 134 of "Add All File(s) In Folder" and
// reports their failures; nullptr for a dropped folder, whose failing steps
// are passed over without a report of their own.
void AddFolderTree(const QString& folder, const QString& pattern, FolderWalkHost& host,
                   Trap* trap = nullptr);

}  // namespace lintavo
