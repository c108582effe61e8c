#pragma once

#include "collect/FolderPicker.h"

#include <QString>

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
};

// The dialogs of the desktop, owned by the window they belong to.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}
    void setOwner(QWidget* owner) { owner_ = owner; }

    void ShowMessage(const QString& text, const QString& caption) override;
    void ShowErrorReport(const QString& text) override;
    QString ChooseFolder(const QString& title, const QString& startFolder) override;

  private:
    QWidget* owner_;
};

}  // namespace lintavo
