// lintavo-cli: condenses text files from the command line, with the same
// output rules as the desktop program's batch run.

#include "batch/OneFileJob.h"
#include "textfile/TextFile.h"

#include <CLI/CLI.hpp>

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace lintavo {
namespace {

constexpr char Program[] = "lintavo-cli";

struct Options {
    int keep = 75;
    std::string outputDir;
    bool toStdout = false;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool quiet = false;
    SentenceRules rules = SentenceRules::Natural;
    std::vector<std::string> files;
};

// What a file's worker hands to the writer: the reports it made, and the
// result when there is one.
struct FileOutcome {
    QString outputPath;
    std::optional<Condensed> result;
    std::vector<std::string> reports;
    bool failed = false;
};

// Collects one file's reports as the lines the command prints.
class FileReporter : public ErrorReporter {
  public:
    explicit FileReporter(QString file) : file_(std::move(file)) {}

    void ReportError(std::string_view origin, std::string_view description, int line) override {
        // A read error names the file already; anything else is put under its name.
        const QString text =
            QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size()));
        std::string message = std::string(Program) + ": ";
        if (text.startsWith(file_ + QStringLiteral(": "))) {
            message += text.toStdString();
        } else {
            message += file_.toStdString() + ": " + text.toStdString() + " (" +
                       std::string(origin) + "at line " + std::to_string(line) + ")";
        }
        lines.push_back(std::move(message));
    }

    std::vector<std::string> lines;

  private:
    QString file_;
};

bool IsStandardInput(const std::string& file) {
    return file == "-";
}

QByteArray ReadStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) return {};
    return in.readAll();
}

FileOutcome Condense(const Options& options, const std::string& file, const SaveChoice& choice,
                     const BatchSources& sources) {
    const QString path = QString::fromStdString(file);
    FileReporter reporter(IsStandardInput(file) ? QStringLiteral("-") : path);
    Trap trap(reporter, BatchRunOrigin);
    FileOutcome outcome;
    if (IsStandardInput(file)) {
        trap.step(140, [&] {
            WholeText input = DecodeWholeText(ReadStandardInput());
            Condensed condensed{
                CondenseText(std::move(input.Text), options.keep, reporter, options.rules),
                input.Encoding};
            outcome.result = std::move(condensed);
        });
    } else {
        if (!options.toStdout) {
            trap.step(choice.ToFolder ? 126 : 130,
                      [&] { outcome.outputPath = OutputPathFor(path, choice, sources); });
        }
        outcome.result = CondenseFile(path, options.keep, trap, options.rules);
    }
    outcome.reports = std::move(reporter.lines);
    outcome.failed = !outcome.result || !outcome.reports.empty();
    return outcome;
}

void WriteToStandardOutput(std::u16string_view text) {
    const QByteArray bytes = EncodeText(text, TextEncoding::Utf8);
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
}

class Progress {
  public:
    Progress(bool show, std::size_t total) : show_(show), total_(total) {}
    void at(std::size_t index, const std::string& file) const {
        if (show_) std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", index + 1, total_, file.c_str());
    }
    void done() const {
        if (show_) std::fputs("\r\033[K", stderr);
    }

  private:
    bool show_;
    std::size_t total_;
};

// Emits one finished file: its error lines, then its result on standard
// output or in its result file. Returns whether the file succeeded.
bool Emit(const Options& options, const std::string& file, FileOutcome& outcome, bool several) {
    bool ok = !outcome.failed;
    if (outcome.result) {
        const std::u16string& text = outcome.result->ResultText;
        if (options.toStdout || IsStandardInput(file)) {
            if (several) std::printf("==> %s <==\n", file.c_str());
            std::fflush(stdout);
            WriteToStandardOutput(text);
            if (several) std::fputs("\n\n", stdout);
        } else {
            try {
                WriteTextFile(text, outcome.outputPath, outcome.result->Encoding);
                if (!options.quiet)
                    std::printf("%s -> %s\n", file.c_str(),
                                outcome.outputPath.toStdString().c_str());
            } catch (const std::exception& error) {
                outcome.reports.push_back(std::string(Program) + ": " + error.what());
                ok = false;
            }
        }
    }
    std::fflush(stdout);
    for (const std::string& line : outcome.reports) std::fprintf(stderr, "%s\n", line.c_str());
    return ok;
}

// Condenses the files on up to options.jobs threads and emits them in the
// order given, so that output and result files do not depend on the count.
int Run(const Options& options) {
    SaveChoice choice;
    choice.ToFolder = !options.outputDir.empty();
    choice.Folder = QString::fromStdString(options.outputDir);
    QStringList paths;
    for (const std::string& file : options.files) {
        if (!IsStandardInput(file)) paths.push_back(QString::fromStdString(file));
    }
    const BatchSources sources(paths);

    const std::size_t count = options.files.size();
    const std::size_t window =
        std::max<std::size_t>(1, options.jobs) * 2;  // bounds results held at once
    std::vector<std::optional<FileOutcome>> outcomes(count);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;
    std::size_t emitted = 0;

    auto worker = [&] {
        std::unique_lock lock(mutex);
        while (true) {
            changed.wait(lock, [&] { return next >= count || next < emitted + window; });
            if (next >= count) return;
            const std::size_t index = next++;
            lock.unlock();
            FileOutcome outcome = Condense(options, options.files[index], choice, sources);
            lock.lock();
            outcomes[index] = std::move(outcome);
            changed.notify_all();
        }
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1u, options.jobs), count);
    std::vector<std::jthread> workers;
    for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(worker);

    const Progress progress(!options.quiet && ::isatty(STDERR_FILENO), count);
    bool allOk = true;
    for (std::size_t index = 0; index < count; ++index) {
        progress.at(index, options.files[index]);
        FileOutcome outcome;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return outcomes[index].has_value(); });
            outcome = std::move(*outcomes[index]);
            outcomes[index].reset();
        }
        progress.done();
        allOk = Emit(options, options.files[index], outcome, count > 1) && allOk;
        {
            std::lock_guard lock(mutex);
            ++emitted;
        }
        changed.notify_all();
    }
    return allOk ? 0 : 1;
}

}  // namespace
}  // namespace lintavo

int main(int argc, char** argv) {
    using namespace lintavo;
    Options options;
    CLI::App app{
        "Condenses text files to their most telling sentences.\n"
        "Each result holds the word counts and the kept sentences, in the source's encoding.",
        Program};
    app.add_option("-k,--keep", options.keep, "Maximum percentage of words to keep (1 to 99)")
        ->check(CLI::Range(1, 99))
        ->default_val(75)
        ->type_name("PERCENT");
    app.add_option("-o,--output-dir", options.outputDir,
                   "Save results in DIR instead of beside each source")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    app.add_flag("-c,--stdout", options.toStdout,
                 "Write the results to standard output (UTF-8) instead of files");
    app.add_option("-j,--jobs", options.jobs, "Files condensed in parallel (default: processors)")
        ->check(CLI::Range(1u, 1024u))
        ->type_name("N");
    app.add_flag("-q,--quiet", options.quiet, "Print nothing but errors");
    const std::map<std::string, SentenceRules> rules{{"natural", SentenceRules::Natural},
                                                     {"classic", SentenceRules::Classic}};
    app.add_option("--sentence-rules", options.rules,
                   "What ends a sentence: natural (default), or classic (every . ? !)")
        ->transform(CLI::CheckedTransformer(rules, CLI::ignore_case).description(""))
        ->type_name("natural|classic");
    app.set_version_flag("--version", std::string(Program) + " " + LINTAVO_VERSION);
    app.add_option("FILE", options.files, "Text files to condense; - reads standard input")
        ->required();
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
        std::cerr << Program << ": standard input (-) can be read only once\n";
        return 2;
    }
    return Run(options);
}
