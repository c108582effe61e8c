#include "batch/OneFileJob.h"

#include "QtPrinters.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace lintavo {
namespace {

using testing::RecordingReporter;

class OneFileJobTest : public testing::TempFolderTest {};

TEST_F(OneFileJobTest, PutsTheMarkerIntoTheFileNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/docs/report.txt", "/docs/report_Summarized.txt"},
        {"/docs/a.b.txt", "/docs/a.b_Summarized.txt"},
        {"/my.docs/README", "/my.docs/README_Summarized"},
        {"/docs/.profile", "/docs/.profile_Summarized"},
        {"/docs/notes.", "/docs/notes_Summarized."},
    };
    for (const auto& [path, marked] : cases) EXPECT_EQ(MarkedName(path), marked) << path;
}

TEST_F(OneFileJobTest, ChoosesTheOutputPath) {
    const QString source = Write("in/report.txt", "x");
    const QString other = Write("other/report.txt", "x");
    const QString out = Path("out");
    QDir().mkpath(out);
    const BatchSources none({source});
    struct {
        QString source;
        SaveChoice choice;
        QString expected;
    } cases[] = {
        {source, {false, ""}, Path("in/report_Summarized.txt")},
        {source, {false, "/nowhere"}, Path("in/report_Summarized.txt")},
        {source, {true, out}, Path("out/report.txt")},
        {source, {true, out + "/"}, Path("out/report.txt")},
        {source, {true, Path("in")}, Path("in/report_Summarized.txt")},
        {source, {true, Path("in") + "//"}, Path("in/report_Summarized.txt")},
        {source,
         {true, Path("out/../in")},
         Path("out/../in/report_Summarized.txt")},  // same file, other spelling
        {Path("in//report.txt"), {false, ""}, Path("in/report_Summarized.txt")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputPathFor(c.source, c.choice, none), c.expected) << c.source.toStdString();
    }
    // Another source of the batch is never replaced either.
    EXPECT_EQ(OutputPathFor(source, {true, Path("other")}, BatchSources({source, other})),
              Path("other/report_Summarized.txt"));
    EXPECT_EQ(OutputPathFor(source, {false, ""},
                            BatchSources({source, Path("in/report_Summarized.txt")})),
              Path("in/report_Summarized_Summarized.txt"));
}

TEST_F(OneFileJobTest, NeverWritesOverTheSourceThroughALink) {
    const QString source = Write("in/report.txt", "x");
    QDir().mkpath(Path("linked"));
    ASSERT_EQ(::symlink(QFile::encodeName(source).constData(),
                        QFile::encodeName(Path("linked/report.txt")).constData()),
              0);
    QDir().mkpath(Path("hard"));
    ASSERT_EQ(::link(QFile::encodeName(source).constData(),
                     QFile::encodeName(Path("hard/report.txt")).constData()),
              0);
    const BatchSources sources({source});
    EXPECT_EQ(OutputPathFor(source, {true, Path("linked")}, sources),
              Path("linked/report_Summarized.txt"));
    EXPECT_EQ(OutputPathFor(source, {true, Path("hard")}, sources),
              Path("hard/report_Summarized.txt"));
    // A link to the source listed under its own name is the source too.
    EXPECT_EQ(OutputPathFor(Path("linked/report.txt"), {true, Path("in")},
                            BatchSources({Path("linked/report.txt")})),
              Path("in/report_Summarized.txt"));
}

TEST_F(OneFileJobTest, PutsAResultBesideARelativeSource) {
    Write("rel/notes.txt", "x");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("rel")));
    const QString output = OutputPathFor("notes.txt", {}, BatchSources({"notes.txt"}));
    QDir::setCurrent(previous);
    EXPECT_EQ(output, Path("rel/notes_Summarized.txt"));
}

TEST_F(OneFileJobTest, BuildsTheResultText) {
    EXPECT_EQ(ResultText(12, 7, u"Kept.", u"\r\n"),
              u"Started with 12 words\r\nCondensed to 7 words\r\n\r\nKept.");
    EXPECT_EQ(ResultText(0, 0, u"", u"\n"), u"Started with 0 words\nCondensed to 0 words\n\n");
}

TEST_F(OneFileJobTest, WritesTheResultInTheSourcesEncoding) {
    const QByteArray text = "Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";
    const QByteArray result =
        "Started with 7 words\r\nCondensed to 3 words\r\n\r\nApple berry berry.";
    struct {
        QString name;
        QByteArray prefix;
        QByteArray body;
        QByteArray expected;
    } cases[] = {
        {"plain.txt", "", text, result},
        {"marked.txt", "\xEF\xBB\xBF", text, "\xEF\xBB\xBF" + result},
        {"wide.txt", "\xFF\xFE",
         QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(text).utf16()),
                    text.size() * 2),
         "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(result).utf16()),
                                 result.size() * 2)},
        {"latin.txt", "", text.chopped(1) + "\xE9.", result.chopped(1) + "\xE9."},
    };
    for (const auto& c : cases) {
        const QString source = Write(c.name, c.prefix + c.body);
        RecordingReporter reporter;
        Trap trap(reporter, BatchRunOrigin);
        const OneFileResult done = SummarizeOneFile(source, 70, {}, BatchSources({source}), trap);
        EXPECT_TRUE(done.Written) << c.name.toStdString();
        EXPECT_EQ(Read(done.OutputPath), c.expected) << c.name.toStdString();
        EXPECT_EQ(Read(source), c.prefix + c.body);
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST_F(OneFileJobTest, WritesNoResultForASourceThatCannotBeRead) {
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    const QString missing = Path("missing.txt");
    const OneFileResult done = SummarizeOneFile(missing, 75, {}, BatchSources({missing}), trap);
    EXPECT_FALSE(done.Result);
    EXPECT_FALSE(done.Written);
    EXPECT_FALSE(QFile::exists(Path("missing_Summarized.txt")));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].origin, BatchRunOrigin);
    EXPECT_EQ(reporter.reports[0].line, 140);
    EXPECT_NE(reporter.reports[0].description.find("missing.txt"), std::string::npos);
}

TEST_F(OneFileJobTest, ReportsAFailedWriteAndKeepsTheResult) {
    const QString source = Write("a.txt", "Short text here.");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    const OneFileResult done =
        SummarizeOneFile(source, 75, {true, Path("a.txt")}, BatchSources({source}), trap);
    EXPECT_FALSE(done.Written);
    ASSERT_TRUE(done.Result);
    EXPECT_EQ(done.Result->ResultText.substr(0, 20), u"Started with 3 words");
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 154);
    EXPECT_EQ(Read(source), "Short text here.");
}

TEST_F(OneFileJobTest, GivesAnEmptyTextTwoZeroCounts) {
    const QString source = Write("empty.txt", " \r\n");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    const OneFileResult done = SummarizeOneFile(source, 75, {}, BatchSources({source}), trap);
    EXPECT_EQ(Read(done.OutputPath), "Started with 0 words\r\nCondensed to 0 words\r\n\r\n");
}

}  // namespace
}  // namespace lintavo
