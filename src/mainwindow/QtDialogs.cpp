/*
 * Carries out the program's dialog calls with Qt's standard message boxes, folder and file pickers
 * and text input dialog, all parented to owner_ and run modally, so each call returns only once
 * the user has answered. Texts shown in a label first pass through Shown, which turns CR LF and
 * lone CR line breaks into LF. OpenFolder instead hands the folder to the desktop as a local file
 * URL, so the system's file manager shows it.
 */
#include "mainwindow/Dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace lintavo {

namespace {

// The program's texts break lines with CR LF or a lone CR; a label wants LF.
QString Shown(const QString& text) {
    // The copy leaves the caller's text unchanged. CR LF must be replaced before lone CR: the
    // other order would turn "a\r\nb" into "a\n\nb", an extra blank line.
    return QString(text)
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n');
}

}  // namespace

void QtDialogs::ShowMessage(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, Shown(text), QMessageBox::Ok, owner_);
    box.exec();
}

void QtDialogs::ShowErrorReport(const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Application Error"), Shown(text),
                    QMessageBox::Ok, owner_);
    box.exec();
}

QString QtDialogs::ChooseFolder(const QString& title, const QString& startFolder) {
    return QFileDialog::getExistingDirectory(owner_, title, startFolder, QFileDialog::ShowDirsOnly);
}

bool QtDialogs::AskYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, Shown(text), QMessageBox::Yes | QMessageBox::No,
                    owner_);
    // Only the Yes button gives true; No, or closing the box with Escape, gives false.
    return box.exec() == QMessageBox::Yes;
}

QString QtDialogs::InputBox(const QString& prompt, const QString& title, const QString& preset) {
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(owner_, title, Shown(prompt), QLineEdit::Normal, preset, &accepted);
    // A cancelled dialog returns an empty string, the same as an accepted empty answer, so callers
    // cannot tell the two apart.
    return accepted ? answer : QString();
}

QStringList QtDialogs::OpenFiles(const QString& title, const QStringList& filters) {
    // The first filter starts selected; with no filters, value(0) gives an empty string and none
    // is preselected.
    QString selected = filters.value(0);
    return QFileDialog::getOpenFileNames(owner_, title, QString(),
                                         filters.join(QStringLiteral(";;")), &selected);
}

void QtDialogs::OpenFolder(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace lintavo
