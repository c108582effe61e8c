// The window's batch run against lintavo-cli on one thread, on the same
// files in the same run, and the longest the window's event loop waited
// meanwhile.
//
//   lintavo_batch_bench LINTAVO_CLI [FILES [FOLDER]]
//
// Writes FILES (default 20,000) texts of about 2 KB into FOLDER (default a
// temporary folder; existing files of the right names are kept), times
// `LINTAVO_CLI -q -j 1 -k 75 -o OUT` over them, then the window's run with the
// same share and another output folder, and once more stopped a tenth of the
// way. A 10 ms timer probes the event loop during the runs and the Stop: each
// time it fires late, the lateness is how long the loop was held; an idle
// second before the runs shows what the machine's other work alone costs.
// Runs on the platform Qt chooses (offscreen without a display).

#include "StallProbe.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Form1.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

class QuietDialogs : public lintavo::Dialogs {
  public:
    void ShowMessage(const QString& text, const QString&) override { last = text; }
    void ShowErrorReport(const QString& text) override {
        ++reports;
        if (reports <= 3) std::fprintf(stderr, "report: %s\n", qPrintable(text));
    }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFiles(const QString&, const QStringList&) override { return {}; }
    void OpenFolder(const QString&) override {}
    QString last;
    int reports = 0;
};

// A text of about 2 KB made of sentences from a small vocabulary, different
// for every seed, so that no two files condense alike.
QByteArray MadeUpText(unsigned seed) {
    static const char* const words[] = {
        "river",  "lantern", "harbour", "copper", "meadow", "signal", "winter", "engine",
        "garden", "ledger",  "window",  "thread", "market", "valley", "orchard", "bridge",
        "quiet",  "early",   "steady",  "bright", "narrow", "hollow", "gentle", "distant",
        "keeps",  "follows", "carries", "finds",  "leaves", "builds", "turns",  "opens"};
    constexpr unsigned wordCount = sizeof(words) / sizeof(words[0]);
    unsigned state = seed * 2654435761u + 12345u;
    const auto next = [&] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % wordCount;
    };
    QByteArray text;
    while (text.size() < 2000) {
        const unsigned length = 6 + next() % 10;
        for (unsigned w = 0; w < length; ++w) {
            QByteArray word(words[next()]);
            if (w == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
            text += word;
            text += w + 1 < length ? " " : ". ";
        }
        if (next() % 5 == 0) text += "\n\n";
    }
    text += '\n';
    return text;
}

QStringList MakeFiles(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/t%2.txt").arg(folder).arg(i, 5, 10, QChar(u'0'));
        paths << path;
        if (QFile::exists(path)) continue;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(MadeUpText(i)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
    }
    return paths;
}

double TimeCli(const QString& cli, const QStringList& files, const QString& output) {
    QDir().mkpath(output);
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    process.start(cli, QStringList{"-q", "-j", "1", "-k", "75", "-o", output} + files);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "lintavo-cli failed: %s\n", qPrintable(process.errorString()));
        std::exit(1);
    }
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LINTAVO_CLI [FILES [FOLDER]]\n", argv[0]);
        return 2;
    }
    const QString cli = QString::fromLocal8Bit(argv[1]);
    const int count = argc > 2 ? std::atoi(argv[2]) : 20000;
    QTemporaryDir scratch;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : scratch.filePath("in");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));
    const QStringList files = MakeFiles(folder, count);

    const double cliSeconds = TimeCli(cli, files, scratch.filePath("cli"));

    QuietDialogs dialogs;
    lintavo::Form1 window(dialogs, scratch.path());
    window.Form_Load();
    window.resize(1200, 800);
    window.show();
    const QString output = scratch.filePath("window");
    QDir().mkpath(output);
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(output + "/");
    window.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
    window.findChild<QSlider*>(QStringLiteral("Slider1"))->setValue(75);
    for (const QString& file : files) window.AddToFileList(file);
    QTest::qWait(200);

    // The machine's own stalls, for comparison: the window idle for a second.
    StallProbe probe;
    QTest::qWait(1000);
    const double idleStall = probe.TakeWorst();
    probe.TakeWorstBusy();
    QPushButton* start = window.findChild<QPushButton*>(QStringLiteral("PushButton3"));
    QElapsedTimer clock;
    clock.start();
    start->click();
    const double startMs = clock.nsecsElapsed() / 1e6;
    while (window.IsRunning()) QTest::qWait(5);
    const double windowSeconds = clock.nsecsElapsed() / 1e9;
    const double stall = probe.TakeWorst();
    const double busy = probe.TakeWorstBusy();
    const QString closing = dialogs.last;

    // Again, stopped a tenth of the way: the cells of every file not reached
    // are marked.
    start->click();
    auto* bar = window.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    while (window.IsRunning() && bar->value() < 10) QTest::qWait(5);
    probe.TakeWorst();
    probe.TakeWorstBusy();
    window.findChild<QPushButton*>(QStringLiteral("StopButton"))->click();
    while (window.IsRunning()) QTest::qWait(5);
    QTest::qWait(50);
    const double stopStall = probe.TakeWorst();
    const double stopBusy = probe.TakeWorstBusy();

    std::printf("%d files of about 2 KB: lintavo-cli -j 1 %.2f s, window %.2f s, ratio %.2f "
                "(target <= 1.5); worst event-loop stall %.1f ms during the run (the start "
                "button's click %.1f ms), %.1f ms on Stop (target <= 50), %.1f ms in an idle "
                "second before; of it the window's own work at most %.1f ms during the run, "
                "%.1f ms on Stop; closing messages \"%s\", \"%s\"\n",
                count, cliSeconds, windowSeconds, windowSeconds / cliSeconds, stall, startMs,
                stopStall, idleStall, busy, stopBusy, qPrintable(closing),
                qPrintable(dialogs.last));
    return windowSeconds <= 1.5 * cliSeconds && std::max(stall, stopStall) <= 50 ? 0 : 1;
}
