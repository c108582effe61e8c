#include "batch/Paths.h"

#include <QFileInfo>

namespace lintavo {

QString FileNameOf(const QString& p) {
    return p.mid(p.lastIndexOf(PathSeparator) + 1);
}

QString FolderOf(const QString& p) {
    return p.left(p.lastIndexOf(PathSeparator) + 1);
}

QString PathWithoutExtension(const QString& p) {
    const qsizetype dot = p.lastIndexOf(u'.');
    return dot > 0 ? p.left(dot) : p;
}

QString ExtensionOf(const QString& p) {
    const qsizetype dot = p.lastIndexOf(u'.');
    return dot < 0 ? QString() : p.mid(dot + 1);
}

namespace {

QString CollapsePairs(QStringView path, QChar separator) {
    QString out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        out += path[i];
        if (path[i] == separator && i + 1 < path.size() && path[i + 1] == separator) ++i;
    }
    return out;
}

}  // namespace

QString CollapseBackslashes(const QString& path, QChar separator) {
    if (!path.startsWith(separator)) return CollapsePairs(path, separator);
    qsizetype k = 1;
    while (k < path.size() && path[k] == separator) ++k;
    // A leading "\\" names a network share; a leading run of "/" is the root
    // and nothing else, so it is written as the system writes it.
    const QString lead = separator == u'\\' ? QString(2, separator) : QString(separator);
    return lead + CollapsePairs(QStringView(path).mid(k), separator);
}

bool IsFolder(const QString& path) {
    try {
        return !path.isEmpty() && QFileInfo(path).isDir();
    } catch (...) {
        return false;
    }
}

}  // namespace lintavo
