/*
 * Checks the batch job that condenses one file. Naming is checked through MarkedName,
 * OutputPathFor, ClaimOutputPath and IsSameFile, and the whole run through SummarizeOneFile, which
 * reads the source, condenses it, writes the result and sends failures through a Trap into a
 * RecordingReporter. A BatchSources object is the state shared by one run: it knows every source
 * and gathers the result names already claimed. For that reason the tests build one per run and
 * call the job for each source in the listed order, which is the order in which result names are
 * handed out.
 */
#include "batch/OneFileJob.h"

#include "QtPrinters.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {
namespace {

using testing::RecordingReporter;

// Uses the temporary-folder fixture's Write, Path, Read and dir_ without additions.
class OneFileJobTest : public testing::TempFolderTest {};

// The marker goes before the last extension of the file name. A dot in a folder name is ignored, a
// leading-dot name such as .profile counts as having no extension, and in "notes." the trailing
// dot stays after the marker.
TEST_F(OneFileJobTest, PutsTheMarkerIntoTheFileNameOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"/docs/report.txt", "/docs/report_Summarized.txt"},
        {"/docs/a.b.txt", "/docs/a.b_Summarized.txt"},
        {"/my.docs/README", "/my.docs/README_Summarized"},
        {"/docs/.profile", "/docs/.profile_Summarized"},
        {"/docs/notes.", "/docs/notes_Summarized."},
    };
    // Streams the input path so that a failing row names itself.
    for (const auto& [path, marked] : cases) EXPECT_EQ(MarkedName(path), marked) << path;
}

// With no folder chosen, the folder in the choice is ignored, as "/nowhere" shows. With a folder
// chosen, the plain name is used unless it would be the source itself, and then the marked name is
// used. The output keeps the folder's spelling but drops repeated and trailing slashes.
TEST_F(OneFileJobTest, ChoosesTheOutputPath) {
    const QString source = Write("in/report.txt", "x");
    const QString other = Write("other/report.txt", "x");
    const QString out = Path("out");
    QDir().mkpath(out);
    // Only the source is in this batch, so the rows below meet no other claimed or source names.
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
    // The marked name is itself a source of the batch, so numbering begins at -2.
    EXPECT_EQ(OutputPathFor(source, {false, ""},
                            BatchSources({source, Path("in/report_Summarized.txt")})),
              Path("in/report_Summarized-2.txt"));
}

// The source is reachable as report.txt through a symbolic link in linked and a hard link in hard,
// so the plain name in either folder would be the source itself and the marked name must be used.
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

// Runs the one-file job over the sources in order, as a batch run does, and
// returns the output paths.
QStringList RunAll(const QStringList& sources, const SaveChoice& choice,
                   RecordingReporter& reporter) {
    // One batch and one trap for the whole run, so the names claimed for earlier sources steer the
    // names of later ones.
    BatchSources batch(sources);
    Trap trap(reporter, BatchRunOrigin);
    QStringList outputs;
    for (const QString& source : sources) {
        outputs << SummarizeOneFile(source, 75, choice, batch, trap).OutputPath;
    }
    return outputs;
}

// Rows run in one folder whose files persist, but each row has its own batch and reporter.
TEST_F(OneFileJobTest, ResultsOfOneRunNeverOverwriteEachOther) {
    QDir().mkpath(Path("out"));
    const QString d1 = Write("d1/x.txt", "One.");
    const QString d2 = Write("d2/x.txt", "Two.");
    const QString d3 = Write("d3/x.txt", "Three.");
    const QString gpl = Write("g/gpl.txt", "Gpl.");
    const QString gplResult = Write("g/gpl_Summarized.txt", "Old result.");
    struct {
        QStringList sources;
        SaveChoice choice;
        QStringList expected;
    } cases[] = {
        {{d1, d2, d3},
         {true, Path("out")},
         {Path("out/x.txt"), Path("out/x_Summarized.txt"), Path("out/x_Summarized-2.txt")}},
        // A source whose marked name is another source's result name.
        {{gpl, gplResult},
         {},
         {Path("g/gpl_Summarized-2.txt"), Path("g/gpl_Summarized_Summarized.txt")}},
        // The same file listed twice gets two results, not one written twice.
        {{d1, Path("d1/../d1//x.txt")},
         {},
         {Path("d1/x_Summarized.txt"), Path("d1/../d1/x_Summarized-2.txt")}},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(RunAll(c.sources, c.choice, reporter), c.expected);
        EXPECT_TRUE(reporter.reports.empty());
    }
    // endsWith, because each result begins with the count header before the text.
    EXPECT_TRUE(Read(Path("out/x.txt")).endsWith("One."));
    EXPECT_TRUE(Read(Path("out/x_Summarized.txt")).endsWith("Two."));
    EXPECT_TRUE(Read(Path("out/x_Summarized-2.txt")).endsWith("Three."));
    // The source that looks like a result of gpl is left untouched.
    EXPECT_EQ(Read(gplResult), "Old result.");
}

// A result of an earlier run that is no source of this one is replaced.
TEST_F(OneFileJobTest, ReplacesAResultOfAnEarlierRun) {
    const QString source = Write("a.txt", "Fresh.");
    // This file is not a source of the batch, so the name is reused rather than numbered.
    Write("a_Summarized.txt", "Stale.");
    RecordingReporter reporter;
    EXPECT_EQ(RunAll({source}, {}, reporter), QStringList{Path("a_Summarized.txt")});
    EXPECT_TRUE(Read(Path("a_Summarized.txt")).endsWith("Fresh."));
}

// Results this run has not written yet are compared by their normalised path.
TEST_F(OneFileJobTest, KnowsAClaimedResultUnderAnotherSpelling) {
    QDir().mkpath(Path("out"));
    ASSERT_EQ(::symlink(QFile::encodeName(Path("out")).constData(),
                        QFile::encodeName(Path("link")).constData()),
              0);
    // A relative path is read from the folder the batch started in.
    const QString previous = QDir::currentPath();
    // The batch is built while the temporary folder is current, and the relative
    // QString("out/x.txt") below still resolves there after the current folder is restored.
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    BatchSources batch({});
    QDir::setCurrent(previous);
    batch.Claim(Path("out/x.txt"));
    // Doubled slashes, "..", ".", a symbolic link to out and the relative spelling all name the
    // claimed file.
    for (const QString& same : {Path("out/x.txt"), Path("out//x.txt"), Path("out/../out/x.txt"),
                                Path("link/x.txt"), Path("out/./x.txt"), QString("out/x.txt")}) {
        EXPECT_TRUE(batch.Contains(same)) << same.toStdString();
    }
    // A deeper path and the same file name in another folder are different names.
    for (const QString& other : {Path("out/y.txt"), Path("x.txt"), Path("out/x.txt/x.txt"),
                                 QString("x.txt")}) {
        EXPECT_FALSE(batch.Contains(other)) << other.toStdString();
    }
}

// A fatal assertion in a helper returns only from the helper, and the calling test goes on with
// its remaining checks.
void Link(const QString& target, const QString& link) {
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
              0)
        << link.toStdString();
}

// A result path that is a symbolic link, dangling or not, is taken: the
// result gets the next free name, and nothing is written where a link points.
TEST_F(OneFileJobTest, NeverWritesThroughALink) {
    // The link targets lie outside the test folder, so anything written through a link would
    // appear there.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString victim = home.filePath("victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Victim.");
    }
    const QString a = Write("a.txt", "Alpha text.");
    const QString b = Write("b.txt", "Beta text.");
    Link(victim, Path("a_Summarized.txt"));
    QDir().mkpath(Path("out"));
    Link(victim, Path("out/a.txt"));
    Link(victim, Path("out/a_Summarized.txt"));
    // A dangling link to the name another result of the run takes.
    Link("a_Summarized-2.txt", Path("b_Summarized.txt"));
    struct {
        SaveChoice choice;
        QStringList expected;
    } cases[] = {
        {{}, {Path("a_Summarized-2.txt"), Path("b_Summarized-2.txt")}},
        {{true, Path("out")}, {Path("out/a_Summarized-2.txt"), Path("out/b.txt")}},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        EXPECT_EQ(RunAll({a, b}, c.choice, reporter), c.expected);
        EXPECT_TRUE(reporter.reports.empty());
        // Every result is a regular file, not a link written through.
        for (const QString& result : c.expected) EXPECT_FALSE(QFileInfo(result).isSymLink());
    }
    EXPECT_EQ(Read(victim), "Victim.");
    // The link targets' folder still holds only the one original file.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(Read(Path("a_Summarized-2.txt")).endsWith("Alpha text."));
    EXPECT_TRUE(Read(Path("b_Summarized-2.txt")).endsWith("Beta text."));
    // The dangling link is left in place, not replaced.
    EXPECT_TRUE(QFileInfo(Path("b_Summarized.txt")).isSymLink());
}

// A folder whose file system does not tell case apart, simulated: names that
// differ only in case (Unicode case folding) are one name there, and not
// elsewhere. The folder is probed once, and only when case alone tells two
// known names apart.
TEST_F(OneFileJobTest, KeepsNamesApartByCaseOnlyWhereTheFolderTellsCase) {
    const QString a = Write("src/a.txt", "Alpha.");
    const QString upper = Write("src/A_SUMMARIZED.txt", "Upper.");
    const QString notes = Write("d1/Notes.txt", "Notes.");
    const QString lower = Write("d2/notes.txt", "Lower notes.");
    const QString umlaut = Write("d3/\u00C4PFEL.txt", "Apples.");
    const QString small = Write("d4/\u00E4pfel.txt", "Small apples.");
    QDir().mkpath(Path("out"));
    struct {
        QStringList sources;
        SaveChoice choice;
        QStringList blind;
        QStringList telling;
    } cases[] = {
        {{a, upper},
         {},
         {Path("src/a_Summarized-2.txt"), Path("src/A_SUMMARIZED_Summarized.txt")},
         {Path("src/a_Summarized.txt"), Path("src/A_SUMMARIZED_Summarized.txt")}},
        {{notes, lower},
         {true, Path("out")},
         {Path("out/Notes.txt"), Path("out/notes_Summarized.txt")},
         {Path("out/Notes.txt"), Path("out/notes.txt")}},
        {{umlaut, small},
         {true, Path("out")},
         {Path("out/\u00C4PFEL.txt"), Path("out/\u00E4pfel_Summarized.txt")},
         {Path("out/\u00C4PFEL.txt"), Path("out/\u00E4pfel.txt")}},
    };
    for (const auto& c : cases) {
        for (const bool blind : {true, false}) {
            QStringList probed;
            // The probe records each folder it is asked about and answers whether that folder
            // ignores case.
            BatchSources batch(c.sources, [&](const QString& folder) {
                probed << folder;
                return blind;
            });
            QStringList outputs;
            for (const QString& source : c.sources)
                outputs << ClaimOutputPath(source, c.choice, batch);
            EXPECT_EQ(outputs, blind ? c.blind : c.telling);
            // Exactly one probe per batch, whether the folder ignores case or not.
            EXPECT_EQ(probed.size(), 1) << probed.join(' ').toStdString();
        }
    }
    // The sources stay as they were when the results are written.
    RecordingReporter reporter;
    BatchSources batch({a, upper}, [](const QString&) { return true; });
    Trap trap(reporter, BatchRunOrigin);
    for (const QString& source : {a, upper}) SummarizeOneFile(source, 75, {}, batch, trap);
    // Under a folder that ignores case, the source whose name matches a's result name is never
    // overwritten.
    EXPECT_EQ(Read(upper), "Upper.");
    EXPECT_TRUE(reporter.reports.empty());
}

// The probe of a real folder: this one tells case apart, and the probe leaves
// nothing behind.
TEST_F(OneFileJobTest, ProbesAFolderForCaseWithAFileOfItsOwn) {
    QDir().mkpath(Path("probe"));
    // The folder just made tells case apart.
    EXPECT_FALSE(IsCaseBlindFolder(Path("probe")));
    // A folder that does not exist is not reported as ignoring case.
    EXPECT_FALSE(IsCaseBlindFolder(Path("missing")));
    // The probe's own file is removed; hidden and system entries are counted too.
    EXPECT_TRUE(
        QDir(Path("probe"))
            .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

// The first collision takes the marked name, the next ones a number; a
// thousand sources of one name all get a result name of their own.
TEST_F(OneFileJobTest, NumbersTheResultsOfManySourcesOfOneName) {
    QStringList sources;
    // Each source lies in its own folder d0 to d999, so only the result names in out can collide.
    for (int i = 0; i < 1000; ++i) sources << Write(QStringLiteral("d%1/notes.txt").arg(i), "x");
    QDir().mkpath(Path("out"));
    BatchSources batch(sources);
    QStringList outputs;
    for (const QString& source : sources)
        outputs << ClaimOutputPath(source, {true, Path("out")}, batch);
    EXPECT_EQ(outputs[0], Path("out/notes.txt"));
    EXPECT_EQ(outputs[1], Path("out/notes_Summarized.txt"));
    EXPECT_EQ(outputs[2], Path("out/notes_Summarized-2.txt"));
    // The thousandth source is numbered -999, because the first took the plain name and the second
    // the marked one.
    EXPECT_EQ(outputs[999], Path("out/notes_Summarized-999.txt"));
    // All 1000 names are distinct.
    EXPECT_EQ(QSet<QString>(outputs.begin(), outputs.end()).size(), 1000);
}

TEST_F(OneFileJobTest, TakesNoFileForANameWithANul) {
    const QString source = Write("in/report.txt", "Source.");
    const QString other = Write("in/report_Summarized.txt", "Another source.");
    // The system would take these names for their part before the NUL.
    const QString nul = source + QChar(u'\0') + "x";
    // Only the part of a name before the NUL must not be what the check compares.
    ASSERT_FALSE(IsSameFile(nul, source));
    ASSERT_FALSE(IsSameFile(Path("in") + QChar(u'\0') + "a.txt", Path("in")));
    // Every marked name of such a source once stood for the folder "in", and
    // the search for a free name never ended.
    const QString folderNul = Path("in/") + QChar(u'\0');
    // The marker is appended after the NUL, because no extension is split off there.
    EXPECT_EQ(OutputPathFor(folderNul, {}, BatchSources({folderNul})), folderNul + "_Summarized");
    // Read as report.txt, its result report_Summarized.txt<NUL>x would have
    // been written over the other source.
    RecordingReporter reporter;
    // other is listed first and condensed normally, and the name with a NUL gives the one report.
    RunAll({other, nul}, {}, reporter);
    EXPECT_EQ(Read(other), "Another source.");
    ASSERT_EQ(reporter.reports.size(), 1u);
    // The same line value as the reports of the unreadable sources further down.
    EXPECT_EQ(reporter.reports[0].line, 140);
}

TEST_F(OneFileJobTest, PutsAResultBesideARelativeSource) {
    Write("rel/notes.txt", "x");
    // A file whose name begins with ":" lies beside notes.txt.
    Write("rel/:notes.txt", "x");
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Path("rel")));
    const QString output = OutputPathFor("notes.txt", {}, BatchSources({"notes.txt"}));
    // A leading ":" is part of the name here, not Qt's resource prefix.
    const QString colon = OutputPathFor(":notes.txt", {}, BatchSources({":notes.txt"}));
    // The old folder is restored before checking: both results came back as absolute paths under
    // rel.
    QDir::setCurrent(previous);
    EXPECT_EQ(output, Path("rel/notes_Summarized.txt"));
    EXPECT_EQ(colon, Path("rel/:notes_Summarized.txt"));
}

TEST_F(OneFileJobTest, BuildsTheResultText) {
    // Two count lines, a blank line, then the text, with every line ending the one passed in.
    EXPECT_EQ(ResultText(12, 7, u"Kept.", u"\r\n"),
              u"Started with 12 words\r\nCondensed to 7 words\r\n\r\nKept.");
    // An empty text still gets both header lines and the blank line.
    EXPECT_EQ(ResultText(0, 0, u"", u"\n"), u"Started with 0 words\nCondensed to 0 words\n\n");
}

TEST_F(OneFileJobTest, WritesTheResultInTheSourcesEncoding) {
    // Seven words across three paragraphs, 3 + 1 + 3, condensed to the three of "Apple berry
    // berry.", with the double space collapsed.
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
        BatchSources batch({source});
        const OneFileResult done = SummarizeOneFile(source, 70, {}, batch, trap);
        EXPECT_TRUE(done.Written) << c.name.toStdString();
        // The prefix bytes of the source come back at the start of the result.
        EXPECT_EQ(Read(done.OutputPath), c.expected) << c.name.toStdString();
        ASSERT_TRUE(done.Result);  // the counts of the result's first lines
        EXPECT_EQ(done.Result->SourceWords, 7);
        EXPECT_EQ(done.Result->SummaryWords, 3);
        // The source keeps its prefix and body exactly.
        EXPECT_EQ(Read(source), c.prefix + c.body);
        EXPECT_TRUE(reporter.reports.empty());
    }
}

TEST_F(OneFileJobTest, WritesNothingWhenTheGateSaysNoAtTheLastMoment) {
    const QString source = Write("a.txt", "Apple apple berry. Cherry.");
    const QString old = Write("a_Summarized.txt", "an older result");
    // The order matters: the closed run must leave the older result in place before the open run
    // replaces it.
    for (const bool open : {false, true}) {
        RecordingReporter reporter;
        Trap trap(reporter, BatchRunOrigin);
        BatchSources batch({source});
        int asked = 0;
        const OneFileResult done = SummarizeOneFile(
            source, 70, {}, batch, trap, SentenceRules::Natural, Ranking::Frequency, [&] {
                ++asked;
                return open;
            });
        // The gate is asked exactly once, after condensing.
        EXPECT_EQ(asked, 1);
        ASSERT_TRUE(done.Result);  // condensed all the same
        EXPECT_EQ(done.Written, open);
        EXPECT_EQ(Read(old).startsWith("Started with"), open);
        EXPECT_TRUE(reporter.reports.empty());
    }
}

// A file given up while it is condensed has no result at all, and its older
// result stays.
TEST_F(OneFileJobTest, WritesNothingOfAFileCalledOffWhileItIsCondensed) {
    const QString source = Write("a.txt", "Apple apple berry. Cherry.");
    const QString old = Write("a_Summarized.txt", "an older result");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    BatchSources batch({source});
    std::stop_source giveUp;
    // The stop is requested before the call, so the job sees it from the start.
    giveUp.request_stop();
    const OneFileResult done =
        SummarizeOneFile(source, 70, {}, batch, trap, SentenceRules::Natural, Ranking::Frequency,
                         {}, giveUp.get_token());
    EXPECT_FALSE(done.Result);
    EXPECT_FALSE(done.Written);
    EXPECT_EQ(Read(old), "an older result");
    // No partial or hidden temporary file is left in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"a.txt", "a_Summarized.txt"}));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 150);
    EXPECT_EQ(reporter.reports[0].description, "Stopped before the text was condensed");
}

TEST_F(OneFileJobTest, WritesNoResultForASourceThatCannotBeRead) {
    QDir().mkpath(Path("out"));
    // A named pipe is a path that exists but is not a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("pipe.txt")).constData(), 0600), 0);
    const std::pair<QString, std::string> cases[] = {
        {Path("missing.txt"), "No such file or directory"},
        {Path("pipe.txt"), "not a regular file"},
        {"/dev/null", "not a regular file"},
        {Write("program", QByteArray("\x7F"
                                     "ELF\0\0",
                                     6)),
         "binary file, not text"},
    };
    for (const auto& [source, reason] : cases) {
        SCOPED_TRACE(source.toStdString());
        RecordingReporter reporter;
        Trap trap(reporter, BatchRunOrigin);
        // Both choices share one trap, which is why two reports are expected for each source.
        for (const SaveChoice& choice : {SaveChoice{}, SaveChoice{true, Path("out")}}) {
            BatchSources batch({source});
            const OneFileResult done = SummarizeOneFile(source, 75, choice, batch, trap);
            EXPECT_FALSE(done.Result);
            EXPECT_FALSE(done.Written);
            // The computed output path is never created.
            EXPECT_FALSE(QFileInfo::exists(done.OutputPath)) << done.OutputPath.toStdString();
        }
        ASSERT_EQ(reporter.reports.size(), 2u);
        EXPECT_EQ(reporter.reports[0].origin, BatchRunOrigin);
        EXPECT_EQ(reporter.reports[0].line, 140);
        // Each description is the source path, ": " and the reason.
        EXPECT_EQ(reporter.reports[0].description, (source + ": ").toStdString() + reason);
    }
    // No row created anything in out.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

// A text the engine cannot take is a failure of its file: nothing is written,
// and an earlier result stays as it was.
TEST_F(OneFileJobTest, WritesNothingForATextTheEngineRefuses) {
    const QString source = Write("long.txt", "Twenty-one characters");
    Write("long_Summarized.txt", "Good earlier result.");
    // The global limit is saved and set to 20; "Twenty-one characters" has 10 + 1 + 10 = 21
    // characters, one over the limit.
    const std::size_t longest = LongestTextToCondense;
    LongestTextToCondense = 20;
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    BatchSources batch({source});
    const OneFileResult done = SummarizeOneFile(source, 75, {}, batch, trap);
    // Restored before any assertion that could end the test, so later tests see the original
    // limit.
    LongestTextToCondense = longest;
    EXPECT_FALSE(done.Result);
    EXPECT_FALSE(done.Written);
    EXPECT_EQ(Read(Path("long_Summarized.txt")), "Good earlier result.");
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].origin, BatchRunOrigin);
    EXPECT_EQ(reporter.reports[0].line, 150);
    EXPECT_EQ(reporter.reports[0].description,
              "The text is too long to condense: 21 characters, at most 20 are possible");
}

TEST_F(OneFileJobTest, ReportsAFailedWriteAndKeepsTheResult) {
    const QString source = Write("a.txt", "Short text here.");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    BatchSources batch({source});
    // The folder chosen for the save is the source file itself, so the write fails.
    const OneFileResult done = SummarizeOneFile(source, 75, {true, Path("a.txt")}, batch, trap);
    EXPECT_FALSE(done.Written);
    ASSERT_TRUE(done.Result);
    // The result stays in memory; "Short text here." counts 3 words.
    EXPECT_EQ(done.Result->ResultText.substr(0, 20), u"Started with 3 words");
    ASSERT_EQ(reporter.reports.size(), 1u);
    // The write failure is reported with its own line value, unlike the read failures.
    EXPECT_EQ(reporter.reports[0].line, 154);
    EXPECT_EQ(Read(source), "Short text here.");
}

// A document's result is UTF-8 text named after it, marked at once so that a
// text file of the same name beside it is never taken.
TEST_F(OneFileJobTest, CondensesADocumentIntoATextResult) {
    const QString html = Write("in/report.html",
                               "<html><head><title>Report</title></head><body><h1>Rivers</h1>"
                               "<p>Rivers carry water to the sea. Rivers carry boats.</p>"
                               "<p>Caf\xC3\xA9 owners like rivers.</p></body></html>");
    const QString rtf = Write("in/report.rtf", "{\\rtf1 Short words here.\\par}");
    Write("in/report.txt", "A text of its own.");
    QDir().mkpath(Path("out"));
    const struct {
        QString source;
        SaveChoice choice;
        QString expected;
        DocumentFormat format;
    } cases[] = {
        {html, {}, Path("in/report_Summarized.txt"), DocumentFormat::Html},
        {html, {true, Path("out")}, Path("out/report_Summarized.txt"), DocumentFormat::Html},
        {rtf, {}, Path("in/report_Summarized_Summarized.txt"), DocumentFormat::Rtf},
    };
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    // The text file beside the documents is a source too, so its plain name is taken as well.
    BatchSources batch({html, rtf, Path("in/report.txt")});
    for (const auto& c : cases) {
        const OneFileResult done = SummarizeOneFile(c.source, 100, c.choice, batch, trap);
        EXPECT_EQ(done.OutputPath, c.expected);
        ASSERT_TRUE(done.Written);
        EXPECT_EQ(done.Result->Format, c.format);
        EXPECT_EQ(done.Result->Encoding, TextEncoding::Utf8);
    }
    EXPECT_TRUE(reporter.reports.empty());
    // The same words as a UTF-8 text file give the same result.
    const QString text = Write("same/words.txt",
                               "Rivers\n\nRivers carry water to the sea. Rivers carry boats.\n\n"
                               "Caf\xC3\xA9 owners like rivers.");
    BatchSources alone({text});
    const OneFileResult same = SummarizeOneFile(text, 100, {}, alone, trap);
    ASSERT_TRUE(same.Written);
    // Condensing the document and the plain text gives the same output bytes.
    EXPECT_EQ(Read(Path("out/report_Summarized.txt")), Read(same.OutputPath));
    EXPECT_TRUE(Read(same.OutputPath).startsWith("Started with 14 words"));
    EXPECT_EQ(Read(Path("in/report.txt")), "A text of its own.");
}

TEST_F(OneFileJobTest, WritesNothingForABadDocument) {
    // Only the first bytes of a container, followed by plain text.
    const QString source = Write("broken.docx", "PK\x03\x04 and nothing else");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    BatchSources batch({source});
    const OneFileResult done = SummarizeOneFile(source, 75, {}, batch, trap);
    // The result name is chosen before reading fails, but the file is never created.
    EXPECT_EQ(done.OutputPath, Path("broken_Summarized.txt"));
    EXPECT_FALSE(done.Written);
    EXPECT_FALSE(QFileInfo::exists(done.OutputPath));
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].line, 140);
    EXPECT_EQ(reporter.reports[0].description, (source + ": damaged container").toStdString());
}

TEST_F(OneFileJobTest, GivesAnEmptyTextTwoZeroCounts) {
    const QString source = Write("empty.txt", " \r\n");
    RecordingReporter reporter;
    Trap trap(reporter, BatchRunOrigin);
    BatchSources batch({source});
    const OneFileResult done = SummarizeOneFile(source, 75, {}, batch, trap);
    // Whitespace and one CRLF give zero words in both counts, and the header lines end in CRLF as
    // the source's line does.
    EXPECT_EQ(Read(done.OutputPath), "Started with 0 words\r\nCondensed to 0 words\r\n\r\n");
}

}  // namespace
}  // namespace lintavo
