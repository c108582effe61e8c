// Shows one file in the main window's preview, as a user does by pressing it
// in the file list, and prints the program's peak resident size once the
// window has settled. Offscreen; settings and home folder are temporary.
//
//   lintavo_preview_bench FILE [SETTLE_SECONDS]
//
// Prints "peak_kb N shown_chars M seconds S widened_stall_ms T widened_peak_kb
// P": after the peak, the window is widened by 40 pixels, which lays out the
// whole text again, and the longest the event loop was held then and the peak
// after it follow. Exit status 1 when the preview never showed the text.

#include "mainwindow/Dialogs.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Preview.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Answers every question with "no" and cancels every choice: the bench only
// presses a file in the list.
class SilentDialogs : public lintavo::Dialogs {
  public:
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    void ShowMessage(const QString& text, const QString&) override { Report(text); }
    void ShowErrorReport(const QString& text) override { Report(text); }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFiles(const QString&, const QStringList&) override { return {}; }
    void OpenFolder(const QString&) override {}

  private:
    static void Report(const QString& text) {
        std::fprintf(stderr, "preview-bench: the window says: %s\n", qPrintable(text));
    }
};

// The most characters any text box of the window shows: the preview, whatever
// kind of box it is.
qint64 ShownCharacters(const QWidget& window) {
    qint64 most = 0;
    for (const auto* box : window.findChildren<QPlainTextEdit*>())
        most = std::max<qint64>(most, box->document()->characterCount());
    for (const auto* box : window.findChildren<QTextEdit*>())
        most = std::max<qint64>(most, box->document()->characterCount());
    return most;
}

void ProcessEventsFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The longest a 10 ms timer waited beyond its time while the window is
// widened by 40 pixels and for a second after.
double WidenedStallMilliseconds(QWidget& window) {
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QElapsedTimer clock;
    double worst = 0;
    qint64 last = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, (now - last) / 1e6 - 10.0);
        last = now;
    });
    ProcessEventsFor(200);
    clock.start();
    probe.start();
    window.resize(window.width() + 40, window.height());
    ProcessEventsFor(1000);
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [SETTLE_SECONDS]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home.path());
    const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int settle = argc > 2 ? std::atoi(argv[2]) : 3;

    SilentDialogs dialogs;
    lintavo::Form1 window(dialogs, home.path());
    window.Form_Load();
    window.show();
    window.AddToFileList(file);
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    if (list == nullptr || list->topLevelItemCount() == 0) {
        std::fprintf(stderr, "preview-bench: the file did not reach the list\n");
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    emit list->itemPressed(list->topLevelItem(0), 0);

    // Until the text is shown (a worker may prepare it), then a while longer
    // for whatever the window does after showing it.
    const qint64 wanted = std::min<qint64>(QFileInfo(file).size() / 4, 1000);
    while (ShownCharacters(window) < wanted && timer.elapsed() < 300000) ProcessEventsFor(20);
    const double seconds = static_cast<double>(timer.elapsed()) / 1000;
    // A large text goes in slice by slice while it is parsed on a worker: the
    // peak comes once both are done.
    const auto* preview = window.findChild<lintavo::Preview*>();
    while (preview != nullptr && preview->IsLoading() && timer.elapsed() < 300000)
        ProcessEventsFor(20);
    ProcessEventsFor(settle * 1000);

    const long peak = PeakKilobytes();
    const qint64 shown = ShownCharacters(window);
    const double stall = WidenedStallMilliseconds(window);
    std::printf(
        "peak_kb %ld shown_chars %lld seconds %.2f widened_stall_ms %.0f widened_peak_kb %ld\n",
        peak, static_cast<long long>(shown), seconds, stall, PeakKilobytes());
    return ShownCharacters(window) >= wanted ? 0 : 1;
}
