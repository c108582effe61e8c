/*
 * Runs the built command-line program as a child process on files made in each test's temporary
 * folder, and checks its exit code, standard output and standard error, often byte for byte.
 * RunCli and RunProgram start the program and return an Outcome. RunCliWithByteArguments and
 * RunScript go through /bin/sh instead, with "$0" bound to the program path, so a test can set
 * resource limits, redirect descriptors or pass bytes that are not UTF-8. Across the tests the
 * exit code is 0 when every input succeeds, 1 when any input or output fails while the rest are
 * still done, and 2 for refused usage.
 */
#include "QtPrinters.h"
#include "RunCli.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using lintavo::testing::Outcome;
using lintavo::testing::RunCli;
using lintavo::testing::RunOptions;
using lintavo::testing::RunProgram;

// Arguments as bytes, which QProcess cannot pass when they are not UTF-8: an
// argument with a backslash is a printf format (octal escapes) that the shell
// turns into the argument.
Outcome RunCliWithByteArguments(const QStringList& arguments, const QString& workingDir) {
    // The script starts with exec, so the shell is replaced by the program and the exit code and
    // output are the program's own; each argument is appended as a separate shell word, plain ones
    // in single quotes.
    QString script = QStringLiteral("exec \"$0\"");
    for (const QString& argument : arguments) {
        // An argument with a backslash, such as "caf\\351.txt", goes through printf, whose octal
        // escape \351 becomes the single byte 0xE9; the double quotes keep the substitution's
        // result as one word.
        script +=
            argument.contains(u'\\') ? " \"$(printf '" + argument + "')\"" : " '" + argument + "'";
    }
    RunOptions options;
    options.workingDir = workingDir;
    // The program path comes after the script, where sh -c binds it to "$0".
    return RunProgram(QStringLiteral("/bin/sh"), {"-c", script, QStringLiteral(LINTAVO_CLI)},
                      options);
}

// Seven words in three paragraphs with CR LF breaks; the last paragraph, "Apple  berry\r\nberry.",
// has a doubled space and a break inside its one sentence.
constexpr char Text[] = "Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";
// At 70 only the last paragraph is kept, three words, with its inner break and doubled space
// collapsed to single spaces; the count lines use CR LF because the source does.
constexpr char ResultAt70[] =
    "Started with 7 words\r\nCondensed to 3 words\r\n\r\nApple berry berry.";
// At 85 the first and last paragraphs are kept, six words, and "Cherry." is dropped; a kept
// sentence that comes before a paragraph break carries two trailing spaces.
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
    // With -c and a single file the result is printed alone, without a "==>" header, and no file
    // is made beside the source.
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
}

// A long result goes out in pieces; a character beyond the basic plane stays
// whole wherever it falls, across a piece's edge as well.
TEST_F(CliTest, PrintsACharacterBeyondTheBasicPlaneWholeInALongResult) {
    // The count lines and "Start " are 49 code units: with 65486 letters the
    // character's first half is the result's 65536th code unit.
    for (const int letters : {65485, 65486, 65487}) {
        const QByteArray text = "Start " + QByteArray(letters, 'x') + "\xF0\x9F\x98\x80 end.";
        Write("long.txt", text);
        const Outcome run = RunCli({"-c", "-k", "99", "long.txt"}, dir_.path());
        // One sentence of three words at 99 keeps the whole text, so the output is the count lines
        // followed by the source's exact bytes; the breaks are LF because the source holds no CR
        // LF.
        EXPECT_EQ(run.out, "Started with 3 words\nCondensed to 3 words\n\n" + text) << letters;
    }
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
    // b.txt starts with the three-byte UTF-8 byte order mark, and its result keeps that mark ahead
    // of the text.
    Write("in/b.txt", QByteArray("\xEF\xBB\xBF") + Text);
    QDir().mkpath(Path("out"));
    // -q prints nothing, and without -o each result is written beside its source as
    // "<base>_Summarized.txt".
    Outcome run = RunCli({"-q", "-k", "70", "in/a.txt", "in/b.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(Path("in/a_Summarized.txt")), ResultAt70);
    EXPECT_EQ(Read(Path("in/b_Summarized.txt")), QByteArray("\xEF\xBB\xBF") + ResultAt70);

    // With -o the result takes the source's own file name inside the folder, and a "source ->
    // result" line is printed because -q is not given; the source itself must stay unchanged.
    run = RunCli({"-k", "85", "-o", Path("out"), a}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(Read(Path("out/a.txt")), ResultAt85);
    EXPECT_EQ(run.out, (a + " -> " + Path("out/a.txt") + "\n").toUtf8());
    EXPECT_EQ(Read(a), Text);
}

TEST_F(CliTest, CondensesDocumentsIntoTextResultsAndGoesOnAfterABadOne) {
    // The RTF file and same.txt hold the same two sentences, so their results must match; the
    // control words and font table add no words, leaving six.
    Write("report.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}Apple apple berry.\\par "
                        "Apple berry berry.\\par}");
    // A file that starts like a PDF but has nothing behind its header fails as "damaged PDF" and
    // leaves no result, while the files on either side of it are still done.
    Write("broken.pdf", "%PDF-1.4\nno more");
    Write("same.txt", "Apple apple berry.\n\nApple berry berry.");
    const Outcome run = RunCli({"-k", "70", "report.rtf", "broken.pdf", "same.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "lintavo-cli: broken.pdf: damaged PDF\n");
    EXPECT_EQ(Read(Path("report_Summarized.txt")), Read(Path("same_Summarized.txt")));
    EXPECT_TRUE(Read(Path("report_Summarized.txt")).startsWith("Started with 6 words\n"));
    EXPECT_FALSE(QFile::exists(Path("broken_Summarized.txt")));
}

TEST_F(CliTest, ReportsAFailedWriteAndExitsWithOne) {
    Write("a.txt", Text);
    Write("b.txt", Text);
    QDir().mkpath(Path("out/a.txt"));  // a folder where the result should go
    // The write into the folder fails and its error names the result path; b.txt's result is still
    // written, checked by its first twelve bytes, "Started with".
    const Outcome run = RunCli({"-q", "-o", Path("out"), "a.txt", "b.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith(("lintavo-cli: " + Path("out/a.txt") + ": ").toUtf8()))
        << run.err.toStdString();
    EXPECT_EQ(Read(Path("out/b.txt")).left(12), "Started with");
}

TEST_F(CliTest, NeverWritesTwoResultsToOnePath) {
    Write("d1/x.txt", "One.");
    Write("d2/x.txt", "Two.");
    Write("d3/x.txt", "Three.");
    Write("gpl.txt", "Gpl.");
    Write("gpl_Summarized.txt", "Older result.");
    QDir().mkpath(Path("out"));
    // One and three workers must give the same names in argument order: the first x.txt takes
    // out/x.txt, the second falls back to x_Summarized.txt, the third to x_Summarized-2.txt. The
    // second pass finds the first pass's files in place and still uses the same names, so files
    // that are already there do not move the names on.
    for (const char* jobs : {"1", "3"}) {
        const Outcome run =
            RunCli({"-j", jobs, "-o", "out", "d1/x.txt", "d2/x.txt", "d3/x.txt"}, dir_.path());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out,
                  "d1/x.txt -> out/x.txt\n"
                  "d2/x.txt -> out/x_Summarized.txt\n"
                  "d3/x.txt -> out/x_Summarized-2.txt\n");
        EXPECT_TRUE(Read(Path("out/x.txt")).endsWith("One."));
        EXPECT_TRUE(Read(Path("out/x_Summarized.txt")).endsWith("Two."));
        EXPECT_TRUE(Read(Path("out/x_Summarized-2.txt")).endsWith("Three."));
    }
    // gpl_Summarized.txt is itself a source of this run, so gpl.txt's usual result name is passed
    // over for gpl_Summarized-2.txt, and the older file is condensed into
    // gpl_Summarized_Summarized.txt instead of being overwritten.
    const Outcome run = RunCli({"gpl.txt", "gpl_Summarized.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, ("gpl.txt -> " + Path("gpl_Summarized-2.txt") + "\ngpl_Summarized.txt -> " +
                        Path("gpl_Summarized_Summarized.txt") + "\n")
                           .toUtf8());
    EXPECT_TRUE(Read(Path("gpl_Summarized-2.txt")).endsWith("Gpl."));
    EXPECT_TRUE(Read(Path("gpl_Summarized_Summarized.txt")).endsWith("Older result."));
}

TEST_F(CliTest, RefusesWhatIsNotARegularTextFile) {
    Write("a.txt", Text);
    // An eight-byte file with NUL bytes in it, which must be refused as binary.
    Write("program", QByteArray("\x7F"
                                "ELF\x02\0\0\0",
                                8));
    // A FIFO named like a text file; opening it for reading would wait for a writer that never
    // comes.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.txt")).constData(), 0600), 0);
    // A read that blocks on the FIFO never ends.
    RunOptions options;
    options.workingDir = dir_.path();
    options.timeoutMs = 10000;
    const Outcome run =
        RunProgram(QStringLiteral(LINTAVO_CLI),
                   {"-k", "70", "pipe.txt", "/dev/null", "program", "a.txt"}, options);
    EXPECT_EQ(run.exitCode, 1);
    // Only a.txt is condensed; the three refusals appear in argument order, and the exit code is 1
    // because of them.
    EXPECT_EQ(run.out, ("a.txt -> " + Path("a_Summarized.txt") + "\n").toUtf8());
    EXPECT_EQ(run.err,
              "lintavo-cli: pipe.txt: not a regular file\n"
              "lintavo-cli: /dev/null: not a regular file\n"
              "lintavo-cli: program: binary file, not text\n");
    EXPECT_EQ(Read(Path("a_Summarized.txt")), ResultAt70);
    // Four entries, a.txt, program, pipe.txt and a_Summarized.txt, so no refused input left a
    // result or any other file behind; QDir::System is what makes the FIFO appear in the list.
    EXPECT_EQ(
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(),
        4);
    // No result is written beside a device either.
    EXPECT_FALSE(QFileInfo::exists("/dev/null_Summarized"));

    // Standard input that holds a NUL byte is refused as binary, just as a file is.
    const Outcome binaryInput = RunCli({"-"}, dir_.path(), QByteArray("a\0b", 3));
    EXPECT_EQ(binaryInput.exitCode, 1);
    EXPECT_EQ(binaryInput.out, "");
    EXPECT_EQ(binaryInput.err, "lintavo-cli: -: binary file, not text\n");
}

TEST_F(CliTest, ReportsAStandardOutputThatCannotBeWritten) {
    Write("a.txt", Text);
    Write("b.txt", Text);
    // The four runs cover printing one result, printing several, writing a result file (whose "->"
    // line goes to standard output) and reading standard input, which gets Text from
    // options.input.
    const QStringList runs[] = {
        {"-c", "a.txt"},
        {"-c", "a.txt", "b.txt"},
        {"a.txt"},
        {"-"},
    };
    for (const QStringList& arguments : runs) {
        RunOptions options;
        options.workingDir = dir_.path();
        options.input = Text;
        // Every write to /dev/full fails with ENOSPC, so the run must report the failure instead
        // of exiting with 0 after losing its output.
        options.standardOutputFile = QStringLiteral("/dev/full");
        const Outcome run = RunProgram(QStringLiteral(LINTAVO_CLI), arguments, options);
        EXPECT_EQ(run.exitCode, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "lintavo-cli: standard output: No space left on device\n")
            << arguments.join(' ').toStdString();
    }
}

TEST_F(CliTest, ReadsTheKeepValueAsPlainDecimal) {
    Write("a.txt", Text);
    const Outcome thirty = RunCli({"-c", "-k", "30", "a.txt"}, dir_.path());
    // "030" must be read as thirty and not as an octal value, so its output must equal that of
    // "30".
    const Outcome leadingZero = RunCli({"-c", "-k", "030", "a.txt"}, dir_.path());
    EXPECT_EQ(leadingZero.exitCode, 0);
    EXPECT_EQ(leadingZero.out, thirty.out);
    // "0100" is refused as one hundred, which is out of range, and not read as octal; a value too
    // large for any integer type is reported as out of range, not as a non-number. Every refusal
    // exits with 2 and prints nothing to standard output.
    const std::pair<const char*, const char*> refused[] = {
        {"0x10", "not a whole number"},
        {"abc", "not a whole number"},
        {"1e1", "not a whole number"},
        {"7.5", "not a whole number"},
        {"", "not a whole number"},
        {"0100", "not in range 1 to 99"},
        {"99999999999999999999", "not in range 1 to 99"},
    };
    for (const auto& [value, message] : refused) {
        const Outcome run = RunCli({"-c", QStringLiteral("--keep=") + value, "a.txt"}, dir_.path());
        EXPECT_EQ(run.exitCode, 2) << value;
        EXPECT_TRUE(run.err.contains(message)) << value << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, "") << value;
    }
}

// A name that is not UTF-8 is opened by its bytes, printed as given, and its
// result keeps the bytes.
TEST_F(CliTest, OpensANameThatIsNotUtf8ByItsBytes) {
    // The byte 0xE9 alone is not valid UTF-8, so the name is built as bytes and the file is
    // created through POSIX calls.
    const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
    const int fd = ::open((folder + "caf\xE9.txt").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, Text, sizeof Text - 1), static_cast<ssize_t>(sizeof Text - 1));
    ::close(fd);

    Outcome run = RunCliWithByteArguments({"-k", "70", "caf\\351.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The "->" line prints both names with the raw byte, and the result's name keeps that byte.
    EXPECT_EQ(run.out, "caf\xE9.txt -> " + folder + "caf\xE9_Summarized.txt\n");
    // No result may exist under the name with U+FFFD in place of the byte; the test expects Read
    // to give "<missing>" for that name.
    EXPECT_EQ(Read(QFile::decodeName(folder) + "caf\xEF\xBF\xBD_Summarized.txt"), "<missing>");
    QFile result;
    // The result is opened by its byte name and handed to QFile as a descriptor, which
    // AutoCloseHandle closes when result goes out of scope.
    const int resultFd = ::open((folder + "caf\xE9_Summarized.txt").constData(), O_RDONLY);
    ASSERT_GE(resultFd, 0);
    ASSERT_TRUE(result.open(resultFd, QIODevice::ReadOnly, QFile::AutoCloseHandle));
    EXPECT_EQ(result.readAll(), ResultAt70);

    // For a name that does not exist, standard error carries the raw byte as well.
    run = RunCliWithByteArguments({"-c", "caf\\351.txt", "gon\\351.txt"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.startsWith("==> caf\xE9.txt <==\n")) << run.out.toStdString();
    EXPECT_EQ(run.err, "lintavo-cli: gon\xE9.txt: No such file or directory\n");
    // Qt's own removal of the folder cannot name these files.
    ::unlink((folder + "caf\xE9.txt").constData());
    ::unlink((folder + "caf\xE9_Summarized.txt").constData());
}

TEST_F(CliTest, ReadsStandardInput) {
    // The input is UTF-16 little-endian behind its byte order mark: every byte of Text is followed
    // by a zero byte, which is right because Text is all ASCII.
    QByteArray wide("\xFF\xFE");
    for (char c : QByteArray(Text)) wide += QByteArray(1, c) + '\0';
    const Outcome run = RunCli({"-k", "70", "-"}, dir_.path(), wide);
    EXPECT_EQ(run.exitCode, 0);
    // The result also keeps Text's CR LF breaks.
    EXPECT_EQ(run.out, ResultAt70);  // standard output is always UTF-8
}

TEST_F(CliTest, GivesTheSameResultsWithAnyNumberOfJobs) {
    QStringList files;
    // QDir::Name sorting gives both runs the same file order, so their outputs can be compared
    // byte for byte.
    for (const QString& name : QDir(LINTAVO_SAMPLES_DIR).entryList(QDir::Files, QDir::Name)) {
        files << QDir(LINTAVO_SAMPLES_DIR).filePath(name);
    }
    ASSERT_GE(files.size(), 4);
    const Outcome one = RunCli(QStringList{"-c", "-j", "1"} + files);
    const Outcome four = RunCli(QStringList{"-c", "-j", "4"} + files);
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, four.out);
    // One header per file, so no sample is dropped or printed twice.
    EXPECT_EQ(one.out.count("==> "), files.size());
}

// The expected results of the samples, in their sources' encodings; checked
// against the independent reference model when they were made.
// The classic results are the earlier versions' results, with the source's
// line breaks.
TEST_F(CliTest, CondensesTheSamplesExactly) {
    const QDir samples(LINTAVO_SAMPLES_DIR);
    for (const QString rules : {"natural", "classic"}) {
        // Golden files for the classic rules sit in a "classic" subfolder; each is named "<base> -
        // <keep>.txt", so a sample "notes.txt" at 25 would be checked against "notes - 25.txt".
        const QDir golden(QStringLiteral(LINTAVO_GOLDEN_DIR) +
                          (rules == "classic" ? "/classic" : ""));
        for (const QString keep : {"25", "75"}) {
            // Each pair of rules and share writes into a folder of its own, so the results of one
            // pair cannot stand in for another's.
            const QString out = Path("out-" + rules + "-" + keep);
            QDir().mkpath(out);
            QStringList arguments{"-q", "--sentence-rules", rules, "-k", keep, "-o", out};
            for (const QString& name : samples.entryList(QDir::Files, QDir::Name))
                arguments << samples.filePath(name);
            // A nonzero exit stops this test before any comparison is made.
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

// The ranking is the caller's choice: frequency by default, centrality on
// request, which keeps other sentences of the same text and leaves out the
// title.
TEST_F(CliTest, RanksByTheChosenRanking) {
    // Forty words: the two-word title and five sentences of 6, 8, 9, 7 and 8 words.
    Write("a.txt",
          "Harbour Walls\n\n"
          "Winter storms damaged the harbour walls. Engineers inspected the damaged "
          "harbour walls on Monday. The council will repair the harbour walls before "
          "spring. A bakery on the square sells bread. Repairs to harbour walls cost the "
          "council dearly.");
    // Half of 40 words allows at most 20.
    const QByteArray byDefault = RunCli({"-c", "-k", "50", "a.txt"}, dir_.path()).out;
    EXPECT_EQ(RunCli({"-c", "-k", "50", "--ranking", "frequency", "a.txt"}, dir_.path()).out,
              byDefault);
    const Outcome central =
        RunCli({"-c", "-k", "50", "--ranking", "CENTRALITY", "a.txt"}, dir_.path());
    EXPECT_EQ(central.exitCode, 0);
    // Centrality keeps the 9-word and 8-word sentences, 17 words within the 20 allowed, and drops
    // both the title and the bakery sentence.
    EXPECT_EQ(central.out,
              "Started with 40 words\nCondensed to 17 words\n\n"
              "The council will repair the harbour walls before spring.  Repairs to harbour "
              "walls cost the council dearly.");
    EXPECT_NE(central.out, byDefault);
}

// --words and --sentences in place of -k, in the text modes: standard output
// and result files alike.
TEST_F(CliTest, KeepsAtMostNWordsOrSentences) {
    // Eight words in three sentences of 3, 1 and 4 words, all in one paragraph; --sentences 1 and
    // 2 show the ranking puts "Apple apple berry." first, "Berry berry berry apple." second and
    // "Cherry." last.
    Write("fruit.txt", "Apple apple berry. Cherry. Berry berry berry apple.\n");
    QDir().mkpath(Path("out"));
    // --words takes sentences in rank order and stops at the first that does not fit: with 6,
    // adding the four-word sentence would make 7, so only 3 words are kept although "Cherry."
    // would fit; with 2 not even the first fits, leaving an empty summary.
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"--sentences", "1"}, "Condensed to 3 words\n\nApple apple berry."},
        {{"--sentences=2"}, "Condensed to 7 words\n\nApple apple berry.  Berry berry berry apple."},
        {{"--sentences", "3"},
         "Condensed to 8 words\n\nApple apple berry.  Cherry.  Berry berry berry apple."},
        {{"--words", "6"}, "Condensed to 3 words\n\nApple apple berry."},
        {{"--words", "100"},
         "Condensed to 8 words\n\nApple apple berry.  Cherry.  Berry berry berry apple."},
        {{"--words", "2"}, "Condensed to 0 words\n\n"},
    };
    for (const auto& [limit, expected] : cases) {
        // Printed and written results must be the same bytes, with LF breaks because the source
        // holds no CR LF.
        const QByteArray result = "Started with 8 words\n" + expected;
        const Outcome printed = RunCli(limit + QStringList{"-c", "fruit.txt"}, dir_.path());
        EXPECT_EQ(printed.exitCode, 0) << limit.join(' ').toStdString();
        EXPECT_EQ(printed.out, result) << limit.join(' ').toStdString();
        const Outcome written =
            RunCli(limit + QStringList{"-q", "-o", "out", "fruit.txt"}, dir_.path());
        EXPECT_EQ(written.exitCode, 0);
        EXPECT_EQ(Read(Path("out/fruit.txt")), result) << limit.join(' ').toStdString();
    }
}

TEST_F(CliTest, RefusesBadUsageWithTwo) {
    Write("a.txt", Text);
    // Each case pairs a refused command line with the option or word the refusal is about; -k,
    // --words and --sentences may not be combined, -c may not be combined with -o, and 2147483648
    // is one more than the largest 32-bit signed integer.
    const std::pair<QStringList, const char*> cases[] = {
        {{"-k", "0", "a.txt"}, "--keep"},
        {{"-k", "100", "a.txt"}, "--keep"},
        {{"-k", "abc", "a.txt"}, "--keep"},
        {{"-o", "missing-folder", "a.txt"}, "--output-dir"},
        {{"-j", "0", "a.txt"}, "--jobs"},
        {{"--sentence-rules", "loose", "a.txt"}, "--sentence-rules"},
        {{"--ranking", "best", "a.txt"}, "--ranking"},
        {{"--bogus", "a.txt"}, "--bogus"},
        {{}, "FILE"},
        {{"-", "-"}, "standard input"},
        {{"-c", "-o", ".", "a.txt"}, "--output-dir"},
        {{"-j", "0x2", "a.txt"}, "not a whole number"},
        {{"--words", "0", "a.txt"}, "--words"},
        {{"--words", "abc", "a.txt"}, "--words"},
        {{"--words", "2147483648", "a.txt"}, "--words"},
        {{"--sentences", "-1", "a.txt"}, "--sentences"},
        {{"--sentences", "", "a.txt"}, "--sentences"},
        {{"-k", "50", "--words", "3", "a.txt"}, "--words"},
        {{"--words", "3", "--sentences", "2", "a.txt"}, "--sentences"},
        {{"--sentences", "2", "-k", "40", "a.txt"}, "--sentences"},
    };
    lintavo::testing::ExpectUsageErrors(cases, dir_.path());
    // No case may have written a result before it was refused.
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
}

// A result's line breaks are its source's: CR LF when the source holds one,
// LF otherwise, in the count lines and between paragraphs alike.
TEST_F(CliTest, WritesTheSourcesLineBreaks) {
    // The third source holds one CR LF among LF breaks, and that one is enough to make the whole
    // result CR LF.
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
        // The printed result and the written one are held to the same bytes.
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

// Runs a shell script with "$0" standing for the program, in the folder.
Outcome RunScript(const QString& script, const QString& workingDir, int timeoutMs = 30000) {
    RunOptions options;
    options.workingDir = workingDir;
    options.timeoutMs = timeoutMs;
    return RunProgram(QStringLiteral("/bin/sh"), {"-c", script, QStringLiteral(LINTAVO_CLI)},
                      options);
}

// Standard input that cannot be read is a failure of "-", in every mode,
// never an empty text.
TEST_F(CliTest, ReportsAStandardInputThatCannotBeRead) {
    const std::pair<const char*, const char*> cases[] = {
        {"exec \"$0\" -c - <&-", "lintavo-cli: -: Bad file descriptor"},
        {"exec \"$0\" - < /", "lintavo-cli: -: Is a directory"},
        {"exec \"$0\" --json - < /", "lintavo-cli: -: Is a directory"},
        {"exec \"$0\" --from-jsonl - <&-", "lintavo-cli: -: Bad file descriptor"},
    };
    for (const auto& [script, message] : cases) {
        const Outcome run = RunScript(script, dir_.path());
        EXPECT_EQ(run.exitCode, 1) << script;
        EXPECT_TRUE(run.err.contains(message)) << script << ": " << run.err.toStdString();
        // Not even the count lines of an empty text may be printed.
        EXPECT_FALSE(run.out.contains("Started with")) << script;
    }
}

// As cat does: a source that is standard output is refused in every mode,
// instead of growing without end, and stays as it was.
TEST_F(CliTest, RefusesAnInputThatIsTheOutput) {
    const char* scripts[] = {
        "exec \"$0\" -c same.txt >> same.txt",
        "exec \"$0\" same.txt >> same.txt",
        "exec \"$0\" - < same.txt >> same.txt",
        "exec \"$0\" --from-jsonl same.txt >> same.txt",
    };
    for (const char* script : scripts) {
        const QByteArray record = "{\"text\": \"Apple berry. Cherry.\"}\n";
        // same.txt is written afresh before each script, so every case starts from the one record.
        const QString same = Write("same.txt", record);
        const Outcome run = RunScript(script, dir_.path(), 20000);
        EXPECT_EQ(run.exitCode, 1) << script;
        EXPECT_TRUE(run.err.contains("input file is output file"))
            << script << ": " << run.err.toStdString();
        // Nothing may have been appended to the source.
        EXPECT_EQ(Read(same), record) << script;
    }
}

// A result the file size limit stops is reported as too large; the run goes
// on with the next file and leaves no temporary file.
TEST_F(CliTest, GoesOnAfterAResultTooLargeForTheSizeLimit) {
    // Sentences of mixed words, so that nearly all of them are kept.
    const char* words[] = {"apple", "berry", "cherry", "plum", "pear", "fig", "lime"};
    QByteArray big;
    // A fixed seed and a linear congruential step give the same text on every run; the bits from
    // 16 upward pick each word.
    unsigned seed = 1;
    // 9,600 words; every twelfth ends a sentence and a paragraph, so the text has 800 sentences.
    for (int word = 0; word < 12 * 800; ++word) {
        seed = seed * 1103515245u + 12345u;
        big += words[(seed >> 16) % 7];
        big += word % 12 == 11 ? ".\n\n" : " ";
    }
    Write("big.txt", big);
    Write("small.txt", Text);
    const Outcome run =
        RunScript("ulimit -f 8 && exec \"$0\" -k 99 big.txt small.txt", dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("big_Summarized.txt: File too large")) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Path("small_Summarized.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("big_Summarized.txt")));
    // Three files, big.txt, small.txt and small_Summarized.txt; QDir::Hidden also counts dot
    // files, so any leftover temporary file would raise the count.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// Results wait to be named as open files: under a low open file limit, a
// run of many files on many workers still writes every one of them.
TEST_F(CliTest, WritesEveryResultUnderALowOpenFileLimit) {
    constexpr int Files = 300;
    for (int i = 0; i < Files; ++i)
        Write(QStringLiteral("t%1.txt").arg(i, 3, 10, QChar(u'0')), Text);
    // 300 results on 16 workers under a limit of 64 open descriptors, so the results cannot all
    // hold a file open at once.
    const Outcome run = RunScript("ulimit -n 64 && exec \"$0\" -q -j 16 t*.txt", dir_.path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const QStringList results =
        QDir(dir_.path()).entryList({QStringLiteral("*_Summarized.txt")}, QDir::Files);
    EXPECT_EQ(results.size(), Files);
}

// A private text's result is private too.
TEST_F(CliTest, GivesAResultNoWiderPermissionsThanItsSource) {
    const QString source = Write("private.txt", Text);
    ASSERT_EQ(::chmod(QFile::encodeName(source).constData(), 0600), 0);
    // umask 022 alone would let a new file be 0644; the result must still come out 0600, the
    // source's mode.
    const Outcome run = RunScript("umask 022 && exec \"$0\" private.txt", dir_.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Path("private_Summarized.txt")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A JSON Lines record over --max-record, and one nested deeper than any
// parser goes, are errors of their lines; the next lines are condensed.
TEST_F(CliTest, BoundsTheRecordsOfJsonLines) {
    const QByteArray kept = "{\"text\": \"Kept.\"}\n";
    // The 3000-letter text makes a record of more than 3000 bytes, over the 1000 given to
    // --max-record.
    Write("long.jsonl", "{\"text\": \"" + QByteArray(3000, 'a') + ".\"}\n" + kept);
    Write("deep.jsonl",
          "[1e999, " + QByteArray(200000, '[') + QByteArray(200000, ']') + "]\n" + kept);
    const std::pair<QStringList, QByteArray> cases[] = {
        {{"--from-jsonl", "--max-record", "1000", "long.jsonl"},
         "{\"line\": 1, \"error\": \"record longer than 1000 bytes (--max-record)\"}"},
        {{"--from-jsonl", "deep.jsonl"}, "{\"line\": 1, \"error\": \"not valid JSON\"}"},
    };
    for (const auto& [arguments, error] : cases) {
        const Outcome run = RunCli(arguments, dir_.path());
        EXPECT_EQ(run.exitCode, 1);
        // The output ends with a newline, so splitting gives the error object, the kept record and
        // an empty last piece.
        const QList<QByteArray> out = run.out.split('\n');
        ASSERT_EQ(out.size(), 3) << run.out.toStdString();
        // An error object names the line number of its record, here 1.
        EXPECT_EQ(out[0], error);
        EXPECT_TRUE(out[1].contains("\"summary\": \"Kept.\"")) << out[1].toStdString();
    }
}

}  // namespace
