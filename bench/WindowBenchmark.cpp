// How the window keeps up with large texts: the time for the preview's
// highlight to follow one slider step under either ranking, and the longest the window's event loop
// waits while a large text is previewed, while the slider moves over it and
// while it is condensed in a run.
//
//   lintavo_window_bench SMALL_TEXT LARGE_TEXT [OUTPUT_FOLDER]
//
// A 10 ms timer probes the event loop: each time it fires late, the lateness
// is how long the loop was held. Runs on the platform Qt chooses (offscreen
// without a display).

#include "StallProbe.h"
#include "mainwindow/Dialogs.h"
#include "mainwindow/Form1.h"
#include "mainwindow/Preview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Nothing to ask: the closing "Done." is noted and dismissed.
class QuietDialogs : public lintavo::Dialogs {
  public:
    void ShowMessage(const QString& text, const QString&) override { last = text; }
    void ShowErrorReport(const QString& text) override {
        std::fprintf(stderr, "report: %s\n", qPrintable(text));
    }
    QString ChooseFolder(const QString&, const QString&) override { return {}; }
    bool AskYesNo(const QString&, const QString&) override { return false; }
    QString InputBox(const QString&, const QString&, const QString&) override { return {}; }
    QStringList OpenFiles(const QString&, const QStringList&) override { return {}; }
    void OpenFolder(const QString&) override {}
    QString last;
};

template <typename Done>
void WaitFor(Done done) {
    while (!done()) QTest::qWait(5);
}

void Select(lintavo::Form1& window, int row) {
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    list->setCurrentItem(list->topLevelItem(row));
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s SMALL_TEXT LARGE_TEXT [OUTPUT_FOLDER]\n", argv[0]);
        return 2;
    }
    const QString small = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString large = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QTemporaryDir scratch;
    const QString output = argc > 3 ? QString::fromLocal8Bit(argv[3]) : scratch.path();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.filePath("settings"));

    QuietDialogs dialogs;
    lintavo::Form1 window(dialogs, scratch.path());
    window.Form_Load();
    window.resize(1200, 800);
    window.show();
    window.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(output + "/");
    window.findChild<QRadioButton*>(QStringLiteral("Option1"))->setChecked(true);
    window.AddToFileList(small);
    window.AddToFileList(large);
    auto* preview = window.findChild<lintavo::Preview*>();
    auto* box = preview->textBox();
    auto* slider = window.findChild<QSlider*>(QStringLiteral("Slider1"));

    // The small text: a slider step, from the value changing to the preview
    // repainted with the new highlight, under each ranking.
    auto* ranking = window.findChild<QComboBox*>(QStringLiteral("Combo1"));
    Select(window, 0);
    std::vector<double> steps;
    for (const int choice : {0, 1}) {
        ranking->setCurrentIndex(choice);
        WaitFor([&] { return !preview->IsLoading(); });
        QTest::qWait(100);
        steps.clear();
        for (int value = 1; value <= 99; ++value) {
            QElapsedTimer step;
            step.start();
            slider->setValue(value);
            box->viewport()->repaint();
            preview->statusLine()->repaint();
            steps.push_back(step.nsecsElapsed() / 1e6);
        }
        std::printf(
            "%s, %s: slider step to repainted highlight: median %.2f ms, worst %.2f ms "
            "(%zu steps)\n",
            qPrintable(QFileInfo(small).fileName()), qPrintable(ranking->currentText()),
            Median(steps), *std::max_element(steps.begin(), steps.end()), steps.size());
    }
    ranking->setCurrentIndex(0);

    // The large text, with the probe running.
    StallProbe probe;
    QTest::qWait(200);
    probe.TakeWorst();
    QElapsedTimer phase;
    phase.start();
    Select(window, 1);
    WaitFor([&] { return !preview->IsLoading(); });
    const double loadSeconds = phase.nsecsElapsed() / 1e9;
    QTest::qWait(500);
    std::printf("%s: preview read and parsed in %.2f s; worst event-loop stall %.1f ms\n",
                qPrintable(QFileInfo(large).fileName()), loadSeconds, probe.TakeWorst());

    steps.clear();
    for (int value = 75; value > 15; value -= 3) {
        QElapsedTimer step;
        step.start();
        slider->setValue(value);
        box->viewport()->repaint();
        steps.push_back(step.nsecsElapsed() / 1e6);
        QTest::qWait(30);
    }
    // Scrolling far into the text marks what comes into sight.
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum() / 2);
    QTest::qWait(30);
    std::printf("%s: slider steps: median %.2f ms, worst %.2f ms; worst event-loop stall %.1f ms\n",
                qPrintable(QFileInfo(large).fileName()), Median(steps),
                *std::max_element(steps.begin(), steps.end()), probe.TakeWorst());

    // A run over both files.
    slider->setValue(75);
    QTest::qWait(50);
    probe.TakeWorst();
    phase.restart();
    window.findChild<QPushButton*>(QStringLiteral("PushButton3"))->click();
    WaitFor([&] { return !window.IsRunning(); });
    std::printf("run over both: %.2f s, closing message \"%s\"; worst event-loop stall %.1f ms\n",
                phase.nsecsElapsed() / 1e9, qPrintable(dialogs.last), probe.TakeWorst());
    return 0;
}
