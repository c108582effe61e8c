#include "mainwindow/Preview.h"
#include "mainwindow/TextFeeder.h"

#include "engine/Summarizer.h"

#include "RecordingReporter.h"
#include "WindowTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace lintavo {
namespace {

// Short lines, so that the whole text is in sight and every kept sentence is
// marked; CR LF breaks, which the box holds as one position each.
constexpr char Harbour[] =
    "Harbour walls crumble slowly. The harbour council met again.\r\n\r\n"
    "Storm damage closed the harbour road. Funding for harbour repairs remains uncertain.\r\n\r\n"
    "The council promised harbour funding soon. Fishermen waited.\r\n\r\n"
    "Storm season starts early. Breakwater funding matters most to the harbour council.";

using Marks = std::vector<std::pair<int, int>>;

class PreviewTest : public testing::WindowTest {
  protected:
    QTreeWidget* List() const { return Find<QTreeWidget>("ListView1"); }
    QPlainTextEdit* Box() const { return Find<QPlainTextEdit>("RichTextBox1"); }
    QLabel* Line() const { return Find<QLabel>("PreviewStatus"); }
    QSlider* Slider() const { return Find<QSlider>("Slider1"); }

    void Click(int row) const {
        const QPoint at = List()->visualItemRect(List()->topLevelItem(row)).center();
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The stretches of the box's text that are marked.
    Marks Marked() const {
        Marks marks;
        for (const auto& mark : Box()->extraSelections())
            marks.emplace_back(mark.cursor.selectionStart(), mark.cursor.selectionEnd());
        return marks;
    }

    // What a fresh engine keeps of the text at the share, counted as the box
    // counts (CR LF as one position), and the line that should say so.
    static std::pair<Marks, QString> Expected(const QString& text, int percent,
                                              Ranking ranking = Ranking::Frequency) {
        testing::RecordingReporter reporter;
        Summarizer engine(reporter, SentenceRules::Natural, ranking);
        engine.Summarize(text.toStdU16String(), percent / 100.0);
        Marks marks;
        const auto position = [&](int offset) {
            return offset - static_cast<int>(text.left(offset).count("\r\n"));
        };
        for (const TextRange& range : engine.keptSentences())
            marks.emplace_back(position(range.Begin), position(range.End));
        QStringList words;
        for (const auto& word : engine.keyWords(5)) words << QString::fromStdU16String(word);
        const int kept = engine.TotalRealWordsInSummary;
        const int all = engine.TotalRealWordsInSource;
        // Every text here is written in English.
        EXPECT_EQ(engine.language(), Language::English);
        return {marks, QString("Keeps %1 of %2 words (%3 %) \u00b7 English \u00b7 key words: %4")
                           .arg(kept)
                           .arg(all)
                           .arg(qRound(100.0 * kept / all))
                           .arg(words.join(", "))};
    }
};

TEST_F(PreviewTest, MarksWhatTheShareKeepsAndFollowsTheSlider) {
    Open();
    window_->AddToFileList(Write("harbour.txt", Harbour));
    Click(0);
    WaitForPreview();
    const QString text = QString::fromLatin1(Harbour);
    EXPECT_EQ(Box()->toPlainText(), QString(text).replace("\r\n", "\n"));
    ASSERT_NE(Expected(text, 30).first, Expected(text, 80).first);  // the shares differ

    // Every change is shown at once, without waiting for anything.
    for (int percent : {30, 80, 1, 55}) {
        Slider()->setValue(percent);
        const auto [marks, line] = Expected(text, percent);
        EXPECT_EQ(Marked(), marks) << percent;
        EXPECT_EQ(Line()->text(), line) << percent;
    }
    QTest::keyClick(Slider(), Qt::Key_PageUp);
    EXPECT_EQ(Slider()->value(), 60);
    EXPECT_EQ(Marked(), Expected(text, 60).first);
    EXPECT_EQ(Line()->text(), Expected(text, 60).second);

    // The tint is the theme's, and not the page itself.
    ASSERT_FALSE(Box()->extraSelections().isEmpty());
    const QColor tint = Box()->extraSelections().front().format.background().color();
    EXPECT_NE(tint, Box()->palette().color(QPalette::Base));
}

// A document shows its words, not its markup, marked as its text would be.
TEST_F(PreviewTest, ShowsADocumentsWordsAndMarksThem) {
    Open();
    QString html = "<html><head><title>Harbour</title><style>p { margin: 0 }</style></head><body>";
    const QStringList paragraphs = QString::fromLatin1(Harbour).split("\r\n\r\n");
    for (const QString& paragraph : paragraphs) html += "<p>" + paragraph + "</p>";
    window_->AddToFileList(Write("harbour.html", (html + "</body></html>").toUtf8()));
    Click(0);
    WaitForPreview();
    const QString text = paragraphs.join("\n\n");
    EXPECT_EQ(Box()->toPlainText(), text);
    Slider()->setValue(30);
    EXPECT_EQ(Marked(), Expected(text, 30).first);
    EXPECT_EQ(Line()->text(), Expected(text, 30).second);
}

// Another ranking reads the file again; the marks, the line and the slider
// then follow it.
TEST_F(PreviewTest, FollowsTheRanking) {
    Open();
    window_->AddToFileList(Write("harbour.txt", Harbour));
    Click(0);
    WaitForPreview();
    const QString text = QString::fromLatin1(Harbour);
    Find<QComboBox>("Combo1")->setCurrentIndex(1);
    WaitForPreview();
    ASSERT_NE(Expected(text, 40, Ranking::Centrality).first, Expected(text, 40).first);
    for (int percent : {75, 40, 20}) {
        Slider()->setValue(percent);
        const auto [marks, line] = Expected(text, percent, Ranking::Centrality);
        EXPECT_EQ(Marked(), marks) << percent;
        EXPECT_EQ(Line()->text(), line) << percent;
    }
    Find<QComboBox>("Combo1")->setCurrentIndex(0);
    WaitForPreview();
    EXPECT_EQ(Marked(), Expected(text, 20).first);
    EXPECT_EQ(Line()->text(), Expected(text, 20).second);
}

TEST_F(PreviewTest, SaysWhatTheShareGives) {
    EXPECT_EQ(Preview::StatusText(262, 1074, "English",
                                  {"harbour", "breakwater", "council", "storm", "funding"}),
              "Keeps 262 of 1,074 words (24 %) \u00b7 English \u00b7 key words: harbour, "
              "breakwater, council, storm, funding");
    EXPECT_EQ(Preview::StatusText(1234567, 2469134, "", {"alpha"}),
              "Keeps 1,234,567 of 2,469,134 words (50 %) \u00b7 key words: alpha");
    EXPECT_EQ(Preview::StatusText(306, 1075, "German", {}),
              "Keeps 306 of 1,075 words (28 %) \u00b7 German");
    EXPECT_EQ(Preview::StatusText(0, 0, "", {}), "Keeps 0 of 0 words (0 %)");
}

TEST_F(PreviewTest, NamesTheLanguageOfTheText) {
    Open();
    window_->AddToFileList(Write(
        "german.txt",
        "Die Stadt hat beschlossen, die alte Hafenmauer wieder aufzubauen. Der Rat stimmte mit "
        "großer Mehrheit dafür, und die Arbeiten sollen im Frühjahr beginnen. Die Fischer sind "
        "froh, denn die Mauer schützt ihre Boote vor den Stürmen des Winters."));
    window_->AddToFileList(Write("short.txt", "Small text here."));
    Click(0);
    WaitForPreview();
    EXPECT_TRUE(Line()->text().contains(" \u00b7 German \u00b7 key words: "))
        << Line()->text().toStdString();
    List()->setCurrentItem(List()->topLevelItem(1));
    WaitForPreview();
    // Too short to tell: no language is named.
    EXPECT_EQ(Line()->text(), "Keeps 0 of 3 words (0 %) \u00b7 key words: small");
}

TEST_F(PreviewTest, FollowsTheCurrentEntryByKeyboard) {
    Open();
    for (const char* name : {"one", "two", "three"})
        window_->AddToFileList(Write(QString(name) + ".txt", QByteArray("Text ") + name + "."));
    Click(0);
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Text one.");
    List()->setFocus();
    QTest::keyClick(List(), Qt::Key_Down);
    QTest::keyClick(List(), Qt::Key_Down);
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Text three.");
    QTest::keyClick(List(), Qt::Key_Up);
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Text two.");
    EXPECT_TRUE(Line()->text().startsWith("Keeps 2 of 2 words (100 %)"))
        << Line()->text().toStdString();
}

TEST_F(PreviewTest, ShowsNoFileThatLeftTheList) {
    Open();
    window_->AddToFileList(Write("kept.txt", "Kept text."));
    window_->AddToFileList(Write("gone.txt", "Gone text."));
    Click(1);
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Gone text.");
    QTest::keyClick(List(), Qt::Key_Delete);
    WaitForPreview();
    EXPECT_NE(Box()->toPlainText(), "Gone text.");
    EXPECT_FALSE(Line()->text().contains("gone")) << Line()->text().toStdString();

    Click(0);
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Kept text.");
    Find<QPushButton>("PushButton6")->click();
    EXPECT_EQ(Box()->toPlainText(), "");
    EXPECT_EQ(Line()->text(), "");
    EXPECT_TRUE(Box()->extraSelections().isEmpty());
}

TEST_F(PreviewTest, ShowsOnlyTheLatestRequest) {
    Open();
    // Large enough that its parse ends well after the small file's.
    QByteArray large;
    while (large.size() < 4'000'000) large += QByteArray(Harbour) + "\r\n\r\n";
    window_->AddToFileList(Write("large.txt", large));
    window_->AddToFileList(Write("small.txt", "Small text here."));
    Click(0);
    EXPECT_TRUE(ThePreview()->IsLoading());
    EXPECT_EQ(Line()->text(), "Reading large.txt ...");
    EXPECT_EQ(Box()->placeholderText(), "Loading ...");
    List()->setCurrentItem(List()->topLevelItem(1));
    WaitForPreview();
    EXPECT_EQ(Box()->toPlainText(), "Small text here.");
    // The large file's work ends later and must change nothing.
    QTest::qWait(3000);
    EXPECT_EQ(Box()->toPlainText(), "Small text here.");
    EXPECT_TRUE(Line()->text().contains(" of 3 words (")) << Line()->text().toStdString();
}

// A text of several pieces, with a CR LF pair astride the first boundary: it
// is shown whole, with one position for each pair, and marked as the whole
// engine model keeps it at both of its ends, one line to a block and, above
// the count of lines where that changes, several.
TEST_F(PreviewTest, ShowsAndMarksATextOfManyPiecesWhole) {
    QByteArray bytes;
    while (bytes.size() < (1 << 20) - 400) bytes += QByteArray(Harbour) + "\r\n\r\n";
    bytes += QByteArray((1 << 20) - 1 - bytes.size(), ' ') + "\r\n\r\n";
    while (bytes.size() < 2'500'000) bytes += QByteArray(Harbour) + "\r\n\r\n";
    bytes += "Harbour walls end here.";
    const QString text = QString::fromLatin1(bytes);
    const int lines = static_cast<int>(text.count("\r\n")) + 1;
    const QString path = Write("pieces.txt", bytes);

    testing::RecordingReporter reporter;
    Summarizer engine(reporter);
    engine.Summarize(text.toStdU16String(), 0.4);
    std::vector<QString> keyWords;
    for (const auto& word : engine.keyWords(5)) keyWords.push_back(QString::fromStdU16String(word));
    const auto position = [&](int offset) {
        return offset - static_cast<int>(QStringView(text).left(offset).count(u"\r\n"));
    };
    const std::vector<TextRange>& kept = engine.keptSentences();
    ASSERT_GE(kept.size(), 2u);

    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "several lines to a block" : "one line to a block");
        Open();
        if (grouped) ThePreview()->SetGroupLinesAbove(lines - 1);
        window_->AddToFileList(path);
        Click(0);
        WaitForPreview();
        Slider()->setValue(40);
        ASSERT_EQ(Box()->toPlainText(), QString(text).replace("\r\n", "\n"));
        if (grouped)
            EXPECT_LT(Box()->document()->blockCount(), lines / 8);
        else
            EXPECT_EQ(Box()->document()->blockCount(), lines);

        EXPECT_EQ(Line()->text(),
                  Preview::StatusText(engine.TotalRealWordsInSummary, engine.TotalRealWordsInSource,
                                      "English", keyWords));
        ASSERT_FALSE(Marked().empty());
        EXPECT_EQ(Marked().front(),
                  std::make_pair(position(kept.front().Begin), position(kept.front().End)));
        Box()->verticalScrollBar()->setValue(Box()->verticalScrollBar()->maximum());
        ASSERT_FALSE(Marked().empty());
        EXPECT_EQ(Marked().back(),
                  std::make_pair(position(kept.back().Begin), position(kept.back().End)));
    }
}

// Above the count of lines where a block holds several lines, a sentence that
// runs over from one block into the next, across a CR LF pair or not, is
// marked where it stands, and the text reads, copies and counts as before.
TEST_F(PreviewTest, MarksSentencesAcrossBlocksOfSeveralLines) {
    QByteArray bytes;
    const char* const parts[] = {"Harbour walls crumble", "slowly near the council road. Storm",
                                 "damage closed the harbour road.", "Funding for harbour",
                                 "repairs remains uncertain."};
    // Two blocks, few enough to be marked whole; the line break between them
    // is a CR LF pair.
    for (int line = 0; line < 64; ++line) {
        bytes += parts[line % 5];
        if (line < 63) bytes += line % 2 == 1 ? "\r\n" : "\n";
    }
    const QString text = QString::fromLatin1(bytes);
    Open();
    ThePreview()->SetGroupLinesAbove(50);
    window_->AddToFileList(Write("blocks.txt", bytes));
    Click(0);
    WaitForPreview();
    const QString shown = QString(text).replace("\r\n", "\n");
    EXPECT_EQ(Box()->toPlainText(), shown);
    // What a user copies has the line breaks a user sees.
    Box()->selectAll();
    Box()->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown);
    QTextDocument* document = Box()->document();
    ASSERT_EQ(document->blockCount(), 2);

    for (const int percent : {60, 80}) {
        Slider()->setValue(percent);
        const auto [marks, line] = Expected(text, percent);
        EXPECT_EQ(Marked(), marks) << percent;
        EXPECT_EQ(Line()->text(), line) << percent;
        // The case this is about: a kept sentence that two blocks share.
        EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const auto& mark) {
            return document->findBlock(mark.first) != document->findBlock(mark.second);
        })) << percent;
    }
}

// However a text is cut into pieces, and whether they wait as they are or as
// UTF-8, it goes into the box as it does in one piece: a CR LF pair stays one
// line break, a character of any length stays whole.
TEST(TextFeeder, PutsInTheTextOfAnyPiecesAsInOne) {
    const std::u16string text =
        u"ab\r\ncd\u00e9\r\n\r\nef\rg\u4e2dh\n\nij \r\r\n\n k\U0001F600l.\r\n";
    QPlainTextEdit whole;
    TextFeeder wholeFeeder(&whole);
    wholeFeeder.SetText(QString::fromStdU16String(text));
    ASSERT_FALSE(wholeFeeder.IsFeeding());
    for (const bool utf8 : {false, true}) {
        for (std::size_t size = 1; size <= 8; ++size) {
            DocumentPieces cutter;
            std::vector<TextPiece> pieces;
            QString joined;
            while (!cutter.AtEnd(text)) {
                const QString piece = cutter.Next(text, size);
                EXPECT_FALSE(piece.isEmpty()) << size;
                EXPECT_LE(piece.size(), static_cast<qsizetype>(size) + 1) << size;
                joined += piece;
                pieces.push_back(utf8 ? TextPiece::AsUtf8(piece) : TextPiece(piece));
            }
            EXPECT_EQ(joined.toStdU16String(), text) << size;
            QPlainTextEdit box;
            TextFeeder feeder(&box);
            feeder.SetPieces(pieces);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !feeder.IsFeeding(); }, 5000));
            EXPECT_EQ(box.toPlainText(), whole.toPlainText()) << utf8 << " " << size;
            EXPECT_EQ(box.document()->blockCount(), whole.document()->blockCount()) << size;
        }
    }
}

// A piece held as UTF-8 goes in slice by slice like any other: the first
// slice's end falls at every place in characters of two, three and four bytes
// and in a CR LF pair, and the text goes in whole all the same.
TEST(TextFeeder, CutsAPieceHeldAsUtf8OnlyBetweenCharacters) {
    for (int shift = 0; shift <= 11; ++shift) {
        QString text(65536 - shift, u'x');
        for (int i = 0; i < 3; ++i) text += QString::fromUtf16(u"\u00e9\u4e2d\U0001F600\r\nab\r\n");
        QPlainTextEdit whole;
        TextFeeder wholeFeeder(&whole);
        wholeFeeder.SetText(text);
        QPlainTextEdit box;
        TextFeeder feeder(&box);
        feeder.SetPieces({TextPiece::AsUtf8(text)});
        EXPECT_TRUE(QTest::qWaitFor([&] { return !feeder.IsFeeding(); }, 5000));
        EXPECT_EQ(box.toPlainText(), whole.toPlainText()) << shift;
        EXPECT_EQ(box.document()->blockCount(), whole.document()->blockCount()) << shift;
    }
}

// Several lines to a block: the box reads and counts as with one line to a
// block (a line break of any kind is one position), however the text is cut
// into pieces, and holds a block for every so many lines.
TEST(TextFeeder, PutsSeveralLinesToABlockAsOneLineToABlock) {
    const std::u16string text = u"ab\r\ncd\r\n\r\nef\rgh\n\nij \r\r\n\n kl.\u2029mn\r\n";
    QPlainTextEdit whole;
    TextFeeder wholeFeeder(&whole);
    wholeFeeder.SetText(QString::fromStdU16String(text));
    const int lines = whole.document()->blockCount();
    ASSERT_EQ(lines, 12);
    for (const int linesPerBlock : {1, 2, 3, 12, 13}) {
        for (std::size_t size = 1; size <= 8; ++size) {
            DocumentPieces cutter(linesPerBlock);
            std::vector<TextPiece> pieces;
            while (!cutter.AtEnd(text))
                pieces.push_back(TextPiece::AsUtf8(cutter.Next(text, size)));
            QPlainTextEdit box;
            TextFeeder feeder(&box);
            feeder.SetPieces({pieces.front()});
            feeder.AddPieces({pieces.begin() + 1, pieces.end()});
            EXPECT_TRUE(QTest::qWaitFor([&] { return !feeder.IsFeeding(); }, 5000));
            EXPECT_EQ(box.toPlainText(), whole.toPlainText()) << linesPerBlock << " " << size;
            EXPECT_EQ(box.document()->characterCount(), whole.document()->characterCount())
                << linesPerBlock << " " << size;
            EXPECT_EQ(box.document()->blockCount(), (lines - 1) / linesPerBlock + 1)
                << linesPerBlock << " " << size;
        }
    }
}

}  // namespace
}  // namespace lintavo
