// lintavo-cli's JSON modes, run as a user runs them.

#include "QtPrinters.h"
#include "RunCli.h"
#include "TempFolderTest.h"
#include "textfile/TextFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the environment as an argument; passing environ gives the child this process's
// environment.
extern char** environ;

namespace {

using lintavo::testing::Outcome;
using lintavo::testing::RunCli;

// Splits the output into lines and skips empty ones, such as the piece after the final newline. A
// line that is not a JSON object fails the test but still adds an object (empty, as
// QJsonDocument::object gives for a non-object), so the counts and indexes stay in step with the
// input.
std::vector<QJsonObject> ObjectsOf(const QByteArray& lines) {
    std::vector<QJsonObject> objects;
    for (const QByteArray& line : lines.split('\n')) {
        if (line.isEmpty()) continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        EXPECT_TRUE(document.isObject()) << line.toStdString();
        objects.push_back(document.object());
    }
    return objects;
}

// Sample paths sorted by name, a fixed order for the runs and for comparing their objects by
// index.
QStringList SampleFiles() {
    const QDir samples(LINTAVO_SAMPLES_DIR);
    QStringList files;
    for (const QString& name : samples.entryList(QDir::Files, QDir::Name))
        files << samples.filePath(name);
    return files;
}

// Turns every run of whitespace into one space and trims both ends, so a summary whose sentences
// are joined by two spaces or line breaks compares equal to a source slice that has breaks of its
// own.
QString Collapsed(QString text) {
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.replace(space, QStringLiteral(" ")).trimmed();
}

constexpr char Text[] = "Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";

class JsonCliTest : public lintavo::testing::TempFolderTest {};

// The JSON result of every sample (in every encoding they come in) tells the
// same counts and summary as the text result, and its offsets, counted in code
// points of the decoded text, pick out exactly the kept sentences.
TEST_F(JsonCliTest, AgreesWithTheTextResultsAndItsOffsetsPickTheKeptSentences) {
    const QStringList files = SampleFiles();
    ASSERT_GE(files.size(), 4);
    const Outcome json = RunCli(QStringList{"--json", "-k", "25", "-j", "3"} + files);
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_EQ(json.err, "");
    const std::vector<QJsonObject> objects = ObjectsOf(json.out);
    ASSERT_EQ(objects.size(), static_cast<std::size_t>(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QJsonObject& object = objects[static_cast<std::size_t>(i)];
        SCOPED_TRACE(files[i].toStdString());
        // keys() comes back sorted, so this checks the exact set of members, not their order in
        // the output.
        EXPECT_EQ(object.keys(),
                  (QStringList{"file", "format", "kept", "keywords", "language", "percentage",
                               "sentences", "summary", "title", "words"}));
        // Every sample is written in English.
        EXPECT_EQ(object["language"].toString(), "en");
        EXPECT_EQ(object["format"].toString(), "text");
        EXPECT_TRUE(object["title"].isNull());
        EXPECT_EQ(object["file"].toString(), files[i]);

        // The same file in text mode at the same share gives the reference counts and summary.
        const QString text = QString::fromUtf8(RunCli({"-c", "-k", "25", files[i]}).out);
        const QStringList lines = text.split(QStringLiteral("\n"));
        const int words = object["words"].toInt();
        const int kept = object["kept"].toInt();
        EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Started with %1 words").arg(words));
        EXPECT_EQ(lines[1].trimmed(), QStringLiteral("Condensed to %1 words").arg(kept));
        // Taking the text from section 3 on drops the two count lines and the blank line, leaving
        // the summary.
        EXPECT_EQ(object["summary"].toString(), text.section(QStringLiteral("\n"), 3));
        EXPECT_GT(kept, 0);
        // The percentage is rounded to two decimals: 3 kept of 7 words gives round(4285.71...) =
        // 4286, so 42.86.
        EXPECT_DOUBLE_EQ(object["percentage"].toDouble(), std::round(10000.0 * kept / words) / 100);
        EXPECT_EQ(object["keywords"].toArray().size(), 5);

        const std::u16string source = lintavo::ReadWholeTextFile(files[i]).Text;
        // Offsets count code points, so the decoded UTF-16 is turned into UCS-4, where each code
        // point is one element, even one written as a surrogate pair.
        const QList<uint> codePoints = QString::fromStdU16String(source).toUcs4();
        const QString summary = Collapsed(object["summary"].toString());
        qsizetype from = 0;
        const QJsonArray sentences = object["sentences"].toArray();
        ASSERT_FALSE(sentences.isEmpty());
        // Each range [begin, end) must be found exactly where the last one ended plus one joining
        // space: for ranges that collapse to 10 and 5 characters, from goes 0, 11, 17, and 17
        // equals a 16-character summary plus one.
        for (const QJsonValue& range : sentences) {
            const qsizetype begin = range.toArray()[0].toInteger();
            const qsizetype end = range.toArray()[1].toInteger();
            ASSERT_LT(begin, end);
            ASSERT_LE(end, codePoints.size());
            const QList<uint> slice = codePoints.mid(begin, end - begin);
            const QString sentence = Collapsed(QString::fromUcs4(
                reinterpret_cast<const char32_t*>(slice.constData()), slice.size()));
            const qsizetype at = summary.indexOf(sentence, from);
            EXPECT_EQ(at, from) << sentence.toStdString();  // in order, nothing between
            from = at + sentence.size() + 1;
        }
        EXPECT_EQ(from, summary.size() + 1);  // and nothing after
    }
}

TEST_F(JsonCliTest, GivesAnErrorObjectForAFileThatFailsAndGoesOn) {
    Write("a.txt", Text);
    const Outcome run = RunCli({"--json", "-k", "70", "a.txt", "missing.txt", "-"}, dir_.path(),
                               "Seven words stand here in one line.");
    EXPECT_EQ(run.exitCode, 1);
    // Text's last paragraph starts at code point 33, after 18 characters, two CR LF pairs,
    // "Cherry." and two more pairs, and spans 20 code points to 53. The seven-word line from
    // standard input is a single sentence longer than 70% of 7 words, so nothing is kept and the
    // percentage is written as 0.
    EXPECT_EQ(run.out, R"({"file": "a.txt", "format": "text", "title": null, "words": 7, "kept": 3, "percentage": 42.86, )"
                       R"("keywords": ["apple", "berry", "cherry"], "language": null, "sentences": [[33, 53]], )"
                       R"("summary": "Apple berry berry."})"
                       "\n"
                       R"({"file": "missing.txt", "error": "No such file or directory"})"
                       "\n"
                       R"({"file": "-", "format": "text", "title": null, "words": 7, "kept": 0, "percentage": 0, )"
                       R"("keywords": ["seven", "words", "stand"], "language": null, "sentences": [], "summary": ""})"
                       "\n");
    // The failure also goes to standard error, as in text mode.
    EXPECT_EQ(run.err, "lintavo-cli: missing.txt: No such file or directory\n");
}

TEST_F(JsonCliTest, TellsEachDocumentsFormatAndTitle) {
    // The script's text must not count: the six words are those of the paragraph's two sentences.
    Write("page.html", "<html><head><title>The Orchard</title></head><body><p>Apple trees grow. "
                       "Berry bushes grow.</p><script>var hidden = 1;</script></body></html>");
    // The heading supplies the title, and the link's address must not reach the summary.
    Write("notes.md", "# Fruit Notes\n\nCherry trees [bloom](http://example.org/bloom) early.\n");
    // A file with four signature bytes and nothing behind them is reported as a damaged container.
    Write("broken.docx", "PK\x03\x04 and nothing");
    const Outcome run =
        RunCli({"--json", "-k", "99", "page.html", "notes.md", "broken.docx"}, dir_.path());
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<QJsonObject> objects = ObjectsOf(run.out);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]["format"].toString(), "HTML");
    EXPECT_EQ(objects[0]["title"].toString(), "The Orchard");
    EXPECT_EQ(objects[0]["words"].toInt(), 6);
    EXPECT_EQ(objects[0]["summary"].toString(), "Apple trees grow.  Berry bushes grow.");
    EXPECT_EQ(objects[1]["format"].toString(), "Markdown");
    EXPECT_EQ(objects[1]["title"].toString(), "Fruit Notes");
    EXPECT_FALSE(objects[1]["summary"].toString().contains("http"));
    EXPECT_EQ(objects[2]["error"].toString(), "damaged container");
    EXPECT_EQ(run.err, "lintavo-cli: broken.docx: damaged container\n");
}

// Records of several sentences each, with ids of every kind and an occasional
// bad line, as a stream.
QByteArray Records(int count) {
    static const char* const sentences[] = {"Harbour lights flicker across the water.",
                                            "Fishermen mend their nets at dawn.",
                                            "The harbour master counts every boat.",
                                            "Gulls circle above the fishing fleet.",
                                            "Storms close the harbour twice a winter.",
                                            "Caf\\u00e9 owners watch the boats return.",
                                            "Lanterns glow in the narrow streets \\ud83c\\udf19.",
                                            "Boats return before the storms."};
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        // The id cycles on i % 3 through a number, a string "r<i>" and an object {"n": [i]}, so
        // every kind must come back unchanged.
        const QByteArray id = i % 3 == 0   ? QByteArray::number(i)
                              : i % 3 == 1 ? "\"r" + QByteArray::number(i) + "\""
                                           : "{\"n\": [" + QByteArray::number(i) + "]}";
        QByteArray text;
        // Each record has i % 4 + 2 sentences, from two to five, picked by (i*3 + s*5) % 8 and
        // joined alternately by a space and an escaped paragraph break.
        for (int s = 0; s < 2 + i % 4; ++s)
            text += QByteArray(sentences[(i * 3 + s * 5) % 8]) + (s % 2 ? "\\n\\n" : " ");
        // For i = 50, 147, 244, 341, 438 and 535 the text is a number, six bad records out of 600.
        if (i % 97 == 50)
            text = "12";  // not a string
        else
            text = "\"" + text + "\"";
        stream += "{\"id\": " + id + ", \"text\": " + text + "}\n";
        if (i % 10 == 0) stream += "\n";
    }
    return stream;
}

TEST_F(JsonCliTest, ReadsRecordsInInputOrderWithAnyNumberOfJobs) {
    const QByteArray records = Records(600);
    const Outcome one =
        RunCli({"--from-jsonl", "-j", "1", "-k", "40"}, {}, "\xEF\xBB\xBF" + records);
    const Outcome three = RunCli({"--from-jsonl", "-j", "3", "-k", "40"}, {}, records);
    EXPECT_EQ(one.exitCode, 1);  // the bad lines
    EXPECT_EQ(three.exitCode, 1);
    EXPECT_EQ(one.out, three.out);
    EXPECT_EQ(one.err, three.err);
    const std::vector<QJsonObject> objects = ObjectsOf(one.out);
    // 600 objects, one per record, since empty lines give none.
    ASSERT_EQ(objects.size(), 600u);
    int errors = 0;
    for (int i = 0; i < 600; ++i) {
        const QJsonObject& object = objects[static_cast<std::size_t>(i)];
        const QJsonValue id = object["id"];
        if (i % 3 == 0) {
            EXPECT_EQ(id.toInt(), i);
        }
        if (i % 3 == 1) {
            EXPECT_EQ(id.toString(), QStringLiteral("r%1").arg(i));
        }
        if (i % 3 == 2) {
            EXPECT_EQ(id["n"][0].toInt(), i);
        }
        if (object.contains("error")) {
            ++errors;
            EXPECT_EQ(i % 97, 50);
            EXPECT_EQ(object["error"].toString(), QStringLiteral("no \"text\" string"));
        } else {
            EXPECT_EQ(object.keys(),
                      (QStringList{"id", "kept", "keywords", "language", "summary", "words"}));
            EXPECT_GT(object["words"].toInt(), 4);
        }
    }
    EXPECT_EQ(errors, 6);
    // One line on standard error for each bad record.
    EXPECT_EQ(one.err.count('\n'), 6);
    EXPECT_TRUE(one.err.startsWith("lintavo-cli: line 56: no \"text\" string\n"))
        << one.err.toStdString();

    // Files are read one after another, as if joined.
    Write("a.jsonl", records.left(records.indexOf("\n", records.size() / 2) + 1));
    Write("b.jsonl", records.mid(records.indexOf("\n", records.size() / 2) + 1));
    const Outcome files = RunCli({"--from-jsonl", "-k", "40", "a.jsonl", "b.jsonl"}, dir_.path());
    EXPECT_EQ(files.out, one.out);
}

// The same text gives the same counts, key words, offsets and summary as a
// record as it does as a file.
TEST_F(JsonCliTest, ARecordCondensesAsItsTextDoesInAFile) {
    const QStringList files = SampleFiles();
    QByteArray records;
    for (const QString& file : files) {
        // Each sample's decoded text goes into a record with the sample's path as its id, so file
        // and record results can be matched by index.
        const QString text = QString::fromStdU16String(lintavo::ReadWholeTextFile(file).Text);
        records += QJsonDocument(QJsonObject{{"id", file}, {"text", text}})
                       .toJson(QJsonDocument::Compact) +
                   "\n";
    }
    const std::vector<QJsonObject> fromFiles = ObjectsOf(
        RunCli(QStringList{"--json", "--sentence-rules", "classic", "--ranking", "centrality"} +
               files)
            .out);
    ASSERT_EQ(fromFiles.size(), static_cast<std::size_t>(files.size()));
    // --offsets is what adds the sentence ranges to record objects, so they can match the file
    // objects.
    const Outcome run = RunCli(
        {"--from-jsonl", "--offsets", "--sentence-rules", "classic", "--ranking", "centrality"}, {},
        records);
    EXPECT_EQ(run.exitCode, 0);
    const std::vector<QJsonObject> fromRecords = ObjectsOf(run.out);
    ASSERT_EQ(fromRecords.size(), fromFiles.size());
    for (std::size_t i = 0; i < fromFiles.size(); ++i) {
        // A file object has file, format, title and percentage, which a record's object lacks, and
        // no id; with those swapped, everything else must be equal.
        QJsonObject expected = fromFiles[i];
        expected.remove("file");
        expected.remove("format");
        expected.remove("title");
        expected.remove("percentage");
        expected["id"] = files[static_cast<qsizetype>(i)];
        EXPECT_EQ(fromRecords[i], expected) << files[static_cast<qsizetype>(i)].toStdString();
    }
}

// --words and --sentences in the JSON modes: the limit asked is reported
// beside what was kept, and a record is held to it as a file is.
TEST_F(JsonCliTest, ReportsTheLimitAskedAndKeepsToIt) {
    // Eight words, in sentences of 3, 1 and 4 words.
    const QByteArray text = "Apple apple berry. Cherry. Berry berry berry apple.";
    Write("fruit.txt", text + "\n");
    const QByteArray record = "{\"id\": 1, \"text\": \"" + text + "\"}\n";
    struct Case {
        QStringList limit;
        const char* unit;
        int count;
        int kept;
        const char* summary;
    };
    const Case cases[] = {
        {{"--sentences", "1"}, "sentences", 1, 3, "Apple apple berry."},
        {{"--words", "7"}, "words", 7, 7, "Apple apple berry.  Berry berry berry apple."},
        {{"--words", "50"},
         "words",
         50,
         8,
         "Apple apple berry.  Cherry.  Berry berry berry apple."},
    };
    // --words 7 keeps the three- and four-word sentences, exactly 7 words; --words 50 keeps all 8.
    for (const Case& c : cases) {
        const QString name = c.limit.join(' ');
        const std::vector<QJsonObject> file =
            ObjectsOf(RunCli(c.limit + QStringList{"--json", "fruit.txt"}, dir_.path()).out);
        const std::vector<QJsonObject> line =
            ObjectsOf(RunCli(c.limit + QStringList{"--from-jsonl"}, dir_.path(), record).out);
        ASSERT_EQ(file.size(), 1u) << name.toStdString();
        ASSERT_EQ(line.size(), 1u) << name.toStdString();
        for (const QJsonObject& object : {file[0], line[0]}) {
            // The limit is an object of the unit asked and its count, such as {"words": 7}.
            const QJsonObject limit{{c.unit, c.count}};
            EXPECT_EQ(object["limit"].toObject(), limit) << name.toStdString();
            EXPECT_EQ(object["words"].toInt(), 8);
            EXPECT_EQ(object["kept"].toInt(), c.kept) << name.toStdString();
            EXPECT_EQ(object["summary"].toString(), c.summary) << name.toStdString();
        }
    }
    // A share asked, or none, adds no limit: the objects stay as they were.
    const std::vector<QJsonObject> shared =
        ObjectsOf(RunCli({"--json", "-k", "50", "fruit.txt"}, dir_.path()).out);
    ASSERT_EQ(shared.size(), 1u);
    // A share given with -k adds no limit member.
    EXPECT_FALSE(shared[0].contains("limit"));
}

// A full disk must not pass for a complete result: the run stops and says so.
TEST_F(JsonCliTest, StopsWhenStandardOutputCannotBeWritten) {
    Write("a.txt", Text);
    const QByteArray record =
        R"({"id": 1, "text": "Harbour lights flicker. Harbour walls stand."})";
    const QStringList runs[] = {
        {"--json", "a.txt"}, {"--json", "a.txt", "a.txt"}, {"--from-jsonl"}};
    for (const QStringList& arguments : runs) {
        QProcess process;
        process.setWorkingDirectory(dir_.path());
        // Every write to /dev/full fails with ENOSPC.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(QStringLiteral(LINTAVO_CLI), arguments);
        process.write(record + "\n" + record + "\n");
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(process.readAllStandardError(),
                  "lintavo-cli: standard output: No space left on device\n")
            << arguments.join(' ').toStdString();
    }
}

// A name that is not UTF-8 is opened by its bytes; JSON holds only UTF-8, so
// the bad byte is shown as U+FFFD there and as given on standard error.
TEST_F(JsonCliTest, OpensANameThatIsNotUtf8ByItsBytes) {
    const QByteArray folder = QFile::encodeName(dir_.path()) + '/';
    QFile file;
    // The name holds the byte 0xE9 alone, which is not valid UTF-8, so the file is created by
    // POSIX calls and written through QFile on its descriptor.
    const int fd = ::open((folder + "caf\xE9.txt").constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(file.open(fd, QIODevice::WriteOnly, QFile::AutoCloseHandle));
    file.write(Text);
    file.close();
    QProcess process;
    process.setWorkingDirectory(dir_.path());
    process.start(
        QStringLiteral("/bin/sh"),
        {"-c", R"sh(exec "$0" --json -k 70 "$(printf 'caf\351.txt')" "$(printf 'x\351')")sh",
         QStringLiteral(LINTAVO_CLI)});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    const QByteArray out = process.readAllStandardOutput();
    // In JSON the byte is written as the UTF-8 form of U+FFFD.
    EXPECT_TRUE(out.startsWith("{\"file\": \"caf\xEF\xBF\xBD.txt\", \"format\": \"text\", "
                               "\"title\": null, \"words\": 7, \"kept\": 3"))
        << out.toStdString();
    EXPECT_TRUE(
        out.endsWith("{\"file\": \"x\xEF\xBF\xBD\", \"error\": \"No such file or directory\"}\n"))
        << out.toStdString();
    // Standard error carries the raw byte, as given.
    EXPECT_EQ(process.readAllStandardError(), "lintavo-cli: x\xE9: No such file or directory\n");
    ::unlink((folder + "caf\xE9.txt").constData());  // Qt's removal of the folder cannot name it
}

TEST_F(JsonCliTest, RefusesJsonModesWithTextOutputsWithTwo) {
    Write("a.txt", Text);
    QDir().mkpath(Path("out"));
    // Each case pairs a refused command line with the option or word the refusal is about;
    // --offsets is allowed only with --from-jsonl.
    const std::pair<QStringList, const char*> cases[] = {
        {{"--json", "-c", "a.txt"}, "--stdout"},
        {{"--json", "-o", "out", "a.txt"}, "--output-dir"},
        {{"--from-jsonl", "--stdout"}, "--stdout"},
        {{"--from-jsonl", "--output-dir=out"}, "--output-dir"},
        {{"--from-jsonl", "--json", "a.txt"}, "--json"},
        {{"--offsets", "a.txt"}, "--from-jsonl"},
        {{"--json", "--offsets", "a.txt"}, "--from-jsonl"},
        {{"--json"}, "FILE"},
        {{"--from-jsonl", "-", "-"}, "standard input"},
    };
    lintavo::testing::ExpectUsageErrors(cases, dir_.path());
    // No refused run may have left anything in out or beside a.txt.
    EXPECT_EQ(QDir(Path("out")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);
    EXPECT_FALSE(QFile::exists(Path("a_Summarized.txt")));
}

// Runs lintavo-cli on `count` short generated records fed through a pipe, and
// returns its peak resident size in KiB; the output lines are counted.
long PeakKilobytesOn(long count, const std::vector<std::string>& options, long& outputLines) {
    // in carries records to the child's standard input, and out carries its standard output back.
    int in[2];
    int out[2];
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // After the dup2 actions the child closes all four original descriptors, so once the parent
    // closes its copies, the feeder's end is the only write end of in and closing it gives the
    // child end of input.
    for (int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> arguments{LINTAVO_CLI, "--from-jsonl"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, LINTAVO_CLI, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);

    // The feeder writes on its own thread while this thread reads, so neither pipe can fill up
    // with each side waiting on the other.
    std::thread feeder([&] {
        std::string block;
        for (long i = 0; i < count; ++i) {
            block += "{\"id\": " + std::to_string(i) +
                     ", \"text\": \"Quiet rivers wander slowly. Rivers carry silt.\"}\n";
            // Records are gathered into blocks of just over 60,000 bytes, and the last, partial
            // block is written when the final record is added.
            if (block.size() > 60000 || i + 1 == count) {
                for (std::size_t done = 0; done < block.size();) {
                    const ssize_t wrote = ::write(in[1], block.data() + done, block.size() - done);
                    if (wrote <= 0) break;
                    done += static_cast<std::size_t>(wrote);
                }
                block.clear();
            }
        }
        ::close(in[1]);
    });
    // Each record gives one output line, so the newline count must equal the record count.
    outputLines = 0;
    char buffer[1 << 16];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
        outputLines += std::count(buffer, buffer + got, '\n');
    ::close(out[0]);
    feeder.join();
    int status = 0;
    rusage usage{};
    // wait4 also returns the child's resource use; ru_maxrss is its peak resident size, counted in
    // kilobytes on Linux.
    EXPECT_EQ(::wait4(child, &status, 0, &usage), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return usage.ru_maxrss;
}

TEST(JsonLinesMemoryTest, StaysBoundedOverAMillionLines) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps freed memory aside, so the peak says nothing here";
#endif
    long lines = 0;
    // Both runs use two workers, so only the number of records differs between them.
    const long small = PeakKilobytesOn(10000, {"-j", "2"}, lines);
    EXPECT_EQ(lines, 10000);
    const long large = PeakKilobytesOn(1000000, {"-j", "2"}, lines);
    EXPECT_EQ(lines, 1000000);
    // A hundred times the records, about 60 MB of input: the peak must not follow.
    EXPECT_LT(large, small + 4096)
        << "peak " << small << " KiB on 10,000 lines, " << large << " KiB on 1,000,000";
}

}  // namespace
