// Lintavo, the desktop program.

#include "mainwindow/Dialogs.h"
#include "mainwindow/Form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lintavo"));
    QApplication::setApplicationVersion(QStringLiteral(LINTAVO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("lintavo"));

    lintavo::QtDialogs dialogs;
    lintavo::Form1 window(dialogs, QApplication::applicationDirPath());
    dialogs.setOwner(&window);
    window.Form_Load();
    window.show();
    return QApplication::exec();
}
