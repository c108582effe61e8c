#pragma once

#include <QChar>
#include <QString>

namespace lintavo {

inline constexpr QChar PathSeparator = u'/';

// The characters after the last separator; the whole path when it has none.
QString FileNameOf(const QString& p);
// The characters up to and including the last separator; "" when there is none.
QString FolderOf(const QString& p);
// Everything before the last "."; the path itself when the dot is its first
// character or it has none.
QString PathWithoutExtension(const QString& p);
// The characters after the last "."; "" when there is none.
QString ExtensionOf(const QString& p);

// Collapses doubled separators in one pass from the left (three become two,
// four become two). A leading run of separators becomes one "/" (the root),
// or exactly two backslashes, as a network share's name is written.
QString CollapseBackslashes(const QString& path, QChar separator = PathSeparator);

// True when the path names an existing folder; every failure gives false.
bool IsFolder(const QString& path);

}  // namespace lintavo
