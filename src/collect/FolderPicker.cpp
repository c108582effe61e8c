/*
 * Asks the chooser for a folder, then strips trailing "/" characters while keeping a lone root
 * "/".
 */
#include "collect/FolderPicker.h"

namespace lintavo {

QString BrowseForFolder(FolderChooser& chooser, const QString& title, const QString& startFolder) {
    QString folder = chooser.ChooseFolder(title, startFolder);
    while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    // For example, "/data/notes//" becomes "/data/notes", "//" becomes "/", and a cancelled ""
    // stays "".
    return folder;
}

}  // namespace lintavo
