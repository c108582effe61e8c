#pragma once

#include <QString>
#include <QStringList>

namespace lintavo {

// The files named on the program's command line ("Open With" in a file
// manager, or `lintavo FILE...`), each as an absolute path in the bytes it
// was given, for the list to start with. workingFolder makes relative names
// absolute.
QStringList StartFiles(int argc, const char* const* argv, const QString& workingFolder);

}  // namespace lintavo
