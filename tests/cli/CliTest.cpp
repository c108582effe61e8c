#include "QtPrinters.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome RunCli(const QStringList& arguments, const QString& workingDir = {},
               const QByteArray& input = {}) {
    QProcess process;
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(LINTAVO_CLI), arguments);
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

constexpr char Text[] = "Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";
constexpr char ResultAt70[] =
    "Started with 7 words\r\nCondensed to 3 words\r\n\r\nApple berry berry.";
constexpr char ResultAt85[] =
    "Started with 7 words\r\nCondensed to 6 words\r\n\r\nApple apple berry.  \r\n\r\nApple berry "
    "berry.";

class CliTest : public lintavo::testing::TempFolderTest {};

TEST_F(CliTest, PrintsOneResultAloneByteForByte) {
    Write("a.txt", Text);
    const Outcome run = RunCli({"-c", "-k", "70", "a.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ResultAt70);
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
}

TEST_F(CliTest, PrintsSeveralResultsUnderTheirNamesAndGoesOnAfterAFailure) {
    Write("a.txt", Text);
    Write("b.txt", Text);
    const Outcome run =
        RunCli({"--stdout", "--keep=85", "a.txt", "missing.txt", "b.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, QByteArray("==> a.txt <==\n") + ResultAt85 + "\n\n==> b.txt <==\n" +
                           ResultAt85 + "\n\n");
    EXPECT_EQ(run.err, "lintavo-cli: missing.txt: No such file or directory\n");
}

TEST_F(CliTest, WritesResultsBesideTheSourcesOrIntoTheFolder) {
    const QString a = Write("in/a.txt", Text);
    Write("in/b.txt", QByteArray("\xEF\xBB\xBF") + Text);
    QDir().mkpath(Path("out"));
    Outcome run = RunCli({"-q", "-k", "70", "in/a.txt", "in/b.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(Path("in/a_Summarized.txt")), ResultAt70);
    EXPECT_EQ(Read(Path("in/b_Summarized.txt")), QByteArray("\xEF\xBB\xBF") + ResultAt70);

    run = RunCli({"-k", "85", "-o", Path("out"), a}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Read(Path("out/a.txt")), ResultAt85);
    EXPECT_EQ(run.out, (a + " -> " + Path("out/a.txt") + "\n").toUtf8());
    EXPECT_EQ(Read(a), Text);
}

TEST_F(CliTest, ReportsAFailedWriteAndExitsWithOne) {
    Write("a.txt", Text);
    Write("b.txt", Text);
    QDir().mkpath(Path("out/a.txt"));  // a folder where the result should go
    const Outcome run = RunCli({"-q", "-o", Path("out"), "a.txt", "b.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(("lintavo-cli: " + Path("out/a.txt") + ": ").toUtf8()))
        << run.err.toStdString();
    EXPECT_EQ(Read(Path("out/b.txt")).left(12), "Started with");
}

TEST_F(CliTest, ReadsStandardInput) {
    QByteArray wide("\xFF\xFE");
    for (char c : QByteArray(Text)) wide += QByteArray(1, c) + '\0';
    const Outcome run = RunCli({"-k", "70", "-"}, dir_.path(), wide);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ResultAt70);  // standard output is always UTF-8
}

TEST_F(CliTest, GivesTheSameResultsWithAnyNumberOfJobs) {
    QStringList files;
    for (const QString& name : QDir(LINTAVO_SAMPLES_DIR).entryList(QDir::Files, QDir::Name)) {
        files << QDir(LINTAVO_SAMPLES_DIR).filePath(name);
    }
    ASSERT_GE(files.size(), 4);
    const Outcome one = RunCli(QStringList{"-c", "-j", "1"} + files);
    const Outcome four = RunCli(QStringList{"-c", "-j", "4"} + files);
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, four.out);
    EXPECT_EQ(one.out.count("==> "), files.size());
}

// The expected results of the samples, in their sources' encodings; checked
// against the independent reference model when they were made.
// The classic results are the earlier versions' results, with the source's
// line breaks.
TEST_F(CliTest, CondensesTheSamplesExactly) {
    const QDir samples(LINTAVO_SAMPLES_DIR);
    for (const QString rules : {"natural", "classic"}) {
        const QDir golden(QStringLiteral(LINTAVO_GOLDEN_DIR) +
                          (rules == "classic" ? "/classic" : ""));
        for (const QString keep : {"25", "75"}) {
            const QString out = Path("out-" + rules + "-" + keep);
            QDir().mkpath(out);
            QStringList arguments{"-q", "--sentence-rules", rules, "-k", keep, "-o", out};
            for (const QString& name : samples.entryList(QDir::Files, QDir::Name))
                arguments << samples.filePath(name);
            ASSERT_EQ(RunCli(arguments).exitCode, 0);
            for (const QString& name : samples.entryList(QDir::Files, QDir::Name)) {
                const QString expected =
                    golden.filePath(QFileInfo(name).completeBaseName() + " - " + keep + ".txt");
                EXPECT_EQ(Read(out + "/" + name), Read(expected))
                    << name.toStdString() << " at " << keep.toStdString() << ", "
                    << rules.toStdString();
            }
        }
    }
}

TEST_F(CliTest, RefusesBadUsageWithTwo) {
    Write("a.txt", Text);
    const std::pair<QStringList, const char*> cases[] = {
        {{"-k", "0", "a.txt"}, "--keep"},
        {{"-k", "100", "a.txt"}, "--keep"},
        {{"-k", "abc", "a.txt"}, "--keep"},
        {{"-o", "missing-folder", "a.txt"}, "--output-dir"},
        {{"-j", "0", "a.txt"}, "--jobs"},
        {{"--sentence-rules", "loose", "a.txt"}, "--sentence-rules"},
        {{"--bogus", "a.txt"}, "--bogus"},
        {{}, "FILE"},
        {{"-", "-"}, "standard input"},
    };
    for (const auto& [arguments, named] : cases) {
        const Outcome run = RunCli(arguments, dir_.path());
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(named))
            << arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
}

// A result's line breaks are its source's: CR LF when the source holds one,
// LF otherwise, in the count lines and between paragraphs alike.
TEST_F(CliTest, WritesTheSourcesLineBreaks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Cats purr.\n\nDogs bark.\n",
         "Started with 4 words\nCondensed to 4 words\n\n"
         "Cats purr.  \n\nDogs bark."},
        {"Cats purr.\r\n\r\nDogs bark.\r\n",
         "Started with 4 words\r\nCondensed to 4 words\r\n\r\nCats purr.  \r\n\r\nDogs bark."},
        {"Cats purr.\n\nDogs\r\nbark.",
         "Started with 4 words\r\nCondensed to 4 words\r\n\r\nCats purr.  \r\n\r\nDogs bark."},
    };
    for (const auto& [source, result] : cases) {
        Write("a.txt", source);
        const Outcome printed = RunCli({"-c", "-k", "99", "a.txt"}, dir_.path());
        EXPECT_EQ(printed.out, result) << source;
        const Outcome written = RunCli({"-q", "-k", "99", "a.txt"}, dir_.path());
        EXPECT_EQ(written.exitCode, 0);
        EXPECT_EQ(Read(Path("a_Summarized.txt")), result) << source;
    }
}

TEST_F(CliTest, AnswersHelpAndVersion) {
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("--keep"));
    const Outcome version = RunCli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("lintavo-cli "));
}

}  // namespace
