#include "mainwindow/BatchRun.h"

#include "QtPrinters.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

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

// However fast the machine, the worker holds the long text until Stop has
// given it up, so that it is in hand when the grace ends; the engine is then
// called off and the worker soon free.
TEST_F(BatchRunTest, StopGivesUpAFileThatTakesLongAndWritesNothingOfIt) {
    const QString huge = Write("huge.txt", LongText());
    const QString small = Write("small.txt", "Apple apple berry. Cherry.");
    testing::RecordingReporter reporter;
    QStringList events;
    BatchRun run(reporter, nullptr, 0);
    QObject::connect(&run, &BatchRun::fileDone,
                     [&](int position, const OneFileResult&, const QStringList&) {
                         events << QString("done %1").arg(position);
                     });
    QObject::connect(&run, &BatchRun::finished, [&] { events << "finished"; });
    QObject::connect(&run, &BatchRun::stopped, [&](int done, int count) {
        events << QString("stopped %1 of %2").arg(done).arg(count);
    });
    std::atomic<bool> hold = true;
    std::atomic<int> inHand = 0;
    std::atomic<bool> givenUp = false;
    run.SetInHandHook([&](int position, std::stop_token giveUp) {
        inHand = position;
        if (!hold.exchange(false)) return;
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, giveUp, std::chrono::seconds(10), [] { return false; });
        givenUp = giveUp.stop_requested();
    });

    run.Start({huge, small}, 75, SaveChoice{});
    ASSERT_TRUE(QTest::qWaitFor([&] { return inHand == 1; }, 5000));
    QElapsedTimer clock;
    clock.start();
    run.Stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run.IsRunning(); }, 5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(events, QStringList{"stopped 0 of 2"});

    // The next run waits for no more than the reading of the long text.
    events.clear();
    inHand = 0;
    run.Start({small}, 75, SaveChoice{});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run.IsRunning(); }, 5000));
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_TRUE(givenUp);
    EXPECT_EQ(inHand, 1);
    EXPECT_EQ(events, QStringList({"done 1", "finished"}));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"huge.txt", "small.txt", "small_Summarized.txt"}));
    EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace lintavo
