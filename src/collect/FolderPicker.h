#pragma once

#include <QString>

namespace lintavo {

// A modal chooser of one existing folder, opened at a start folder. Returns
// "" when the user cancels. The desktop program shows a dialog; tests answer
// from a script.
class FolderChooser {
  public:
    virtual ~FolderChooser() = default;
    virtual QString ChooseFolder(const QString& title, const QString& startFolder) = 0;
};

// The chosen folder as the callers expect it: the root as "/", any other
// folder without a trailing separator, "" when cancelled.
QString BrowseForFolder(FolderChooser& chooser, const QString& title, const QString& startFolder);

}  // namespace lintavo
