#pragma once

#include "collect/FolderPicker.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace lintavo {

// Every modal exchange with the user goes through this interface, so that
// tests can drive the window headless with a fake that answers and records.
class Dialogs : public FolderChooser {
  public:
    // A message with one OK button and no icon.
    virtual void ShowMessage(const QString& text, const QString& caption) = 0;
    // The error report: warning icon, one OK button, caption "Application Error".
    virtual void ShowErrorReport(const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text, const QString& caption) = 0;
    // One line of text; "" when cancelled.
    virtual QString InputBox(const QString& prompt, const QString& title,
                             const QString& preset) = 0;
    // Existing files to open, several at once; none when cancelled. filters are
    // "Label (*.ext)" entries, the first preselected.
    virtual QStringList OpenFiles(const QString& title, const QStringList& filters) = 0;
    // Shows a folder in the desktop's file browser.
    virtual void OpenFolder(const QString& path) = 0;
};

// The dialogs of the desktop, owned by the window they belong to.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void ShowMessage(const QString& text, const QString& caption) override;
    void ShowErrorReport(const QString& text) override;
    QString ChooseFolder(const QString& title, const QString& startFolder) override;
    bool AskYesNo(const QString& text, const QString& caption) override;
    QString InputBox(const QString& prompt, const QString& title, const QString& preset) override;
    QStringList OpenFiles(const QString& title, const QStringList& filters) override;
    void OpenFolder(const QString& path) override;

  private:
    QWidget* owner_;
};

}  // namespace lintavo
