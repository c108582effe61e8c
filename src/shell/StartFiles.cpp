/*
 * Turns the command-line arguments into a list of paths.
 */
#include "shell/StartFiles.h"

#include "textfile/FileNames.h"

namespace lintavo {

QStringList StartFiles(int argc, const char* const* argv, const QString& workingFolder) {
    QStringList files;
    // Starts at 1 because argv[0] names the program. Arguments that decode to empty are skipped.
    for (int index = 1; index < argc; ++index) {
        const QString name = DecodeFileName(argv[index]);
        if (name.isEmpty()) continue;
        if (name.startsWith(u'/') || workingFolder.isEmpty()) {
            files << name;
        } else {
            // Adds one slash between the folder and a relative name, unless the folder already
            // ends with one.
            files << (workingFolder.endsWith(u'/') ? workingFolder : workingFolder + u'/') + name;
        }
    }
    return files;
}

}  // namespace lintavo
