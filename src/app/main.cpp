// Lintavo, the desktop program.

#include "mainwindow/Dialogs.h"
#include "mainwindow/Form1.h"
#include "shell/StartFiles.h"
#include "textfile/FileNames.h"

#include <QApplication>

#include <cstdlib>

#include <unistd.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lintavo"));
    QApplication::setApplicationVersion(QStringLiteral(LINTAVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lintavo"));

    // The window takes these dialogs when it is built, so the dialogs can be given the window as
    // owner only afterwards.
    lintavo::QtDialogs dialogs;
    lintavo::Form1 window(dialogs, QApplication::applicationDirPath());
    dialogs.setOwner(&window);
    window.Form_Load();
    // Qt has taken its own options out of argv by now.
    char* folder = ::getcwd(nullptr, 0);
    // When getcwd fails, StartFiles gets an empty folder instead of the working one.
    for (const QString& file :
         lintavo::StartFiles(argc, argv, folder ? lintavo::DecodeFileName(folder) : QString()))
        window.AddToFileList(file);
    // getcwd with a null buffer allocates the name with malloc, and free does nothing when it is
    // null.
    std::free(folder);
    window.show();
    return QApplication::exec();
}
