/*
 * Drives the main window's file list through its buttons, mouse, keyboard and drag-and-drop, with
 * FakeDialogs scripting the file, folder and extension prompts. Each test opens the window, feeds
 * it paths made in the temporary folder, and checks the list through FileListEntries. The tests
 * pin down what adding, dropping, removing, clearing, swapping and previewing do, and that none of
 * them changes the list while a run is in progress. SamplesTest adds the sample files recorded
 * from the program's Samples folder at the first start.
 */
#include "mainwindow/Form1.h"

#include "WindowTest.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace lintavo {
namespace {

class FileListTest : public testing::WindowTest {
  protected:
    QTreeWidget* List() const { return window_->findChild<QTreeWidget*>("ListView1"); }
    QPushButton* Button(const char* name) const { return window_->findChild<QPushButton*>(name); }
    QStringList Entries() const { return window_->FileListEntries(); }

    // Sends a drag-enter and then a drop at the middle of the viewport, as a real drag would. The
    // enter must be accepted. A failed ASSERT here ends only this helper, not the test.
    void Drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint at = List()->viewport()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(List()->viewport(), &drop);
    }

    // The point at the middle of the given row, where a click or a drag lands on that row.
    QPoint CenterOf(int row) const {
        return List()->visualItemRect(List()->topLevelItem(row)).center();
    }
};

TEST_F(FileListTest, AddsTheFilesChosenInTheDialog) {
    Open();
    // Three answers for three clicks; the empty one stands for a cancel and adds nothing. A lone
    // chosen file keeps its doubled separator, while the two files chosen together come out with
    // it removed.
    dialogs_.fileAnswers = {{"/texts//one.txt"}, {}, {"/texts//a.txt", "/texts/b.txt"}};
    Button("PushButton1")->click();
    Button("PushButton1")->click();  // cancelled
    Button("PushButton1")->click();
    EXPECT_EQ(Entries(), QStringList({"/texts//one.txt", "/texts/a.txt", "/texts/b.txt"}));
    // Checks the dialog's title and its filters, joined by ";;" as FakeDialogs records them.
    EXPECT_EQ(
        dialogs_.fileRequests.first(),
        "Add File(s) - Hold Ctrl to select multiple files | Text Files (*.txt);;Documents (*.pdf "
        "*.docx *.odt *.epub *.html *.htm *.xhtml *.md *.markdown *.rtf);;All Files (*)");
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(FileListTest, TakesDroppedFilesAndFolders) {
    Open();
    const QString first = Write("first/b.txt");
    Write("first/~skipped.txt");
    Write("first/notes.md");
    const QString second = Write("second/c.txt");
    const QString tilde = Write("loose/~draft.doc");

    // Plain text with no URLs must be refused at drag-enter, so no drop follows.
    QMimeData plainText;
    plainText.setText("not files");
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &plainText, Qt::LeftButton,
                            Qt::NoModifier);
    QApplication::sendEvent(List()->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());

    // A dropped folder brings its files, .md as well as .txt, but not the one whose name begins
    // with ~. A file dropped by itself is taken even with a ~ name.
    Drop({Path("first"), Path("second"), tilde});
    // The order within a dropped folder is not fixed, so its two entries are sorted before
    // comparing. The second folder and the loose file follow in drop order.
    QStringList firstFolder = Entries().mid(0, 2);
    firstFolder.sort();
    EXPECT_EQ(firstFolder, QStringList({first, Path("first/notes.md")}));
    EXPECT_EQ(Entries().mid(2), QStringList({second, tilde}));
    EXPECT_FALSE(window_->IsBusy());
}

TEST_F(FileListTest, ListsAFileUnderOneSpellingHoweverItWasAdded) {
    Open();
    const QString a = Write("notes/a.txt");
    const QString b = Write("notes/b.txt");
    // a is added five times: alone, with b, dropped, in the dropped folder, and by the walk. b is
    // added three times. Every way must yield the same spelling, so counting exact strings finds
    // them all, and duplicates stay in the list.
    dialogs_.fileAnswers = {{a}, {a, b}};
    Button("PushButton1")->click();
    Button("PushButton1")->click();
    Drop({a});
    Drop({Path("notes")});
    // The extension is answered with its dot and the folder with a trailing separator, and the
    // walk still adds the same spellings.
    dialogs_.inputAnswers = {".txt"};
    dialogs_.folderAnswers = {Path("notes") + "/"};
    Button("PushButton4")->click();

    EXPECT_EQ(Entries().count(a), 5) << Entries().join(" ").toStdString();
    EXPECT_EQ(Entries().count(b), 3) << Entries().join(" ").toStdString();
    EXPECT_EQ(Entries().size(), 8);
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(FileListTest, RemovesAndClearsUnlessBusy) {
    Open();
    for (const char* name : {"a", "b", "c", "d"}) window_->AddToFileList(Write(name));
    // Delete removes the current row, here b.
    List()->setCurrentItem(List()->topLevelItem(1));
    QTest::keyClick(List(), Qt::Key_Delete);
    EXPECT_EQ(Entries(), QStringList({Path("a"), Path("c"), Path("d")}));
    // A key other than Delete leaves the list alone.
    QTest::keyClick(List(), Qt::Key_A);
    EXPECT_EQ(Entries().size(), 3);
    List()->setCurrentItem(List()->topLevelItem(2));
    // A double click removes one entry.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(0));
    EXPECT_EQ(Entries().size(), 2);

    // While a run is in progress the list holds still: no removal, clearing,
    // adding, drop or reordering.
    window_->findChild<QRadioButton*>("Option2")->click();
    // With Option2 chosen, results go beside their sources, so the run can start without a valid
    // output folder.
    Button("PushButton3")->click();
    ASSERT_TRUE(window_->IsRunning());
    const QStringList before = Entries();
    List()->setCurrentItem(List()->topLevelItem(0));
    QTest::keyClick(List(), Qt::Key_Delete);
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(0));
    Button("PushButton6")->click();
    // The handlers are called directly as well as through the disabled buttons, so each handler
    // must check for a run itself. The empty fileRequests below shows that the add dialog never
    // opened.
    dialogs_.fileAnswers = {{Write("e")}};
    window_->PushButton1_Click();
    window_->PushButton4_Click();
    window_->PushButton7_Click();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(Write("f"))});
    // A drag over the list is refused during the run, and a drop sent anyway adds nothing.
    EXPECT_FALSE(window_->ListView1_OLEDragOver(&dropped));
    window_->ListView1_OLEDragDrop(&dropped);
    // A press, move and release from row 0 to row 1 would swap those rows outside a run.
    QTest::mousePress(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(0));
    QTest::mouseMove(List()->viewport(), CenterOf(1));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(1));
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(dialogs_.fileRequests.isEmpty());
    EXPECT_TRUE(dialogs_.inputRequests.empty());
    EXPECT_TRUE(dialogs_.questions.empty());
    for (const char* name : {"PushButton1", "PushButton4", "PushButton6", "PushButton7"})
        EXPECT_FALSE(Button(name)->isEnabled()) << name;
    // When the run ends, all four buttons are enabled again.
    WaitForRunEnd();
    for (const char* name : {"PushButton1", "PushButton4", "PushButton6", "PushButton7"})
        EXPECT_TRUE(Button(name)->isEnabled()) << name;

    Button("PushButton6")->click();
    EXPECT_TRUE(Entries().isEmpty());
    QTest::keyClick(List(), Qt::Key_Delete);  // an empty list: nothing to do
    // A double click near the top-left corner of an empty list finds no row and removes nothing.
    QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(FileListTest, SwapsADraggedEntryWithTheOneUnderThePointer) {
    Open();
    // Paths need not exist to be listed: none of these is written.
    for (const char* name : {"1", "2", "3", "4", "5", "6"}) window_->AddToFileList(Path(name));
    // Dragging row 1 onto row 4 swaps only those two rows; the rows between keep their places. The
    // dragged entry becomes current at its new row.
    QTest::mousePress(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(1));
    QTest::mouseMove(List()->viewport(), CenterOf(4));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(4));
    EXPECT_EQ(Entries(),
              QStringList({Path("1"), Path("5"), Path("3"), Path("4"), Path("2"), Path("6")}));
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(4));

    // The dragged entry is forgotten when it leaves the list: a later drag
    // from an empty place moves nothing.
    QTest::keyClick(List(), Qt::Key_Delete);
    // Delete has removed the current row, "2". The press lands in the empty space below the rows,
    // so dragging from it onto row 0 must move nothing.
    QTest::mousePress(List()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(5, List()->viewport()->height() - 2));
    QTest::mouseMove(List()->viewport(), CenterOf(0));
    QTest::mouseRelease(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(0));
    EXPECT_EQ(Entries(), QStringList({Path("1"), Path("5"), Path("3"), Path("4"), Path("6")}));
}

TEST_F(FileListTest, PreviewsAClickedFileInItsEncoding) {
    Open();
    // The same text is written as UTF-16 with a byte-order mark, as UTF-8 without one, and as
    // single bytes. Each must preview as this text, so the single-byte file's bytes E9 and 80 have
    // to come out as é and €.
    const QString text = QStringLiteral("Caf\u00e9 au lait \u20ac2.");
    QByteArray wide("\xFF\xFE");
    wide.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    window_->AddToFileList(Write("wide.txt", wide));
    window_->AddToFileList(Write("plain.txt", text.toUtf8()));
    window_->AddToFileList(Write("latin.txt",
                                 "Caf\xE9 au lait \x80"
                                 "2."));
    // Never written, so its preview must fail.
    window_->AddToFileList(Path("missing.txt"));
    auto* preview = window_->findChild<QPlainTextEdit*>("RichTextBox1");
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(row));
        // The preview is awaited before each check.
        WaitForPreview();
        EXPECT_EQ(preview->toPlainText(), text) << row;
    }
    QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, CenterOf(3));
    WaitForPreview();
    // The failure is shown in the pane itself, on one line.
    EXPECT_TRUE(preview->toPlainText().startsWith("This file cannot be shown: "));
    EXPECT_EQ(preview->toPlainText().count('\n'), 0);
}

TEST_F(FileListTest, AddsEveryFileOfAFolderTreeWithTheExtension) {
    Open();
    // The extension matches without regard to case, and the walk goes into subfolders; c.doc is
    // left out.
    const QString top = Write("tree/a.TXT");
    const QString deep = Write("tree/sub/b.txt");
    Write("tree/sub/c.doc");
    dialogs_.inputAnswers = {"txt"};
    dialogs_.folderAnswers = {Path("tree") + "/"};
    Button("PushButton4")->click();
    // Files of the top folder come before those of a subfolder.
    EXPECT_EQ(Entries(), QStringList({top, deep}));
    ASSERT_EQ(dialogs_.inputRequests.size(), 1u);
    // The prompt offers txt as its preset.
    EXPECT_EQ(dialogs_.inputRequests[0].text,
              "Enter file extension to load:\r\r(* for all files, txt for all txt files, doc for "
              "all doc files, etc.) | txt");
    EXPECT_EQ(dialogs_.inputRequests[0].caption, "Lintavo");
    // Reads the same settings the window writes. The folder is kept without the trailing separator
    // it was chosen with.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "Tarnwick");
    EXPECT_EQ(store.value("Lintavo/Extension"), "txt");
    EXPECT_EQ(store.value("Lintavo/LastFolder"), Path("tree"));
    EXPECT_FALSE(window_->IsBusy());

    // Cancelled prompts change nothing; the next walk starts where the last one was.
    dialogs_.inputAnswers = {"*"};
    // The extension is answered but no folder is queued, so the folder dialog is cancelled. It
    // opened at the last folder, and the new extension is already stored.
    Button("PushButton4")->click();
    EXPECT_EQ(dialogs_.folderRequests.last(), "Please select folder: | " + Path("tree"));
    EXPECT_EQ(store.value("Lintavo/Extension"), "*");
    // This time the extension prompt itself is cancelled: the stored extension and the list stay
    // as they were.
    Button("PushButton4")->click();
    EXPECT_EQ(store.value("Lintavo/Extension"), "*");
    EXPECT_EQ(Entries().size(), 2);
}

class SamplesTest : public FileListTest {
  protected:
    // A file in ProgramFolder's Samples folder, the same folder Write("program/Samples/...")
    // fills.
    QString Sample(const char* name) const { return ProgramFolder() + "/Samples/" + name; }
};

TEST_F(SamplesTest, LoadsTheRecordedSamplesOnce) {
    Write("program/Samples/one.txt");
    Write("program/Samples/two.txt");
    Open();  // the first start records the samples
    // Changes made after the record: a new sample and a removed one.
    Write("program/Samples/later.txt");
    QFile::remove(Sample("two.txt"));
    Open();
    // Two clicks add one.txt alone. later.txt was not recorded, the removed two.txt is skipped,
    // and the second click adds nothing more. Each click still asks the question.
    Button("PushButton7")->click();
    Button("PushButton7")->click();
    EXPECT_EQ(Entries(), QStringList{Sample("one.txt")});
    ASSERT_EQ(dialogs_.questions.size(), 2u);
    EXPECT_EQ(dialogs_.questions[0].text,
              "Would you like this software to open the folder where these sample files are stored "
              "(so that you can view them before working with them)?");
    EXPECT_EQ(dialogs_.questions[0].caption, "Lintavo");
    EXPECT_TRUE(dialogs_.openedFolders.isEmpty());
    // With a yes, the Samples folder opens, named with a trailing separator.
    dialogs_.answerYes = true;
    Button("PushButton7")->click();
    EXPECT_EQ(dialogs_.openedFolders, QStringList{ProgramFolder() + "/Samples/"});
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(SamplesTest, AsksEvenWhenThereAreNoSamples) {
    // The folder exists but is empty when the first start records it.
    QDir().mkpath(ProgramFolder() + "/Samples");
    Open();
    Button("PushButton7")->click();
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(dialogs_.questions.size(), 1u);
    // An empty record is made again at the next start.
    Write("program/Samples/new.txt");
    Open();
    Button("PushButton7")->click();
    EXPECT_EQ(Entries(), QStringList{Sample("new.txt")});
}

}  // namespace
}  // namespace lintavo
