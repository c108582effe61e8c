#include "mainwindow/BatchRun.h"

#include "QtPrinters.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lintavo {
namespace {

class BatchRunTest : public testing::TempFolderTest {};

// A text that takes the engine far longer than a stop may wait.
QByteArray LongText() {
    QByteArray sentence("The harbour keeps its lanterns lit while the river carries the boats. ");
    QByteArray text;
    text.reserve(8 << 20);
    for (int i = 0; text.size() < (8 << 20); ++i) {
        text += sentence;
        text += QByteArray::number(i);
        text += i % 20 == 0 ? ".\n\n" : ". ";
    }
    return text;
}

TEST_F(BatchRunTest, StopGivesUpAFileThatTakesLongAndWritesNothingOfIt) {
    const QString huge = Write("huge.txt", LongText());
    const QString small = Write("small.txt", "Apple apple berry. Cherry.");
    testing::RecordingReporter reporter;
    QStringList events;
    QElapsedTimer clock;
    {
        BatchRun run(reporter, nullptr, 0);
        QObject::connect(&run, &BatchRun::fileDone,
                         [&](int position, const OneFileResult&, const QStringList&) {
                             events << QString("done %1").arg(position);
                         });
        QObject::connect(&run, &BatchRun::finished, [&] { events << "finished"; });
        QObject::connect(&run, &BatchRun::stopped, [&](int done, int count) {
            events << QString("stopped %1 of %2").arg(done).arg(count);
        });
        run.Start({huge, small}, 75, SaveChoice{});
        // At once: a fast machine condenses the long text in a few tens of
        // milliseconds. Should the worker not have taken it up yet, the run
        // ends the same way, before it.
        clock.start();
        run.Stop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !run.IsRunning(); }, 5000));
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(events, QStringList{"stopped 0 of 2"});
    }  // waits for the worker to let the text go
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"huge.txt", "small.txt"}));
    EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace lintavo
