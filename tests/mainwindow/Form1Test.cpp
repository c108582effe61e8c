/*
 * Tests the main window end to end: its settings kept in the store, the output folder choice, and
 * batch runs over real files in the temporary folder, with FakeDialogs recording every message and
 * error report. A run starts from PushButton3 and works on a worker while the window's thread
 * stays free; WaitForRunEnd waits for its end. With Option1, results go into the folder in Text1
 * under the source's name; otherwise they go beside the source as name_Summarized.txt, in the
 * source's encoding. The stop and close tests use BatchRun's in-hand hook to hold the worker at a
 * chosen file, so the window acts in the middle of a run on any machine.
 */
#include "batch/OneFileJob.h"
#include "mainwindow/BatchRun.h"
#include "mainwindow/Form1.h"
#include "mainwindow/RunDisplay.h"

#include "RecordingReporter.h"
#include "WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace lintavo {
namespace {

// The place an error report names for a run's failures; each report carries it, followed by the
// line.
constexpr char RunOrigin[] = "in Quorvane2021/08/31.Form1.PushButton3_Click ";
// Seven words in three paragraphs; the last has a double space and a line break inside its
// sentence.
constexpr char Text[] = "Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";
// At 70% of 7 words, at most 4.9 may stay. The result keeps the three-word last sentence, with its
// inner spacing made single spaces, under the two count lines.
constexpr char ResultAt70[] =
    "Started with 7 words\r\nCondensed to 3 words\r\n\r\nApple berry berry.";

// A byte-order mark FF FE, then each Latin-1 character as one UTF-16 unit in the machine's byte
// order.
QByteArray Utf16(const QByteArray& latin) {
    const QString text = QString::fromLatin1(latin);
    return QByteArray("\xFF\xFE") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

class Form1Test : public testing::WindowTest {};

// Stored reads a key the window wrote; the defaults are written back at the first start.
TEST_F(Form1Test, StartsWithTheDefaultsOnAnEmptyStore) {
    Open();
    EXPECT_EQ(window_->windowTitle(), "Lintavo");
    EXPECT_EQ(window_->applicationTitle(), "Lintavo");
    EXPECT_EQ(Find<QSlider>("Slider1")->value(), 75);
    EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Maximum Percentage Of Text To Keep: 75%");
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Desktop() + "/");
    EXPECT_TRUE(Find<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_TRUE(Find<QWidget>("Frame5")->isEnabled());
    EXPECT_EQ(Find<QTreeWidget>("ListView1")->headerItem()->text(0), "Text File(s)");
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->format(), "Progress Bar");
    EXPECT_EQ(Find<QPushButton>("PushButton3")->text(), "Start Summarizing");
    EXPECT_EQ(Stored("Option1"), "True");
    EXPECT_EQ(Stored("Option2"), "False");
    EXPECT_EQ(Stored("Text1"), Desktop() + "/");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
    EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(Form1Test, RestoresWhatTheUserChose) {
    QDir().mkpath(Path("results"));
    Open();
    // Each change is stored as it is made, with booleans stored as True and False.
    Find<QSlider>("Slider1")->setValue(40);
    EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Maximum Percentage Of Text To Keep: 40%");
    Find<QLineEdit>("Text1")->setText(Path("results") + "/");
    Find<QRadioButton>("Option2")->click();
    EXPECT_FALSE(Find<QWidget>("Frame5")->isEnabled());
    EXPECT_EQ(Stored("Slider1"), "40");
    EXPECT_EQ(Stored("Option1"), "False");
    EXPECT_EQ(Stored("Option2"), "True");

    // Opening again starts the window anew from the store.
    Open();
    EXPECT_EQ(Find<QSlider>("Slider1")->value(), 40);
    EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Maximum Percentage Of Text To Keep: 40%");
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Path("results") + "/");
    EXPECT_TRUE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(Find<QWidget>("Frame5")->isEnabled());
    // With Option2 restored, the browse button is disabled too.
    EXPECT_FALSE(Find<QPushButton>("PushButton9")->isEnabled());

    // A folder that has gone gives way to the desktop at the next start.
    Store("Text1", Path("gone") + "/");
    // Store puts a value straight into the settings before the start.
    Open();
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), Desktop() + "/");
}

// The ranking is chosen beside the share, kept under "Ranking", and used by
// the run; a value the store should not hold leaves word frequency.
TEST_F(Form1Test, ChoosesSentencesByTheRankingTheUserChose) {
    const QString harbour =
        "Harbour Walls\n\nWinter storms damaged the harbour walls. Engineers inspected the "
        "damaged harbour walls on Monday. The council will repair the harbour walls before "
        "spring. A bakery on the square sells bread. Repairs to harbour walls cost the council "
        "dearly.";
    Open();
    auto* choice = Find<QComboBox>("Combo1");
    EXPECT_EQ(Find<QLabel>("Label2")->text(), "Choose sentences by:");
    ASSERT_EQ(choice->count(), 2);
    EXPECT_EQ(choice->itemText(0), "word frequency");
    EXPECT_EQ(choice->itemText(1), "centrality");
    EXPECT_EQ(choice->currentText(), "word frequency");

    choice->setCurrentIndex(1);
    // The stored name differs from the shown one: Centrality, capitalised.
    EXPECT_EQ(Stored("Ranking"), "Centrality");
    Find<QSlider>("Slider1")->setValue(50);
    window_->AddToFileList(Write("in/a.txt", harbour.toUtf8()));
    // Option1 is the default, so the result goes into the desktop folder under the source's name.
    RunBatch();
    testing::RecordingReporter reporter;
    // The same condensing done directly with centrality gives the expected file.
    const std::u16string expected = CondenseText(harbour.toStdU16String(), 50, reporter,
                                                 SentenceRules::Natural, Ranking::Centrality);
    EXPECT_EQ(Read(Desktop() + "/a.txt"), QString::fromStdU16String(expected).toUtf8());
    // Without the ranking the result differs, so a matching file shows the chosen ranking was
    // used.
    EXPECT_NE(expected, CondenseText(harbour.toStdU16String(), 50, reporter));

    Open();
    EXPECT_EQ(Find<QComboBox>("Combo1")->currentText(), "centrality");
    // An unknown stored ranking falls back to word frequency.
    Store("Ranking", "Best");
    Open();
    EXPECT_EQ(Find<QComboBox>("Combo1")->currentText(), "word frequency");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(Form1Test, SavesIntoTheHomeFolderWhereThereIsNoDesktopFolder) {
    // With no desktop folder, both the box and the store take dir_'s path.
    QDir(Desktop()).removeRecursively();
    Open();
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), dir_.path() + "/");
    EXPECT_EQ(Stored("Text1"), dir_.path() + "/");
    Find<QSlider>("Slider1")->setValue(70);
    window_->AddToFileList(Write("in/a.txt", Text));
    RunBatch();
    // The result lands directly in that folder.
    EXPECT_EQ(Read(Path("a.txt")), ResultAt70);
    EXPECT_EQ(Messages(), QStringList{"Done."});

    // A folder that has gone gives way to the home folder at the next start.
    Store("Text1", Path("gone") + "/");
    Open();
    EXPECT_EQ(Find<QLineEdit>("Text1")->text(), dir_.path() + "/");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(Form1Test, ReportsABadStoredValueAndGoesOnLoading) {
    // A slider value that is not a number; the options stored beside it must still load.
    Store("Slider1", "plenty");
    Store("Option2", "True");
    Store("Option1", "False");
    Open();
    // One report, naming the form's loading and its line; the slider keeps 75.
    ASSERT_EQ(dialogs_.errorReports.size(), 1);
    EXPECT_TRUE(dialogs_.errorReports[0].contains(
        "\r\nin Quorvane2021/08/31.Form1.Form_Load at line 134\r\r"))
        << dialogs_.errorReports[0].toStdString();
    EXPECT_EQ(Find<QSlider>("Slider1")->value(), 75);
    EXPECT_EQ(Find<QGroupBox>("Frame1")->title(), "Maximum Percentage Of Text To Keep: 75%");
    EXPECT_TRUE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Find<QWidget>("Frame5")->isEnabled());
}

TEST_F(Form1Test, BrowsesForTheOutputFolder) {
    Open();
    auto* box = Find<QLineEdit>("Text1");
    const QString before = box->text();
    // Three answers: a cancel, a folder, and the root.
    dialogs_.folderAnswers = {"", Path("chosen"), "/"};

    Find<QPushButton>("PushButton9")->click();  // cancelled
    EXPECT_EQ(box->text(), before);
    // A cancel stores nothing.
    EXPECT_FALSE(Stored("LastFolderDot").isValid());

    Find<QPushButton>("PushButton9")->click();
    EXPECT_EQ(box->text(), Path("chosen") + "/");
    // The last folder is kept without the separator that the box gets.
    EXPECT_EQ(Stored("LastFolderDot"), Path("chosen"));
    EXPECT_EQ(Stored("Text1"), Path("chosen") + "/");

    Find<QPushButton>("PushButton9")->click();  // the root keeps its one separator
    EXPECT_EQ(box->text(), "/");
    // Each dialog starts at the last folder chosen. After the cancelled first click, the second
    // click starts from nothing as well.
    EXPECT_EQ(dialogs_.folderRequests,
              QStringList({"Please select folder: | ", "Please select folder: | ",
                           "Please select folder: | " + Path("chosen")}));
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(Form1Test, RunsTheBatchOverFilesOfEveryEncoding) {
    Open();
    // Option2 writes each result beside its source.
    Find<QRadioButton>("Option2")->click();
    Find<QSlider>("Slider1")->setValue(70);
    // The same text as UTF-16 with a mark, UTF-8 with a mark, and Latin-1 ending in é. Each result
    // must keep its source's encoding and mark.
    const QString wide = Write("in/wide.txt", Utf16(Text));
    const QString marked = Write("in/marked.txt", QByteArray("\xEF\xBB\xBF") + Text);
    const QString latin = Write("in/latin.txt", QByteArray(Text).chopped(1) + "\xE9.");
    for (const QString& path : {wide, marked, latin}) window_->AddToFileList(path);

    RunBatch();

    EXPECT_EQ(Read(Path("in/wide_Summarized.txt")), Utf16(ResultAt70));
    EXPECT_EQ(Read(Path("in/marked_Summarized.txt")), QByteArray("\xEF\xBB\xBF") + ResultAt70);
    EXPECT_EQ(Read(Path("in/latin_Summarized.txt")), QByteArray(ResultAt70).chopped(1) + "\xE9.");
    // The source is left as it was.
    EXPECT_EQ(Read(wide), Utf16(Text));
    // The pane shows the last file's result, with CR LF turned into LF.
    EXPECT_EQ(
        Find<QPlainTextEdit>("RichTextBox2")->toPlainText(),
        QString::fromLatin1(QByteArray(ResultAt70).chopped(1) + "\xE9.").replace("\r\n", "\n"));
    // After the run, the bar, the cursor and the busy state are back at rest, and one "Done." is
    // shown.
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 0);
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->format(), "Progress Bar");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window_->IsBusy());
    ASSERT_EQ(dialogs_.messages.size(), 1u);
    EXPECT_EQ(dialogs_.messages[0].text, "Done.");
    EXPECT_EQ(dialogs_.messages[0].caption, "Lintavo");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(Form1Test, WritesIntoTheChosenFolder) {
    QDir().mkpath(Path("out"));
    Open();
    // A missing trailing separator is supplied. The result keeps the source's name, with no
    // suffix.
    Find<QLineEdit>("Text1")->setText(Path("out"));  // typed without a trailing separator
    Find<QSlider>("Slider1")->setValue(70);
    window_->AddToFileList(Write("in/a.txt", Text));
    RunBatch();
    EXPECT_EQ(Read(Path("out/a.txt")), ResultAt70);
    EXPECT_EQ(Messages(), QStringList{"Done."});
}

TEST_F(Form1Test, SaysWhyARunCannotStart) {
    Open();
    // An empty list gives the first message.
    RunBatch();
    Find<QLineEdit>("Text1")->setText(Path("missing"));
    window_->AddToFileList(Write("a.txt", Text));
    RunBatch();
    // A path to a plain file counts as a missing folder.
    Find<QLineEdit>("Text1")->setText(Write("not-a-folder", "x"));
    RunBatch();
    EXPECT_EQ(Messages(), QStringList({"No files added.",
                                       "Folder does not exist. Please select another folder.",
                                       "Folder does not exist. Please select another folder."}));
    for (const auto& message : dialogs_.messages) EXPECT_EQ(message.caption, "Lintavo");
    EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->format(), "Progress Bar");
    // No refused run wrote anything.
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
    // The second option does not look at the folder box.
    Find<QRadioButton>("Option2")->click();
    RunBatch();
    EXPECT_EQ(Messages().last(), "Done.");
    EXPECT_TRUE(QFile::exists(Path("a_Summarized.txt")));
}

TEST_F(Form1Test, WritesBesideTheSourceWhenNeitherOptionIsStored) {
    // With neither option checked, results go beside the source, and the missing folder in the box
    // does not stop the run.
    Store("Option1", "False");
    Store("Option2", "False");
    Open();
    Find<QLineEdit>("Text1")->setText(Path("missing"));  // no folder in the box at all
    EXPECT_FALSE(QFileInfo(Find<QLineEdit>("Text1")->text()).isDir());
    EXPECT_FALSE(Find<QRadioButton>("Option1")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("Option2")->isChecked());
    EXPECT_FALSE(Find<QWidget>("Frame5")->isEnabled());
    Find<QSlider>("Slider1")->setValue(70);
    window_->AddToFileList(Write("a.txt", Text));
    RunBatch();
    EXPECT_EQ(Read(Path("a_Summarized.txt")), ResultAt70);
    EXPECT_EQ(Messages(), QStringList{"Done."});
}

TEST_F(Form1Test, ReportsFailedFilesAndFinishesTheRun) {
    // A folder takes b's result path, so writing that result fails.
    QDir().mkpath(Path("out/b.txt"));  // a folder where b's result should go
    Open();
    Find<QLineEdit>("Text1")->setText(Path("out") + "/");
    window_->AddToFileList(Path("missing.txt"));
    window_->AddToFileList(Write("b.txt", Text));
    window_->AddToFileList(Write("c.txt", Text));
    RunBatch();

    // Each failed file gives a report that starts with its path. The missing source and the
    // unwritable result name different lines, 140 and 154. c is still written, and the run ends
    // with one "Done.".
    ASSERT_EQ(dialogs_.errorReports.size(), 2);
    EXPECT_TRUE(dialogs_.errorReports[0].startsWith(Path("missing.txt") + ": "));
    EXPECT_TRUE(dialogs_.errorReports[0].contains(QString("\r\n") + RunOrigin + "at line 140\r\r"));
    EXPECT_TRUE(dialogs_.errorReports[0].endsWith(
        "Please email screenshot of this message to support@lintavo.example"));
    EXPECT_TRUE(dialogs_.errorReports[1].startsWith(Path("out/b.txt") + ": "));
    EXPECT_TRUE(dialogs_.errorReports[1].contains(QString("\r\n") + RunOrigin + "at line 154\r\r"));
    EXPECT_FALSE(QFile::exists(Path("out/missing.txt")));
    EXPECT_EQ(Read(Path("out/c.txt")).left(20), "Started with 7 words");
    EXPECT_EQ(Messages(), QStringList{"Done."});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(Form1Test, IgnoresASecondClickDuringARun) {
    Open();
    Find<QRadioButton>("Option2")->click();
    window_->AddToFileList(Write("a.txt", Text));
    window_->AddToFileList(Write("b.txt", Text));
    auto* progress = Find<QProgressBar>("ProgressBar1");
    // The click returns while the worker takes the first file.
    Find<QPushButton>("PushButton3")->click();
    // The run works on the first file while the window's thread is free.
    EXPECT_TRUE(window_->IsRunning());
    EXPECT_EQ(progress->format(), "Processing: a.txt");
    // One of two files gives 50.
    EXPECT_EQ(progress->value(), 50);  // the first of two files
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Ignored: only one "Done." follows, and both results exist.
    Find<QPushButton>("PushButton3")->click();
    WaitForRunEnd();
    EXPECT_EQ(Messages(), QStringList{"Done."});
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
    EXPECT_TRUE(QFile::exists(Path("a_Summarized.txt")));
    EXPECT_TRUE(QFile::exists(Path("b_Summarized.txt")));
}

TEST_F(Form1Test, ShowsAFileNameWithPercentSignsAsGiven) {
    Open();
    Find<QRadioButton>("Option2")->click();
    auto* progress = Find<QProgressBar>("ProgressBar1");
    // QProgressBar replaces %p, %v and %m in its format, so each name must still read as given in
    // text().
    for (const char* name : {"100%p.txt", "%v of %m.txt", "50%.txt"}) {
        window_->AddToFileList(Write(name, Text));
        Find<QPushButton>("PushButton3")->click();
        EXPECT_EQ(progress->text(), QString("Processing: ") + name);
        WaitForRunEnd();
        // Clears the list so each run has only the one new file.
        Find<QPushButton>("PushButton6")->click();
    }
}

TEST_F(Form1Test, ShowsEachFilesOutcomeInTheResultColumn) {
    QDir().mkpath(Path("out/b.txt"));  // a folder where b's result should go
    Open();
    Find<QLineEdit>("Text1")->setText(Path("out") + "/");
    Find<QSlider>("Slider1")->setValue(70);
    window_->AddToFileList(Write("a.txt", Text));
    window_->AddToFileList(Path("missing.txt"));
    window_->AddToFileList(Write("b.txt", Text));
    auto* list = Find<QTreeWidget>("ListView1");
    // Column 1 holds each file's outcome.
    EXPECT_EQ(list->headerItem()->text(1), "Result");
    RunBatch();
    // Added after the run, so it has no outcome yet.
    window_->AddToFileList(Write("later.txt", Text));
    // a gives its word counts and the missing file its system error text. b gives a "Not saved:"
    // line because a folder takes its result path.
    EXPECT_EQ(list->topLevelItem(0)->text(1), "3 of 7 words");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "No such file or directory");
    EXPECT_TRUE(list->topLevelItem(2)->text(1).startsWith("Not saved: "))
        << list->topLevelItem(2)->text(1).toStdString();
    EXPECT_EQ(list->topLevelItem(3)->text(1), "");
    EXPECT_EQ(dialogs_.errorReports.size(), 2);

    // A new run starts with a clean column.
    list->setCurrentItem(list->topLevelItem(1));
    // Removes the missing file. With the obstacle gone, every row, later.txt included, ends with
    // the same counts.
    QTest::keyClick(list, Qt::Key_Delete);
    QDir(Path("out/b.txt")).removeRecursively();
    RunBatch();
    for (int row = 0; row < 3; ++row) EXPECT_EQ(list->topLevelItem(row)->text(1), "3 of 7 words");
}

TEST(OutcomeText, GroupsThousands) {
    // Written with a result gives the counts grouped by thousands. A result that was not written
    // gives "Not saved:" and the reason. No result gives the reason alone.
    OneFileResult done;
    done.Result = Condensed{};
    done.Result->SourceWords = 1074;
    done.Result->SummaryWords = 262;
    done.Written = true;
    EXPECT_EQ(OutcomeText(done, {}), "262 of 1,074 words");
    done.Written = false;
    EXPECT_EQ(OutcomeText(done, {"Read-only file system"}), "Not saved: Read-only file system");
    done.Result.reset();
    EXPECT_EQ(OutcomeText(done, {"Permission denied"}), "Permission denied");
}

// With results beside their sources, a file that gives no saved result must
// not leave the previous file's result in the pane, where it reads as its own.
TEST_F(Form1Test, ClearsTheResultsPaneWhenAFileGivesNoSavedResult) {
    // One file that cannot be read and one whose result path is taken by a folder; each follows
    // good.txt in the list.
    struct Case {
        const char* failing;
        const char* obstacle;  // a folder where its result would go
    };
    for (const Case& c :
         {Case{"missing.txt", nullptr}, Case{"blocked.txt", "blocked_Summarized.txt"}}) {
        // The window is opened again for each case, and errorReports is cleared at the end, so the
        // count is per case.
        Open();
        Find<QRadioButton>("Option2")->click();
        window_->AddToFileList(Write("good.txt", Text));
        if (c.obstacle != nullptr) {
            Write(c.failing, Text);
            QDir().mkpath(Path(c.obstacle));
        }
        window_->AddToFileList(Path(c.failing));
        RunBatch();
        EXPECT_EQ(Find<QPlainTextEdit>("RichTextBox2")->toPlainText(), "") << c.failing;
        EXPECT_EQ(dialogs_.errorReports.size(), 1) << c.failing;
        dialogs_.errorReports.clear();
    }
}

TEST_F(Form1Test, ClosingDuringARunWritesNothingMore) {
    Open();
    Find<QRadioButton>("Option2")->click();
    Find<QSlider>("Slider1")->setValue(70);
    // Far more files than can be done before the hold, so the run is still going when the window
    // closes.
    constexpr int Count = 300;
    for (int i = 0; i < Count; ++i)
        window_->AddToFileList(Write(QString("in/%1.txt").arg(i, 3, 10, QChar('0')), Text));
    // The worker lingers over the tenth file, long enough for the results
    // before it to be named, and is held at the eleventh until the run is
    // given up: the window closes in the middle of the run on any machine.
    constexpr int Named = 10;
    std::atomic<int> inHand = 0;
    // Positions count from 1, so the held position 11 is 010.txt. The hold waits on the stop
    // token, so it ends as soon as the run is given up, or after ten seconds.
    window_->findChild<BatchRun*>()->SetInHandHook([&](int position, std::stop_token giveUp) {
        inHand = position;
        if (position == Named) QThread::msleep(300);
        if (position != Named + 1) return;
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        never.wait_for(lock, giveUp, std::chrono::seconds(10), [] { return false; });
    });
    Find<QPushButton>("PushButton3")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return inHand == Named + 1; }, 5000));
    // Closing and destroying the window gives up the run, which releases the hold.
    window_->close();
    window_.reset();  // the file in hand is written whole or not at all, no other starts
    // The results are listed once the window is gone and again 100 ms later; no result may appear
    // in between.
    QStringList results = QDir(Path("in")).entryList({"*_Summarized.txt"}, QDir::Files);
    QTest::qWait(100);
    EXPECT_EQ(QDir(Path("in")).entryList({"*_Summarized.txt"}, QDir::Files), results);
    // Exactly the ten files handed over before the hold have results; the eleventh, the held one,
    // has none.
    EXPECT_EQ(results.size(), Named);
    // The files done are the first of the list, each result whole.
    for (int i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i], QString("%1_Summarized.txt").arg(i, 3, 10, QChar('0')));
        EXPECT_EQ(Read(Path("in/" + results[i])), ResultAt70) << results[i].toStdString();
    }
    // Only sources and results: no partial or hidden file is left behind.
    EXPECT_EQ(QDir(Path("in")).entryList(QDir::Files | QDir::Hidden).size(),
              Count + results.size());
    // Closing shows no message and leaves no wait cursor.
    EXPECT_TRUE(dialogs_.messages.empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Stop, by its button or by Escape, while a run works through many small
// files: the run ends after the file in hand, the files it did not reach keep
// their older results and say why they have no new one.
TEST_F(Form1Test, StopEndsTheRunAfterTheFileInHand) {
    // Each pass opens a fresh window and uses its own folder, so the two passes' files do not mix.
    for (const bool byEscape : {false, true}) {
        Open();
        Find<QRadioButton>("Option2")->click();
        Find<QSlider>("Slider1")->setValue(70);
        const QString folder = byEscape ? "escape" : "button";
        constexpr int Count = 400;
        for (int i = 0; i < Count; ++i) {
            window_->AddToFileList(
                Write(QString("%1/%2.txt").arg(folder).arg(i, 3, 10, QChar('0')), Text));
        }
        // A result already exists for the last file. Since the count done must stay below 400,
        // this result must be left untouched.
        const QString older = Write(folder + "/399_Summarized.txt", "an older result");
        window_->activateWindow();  // Escape goes to the active window
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        // Stop is disabled until a run starts.
        auto* stop = Find<QPushButton>("StopButton");
        EXPECT_EQ(stop->text(), "Stop");
        EXPECT_FALSE(stop->isEnabled());

        Find<QPushButton>("PushButton3")->click();
        ASSERT_TRUE(window_->IsRunning());
        EXPECT_TRUE(stop->isEnabled());
        QElapsedTimer pressed;
        pressed.start();
        if (byEscape) {
            QTest::keyClick(window_.get(), Qt::Key_Escape);
        } else {
            stop->click();
        }
        WaitForRunEnd();
        // The stop must end the run within a second.
        EXPECT_LT(pressed.elapsed(), 1000);

        ASSERT_EQ(dialogs_.messages.size(), 1u);
        // The message gives how many files were done.
        const QRegularExpressionMatch said =
            QRegularExpression("^Stopped after (\\d+) of 400 files\\.$")
                .match(dialogs_.messages[0].text);
        ASSERT_TRUE(said.hasMatch()) << dialogs_.messages[0].text.toStdString();
        const int done = said.captured(1).toInt();
        EXPECT_LT(done, Count);
        auto* list = Find<QTreeWidget>("ListView1");
        for (int i = 0; i < Count; ++i) {
            const QString result =
                Path(QString("%1/%2_Summarized.txt").arg(folder).arg(i, 3, 10, QChar('0')));
            // The first done files have whole results and counts; every later file is marked
            // stopped and has no new result.
            if (i < done) {
                EXPECT_EQ(Read(result), ResultAt70) << i;
                EXPECT_EQ(list->topLevelItem(i)->text(1), "3 of 7 words") << i;
            } else {
                EXPECT_EQ(list->topLevelItem(i)->text(1), "Not processed: stopped") << i;
                if (result != older) {
                    EXPECT_FALSE(QFile::exists(result)) << i;
                }
            }
        }
        EXPECT_EQ(Read(older), "an older result");
        // Nothing half written, under any name.
        EXPECT_EQ(QDir(Path(folder)).entryList(QDir::Files | QDir::Hidden).size(),
                  Count + done + 1);
        // After a stop, the bar, Stop, Clear and the cursor return to rest, as after a finish.
        EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->value(), 0);
        EXPECT_EQ(Find<QProgressBar>("ProgressBar1")->format(), "Progress Bar");
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("PushButton6")->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(dialogs_.errorReports.isEmpty());
        // Cleared so the next pass counts only its own message.
        dialogs_.messages.clear();
    }
}

TEST_F(Form1Test, StopAfterTheLastFileSaysDoneAndEscapeOutsideARunDoesNothing) {
    Open();
    Find<QRadioButton>("Option2")->click();
    window_->AddToFileList(Write("a.txt", Text));
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    // Escape with no run in progress starts nothing and shows nothing.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_FALSE(window_->IsRunning());
    RunBatch();
    // Escape after the run has ended changes nothing: only "Done." is shown.
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    EXPECT_EQ(Messages(), QStringList{"Done."});
}

TEST(StoppedMessage, GroupsThousands) {
    // Both counts are grouped by thousands; a stop before any file says 0.
    EXPECT_EQ(RunDisplay::StoppedMessage(1234, 20000), "Stopped after 1,234 of 20,000 files.");
    EXPECT_EQ(RunDisplay::StoppedMessage(0, 3), "Stopped after 0 of 3 files.");
}

// A cursor file of 2 × 2 pixels whose hot spot is (1, 0).
QByteArray CursorFile() {
    // Built with two little-endian helpers: u16 appends the low byte first, and u32 writes its low
    // half first.
    QByteArray bytes;
    const auto u16 = [&](int v) { bytes.append(char(v & 0xFF)).append(char(v >> 8 & 0xFF)); };
    const auto u32 = [&](int v) {
        u16(v & 0xFFFF);
        u16(v >> 16 & 0xFFFF);
    };
    u16(0);
    u16(2);
    u16(1);  // a cursor file with one image
    bytes.append(char(2)).append(char(2)).append(char(0)).append(char(0));
    u16(1);
    u16(0);  // hot spot
    u32(40 + 16 + 8);
    u32(22);  // image size and offset
    u32(40);
    u32(2);
    u32(4);
    u16(1);
    u16(32);
    u32(0);
    u32(16);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    for (int i = 0; i < 4; ++i) u32(int(0xFF2B6CB0));  // 32-bit pixels
    for (int i = 0; i < 2; ++i) u32(0);                // mask rows
    return bytes;
}

TEST_F(Form1Test, UsesTheFilesBesideTheProgram) {
    Open();
    // With no files beside the program, the buttons keep the arrow cursor and the window has no
    // style sheet.
    EXPECT_EQ(Find<QPushButton>("PushButton3")->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(window_->styleSheet().isEmpty());

    // A cursor file and a style sheet placed in the program folder are picked up at the next
    // start.
    Write("program/HAND-M.CUR", CursorFile());
    Write("program/x/o.cjs", "QPushButton { font-weight: bold; }");
    Open();
    // Each of these six buttons takes the cursor from the file, hot spot included.
    for (const char* name : {"PushButton1", "PushButton3", "PushButton4", "PushButton6",
                             "PushButton7", "PushButton9"}) {
        const QCursor pointer = Find<QPushButton>(name)->cursor();
        EXPECT_EQ(pointer.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(pointer.hotSpot(), QPoint(1, 0)) << name;
    }
    // The style sheet is applied exactly as the file holds it.
    EXPECT_EQ(window_->styleSheet(), "QPushButton { font-weight: bold; }");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
    EXPECT_TRUE(dialogs_.messages.empty());
}

}  // namespace
}  // namespace lintavo
