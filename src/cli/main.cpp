// lintavo-cli: condenses text files from the command line, with the same
// output rules as the desktop program's batch run.

#include "batch/OneFileJob.h"
#include "cli/JsonCli.h"
#include "textfile/FileNames.h"
#include "textfile/TextFile.h"

#include <CLI/CLI.hpp>

#include <QChar>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace lintavo {
namespace {

constexpr char Program[] = "lintavo-cli";

struct Options {
    int keep = 75;
    int32_t words = 0;  // instead of a share, when given
    int32_t sentences = 0;
    SummaryLength Length() const {
        if (words > 0) return SummaryLength::Words(words);
        if (sentences > 0) return SummaryLength::Sentences(sentences);
        return keep;
    }
    std::string outputDir;
    bool toStdout = false;
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool quiet = false;
    SentenceRules rules = SentenceRules::Natural;
    Ranking ranking = Ranking::Frequency;
    std::vector<std::string> files;
};

// What a file's worker hands to the writer: the reports it made, and the
// result when there is one.
struct FileOutcome {
    QString outputPath;
    std::optional<Condensed> result;
    StagedResult staged;  // a result file's bytes, written but not yet named
    std::vector<std::string> reports;
    bool failed = false;
};

// Collects one file's reports as the lines the command prints. Names are
// printed as the command line gave them, in their own bytes.
class FileReporter : public ErrorReporter {
  public:
    explicit FileReporter(std::string file) : file_(std::move(file)) {}

    void ReportError(std::string_view origin, std::string_view description, int line) override {
        // A read error names the file already; anything else is put under its name.
        std::string message = std::string(Program) + ": ";
        if (description.starts_with(file_ + ": ")) {
            message += description;
        } else {
            message += file_ + ": " + std::string(description) + " (" + std::string(origin) +
                       "at line " + std::to_string(line) + ")";
        }
        lines.push_back(std::move(message));
    }

    std::vector<std::string> lines;

  private:
    std::string file_;
};

bool IsStandardInput(const std::string& file) {
    return file == "-";
}

// Claims the result paths in the order given, so that the names do not
// depend on which worker is first; a stretch at a time, a little ahead of
// the files being condensed, so that the first results need not wait for
// the last name.
class Claims {
  public:
    Claims(const Options& options, const SaveChoice& choice, std::vector<FileOutcome>& outcomes)
        : options_(options),
          choice_(choice),
          outcomes_(outcomes),
          sources_(std::in_place, SourcePaths(options)) {
        if (options.toStdout) claimed_ = options.files.size();
    }

    std::size_t claimed() const { return claimed_; }

    void upTo(std::size_t end) {
        end = std::min(end, options_.files.size());
        for (; claimed_ < end; ++claimed_) {
            const std::string& file = options_.files[claimed_];
            if (IsStandardInput(file)) continue;
            FileReporter reporter(file);
            Trap trap(reporter, BatchRunOrigin);
            FileOutcome& outcome = outcomes_[claimed_];
            trap.step(choice_.ToFolder ? 126 : 130, [&] {
                outcome.outputPath = ClaimOutputPath(DecodeFileName(file), choice_, *sources_);
            });
            outcome.reports = std::move(reporter.lines);
        }
        // Once every name is claimed the record is let go, while the workers
        // are still busy, rather than at the end, when nothing else runs.
        if (claimed_ == options_.files.size()) sources_.reset();
    }

  private:
    static QStringList SourcePaths(const Options& options) {
        QStringList paths;
        if (options.toStdout) return paths;
        for (const std::string& file : options.files) {
            if (!IsStandardInput(file)) paths.push_back(DecodeFileName(file));
        }
        return paths;
    }

    const Options& options_;
    const SaveChoice& choice_;
    std::vector<FileOutcome>& outcomes_;
    std::optional<BatchSources> sources_;
    std::size_t claimed_ = 0;
};

// Reads and condenses one file: its result and what went wrong on the way.
// The result's name need not be claimed yet.
FileOutcome Condense(const Options& options, const std::string& file) {
    FileOutcome condensed;
    FileReporter reporter(file);
    Trap trap(reporter, BatchRunOrigin);
    if (IsStandardInput(file)) {
        trap.step(140, [&] {
            WholeText input = ReadWholeStandardInput();
            condensed.result = CondenseCounted(std::move(input.Text), options.Length(), reporter,
                                               options.rules, options.ranking);
            condensed.result->Encoding = input.Encoding;
        });
    } else {
        condensed.result = CondenseFile(DecodeFileName(file), options.Length(), trap, options.rules,
                                        options.ranking);
    }
    condensed.reports = std::move(reporter.lines);
    return condensed;
}

// Joins a file's condensed result to its claimed name (`outcome`); a result
// that goes to a file is written there, to be named when its batch is
// committed. A file whose name could not be claimed has no result.
void Finish(const Options& options, const std::string& file, FileOutcome& outcome,
            FileOutcome&& condensed) {
    if (outcome.reports.empty()) {
        outcome.result = std::move(condensed.result);
        outcome.reports = std::move(condensed.reports);
    }
    outcome.failed = !outcome.result || !outcome.reports.empty();
    if (outcome.result && !options.toStdout && !IsStandardInput(file)) {
        try {
            outcome.staged =
                StageTextFile(outcome.result->ResultText, outcome.outputPath,
                              outcome.result->Encoding, outcome.result->SourcePermissions);
        } catch (const std::exception& error) {
            outcome.reports.push_back(std::string(Program) + ": " + error.what());
            outcome.failed = true;
        }
        outcome.result.reset();  // its bytes are in the file
    }
}

// Standard output, where every write is checked: a full disk or a closed
// descriptor must not pass for a complete result.
class StandardOutput {
  public:
    bool write(std::string_view bytes) {
        if (error_ != 0) return false;
        errno = 0;
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) fail();
        return error_ == 0;
    }
    bool flush() {
        if (error_ != 0) return false;
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
        return error_ == 0;
    }
    // "lintavo-cli: standard output: reason" once, on the first failure.
    void report() const {
        std::fprintf(stderr, "%s: standard output: %s\n", Program, std::strerror(error_));
    }
    bool failed() const { return error_ != 0; }

  private:
    void fail() { error_ = errno != 0 ? errno : EIO; }

    int error_ = 0;
};

std::string_view BytesOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

// In pieces, so that a large result is not held a second time as UTF-8. A
// piece never ends between the two halves of a surrogate pair.
bool WriteAsUtf8(StandardOutput& out, std::u16string_view text) {
    constexpr std::size_t Piece = 1 << 16;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + Piece);
        if (end < text.size() && QChar::isHighSurrogate(text[end - 1])) --end;
        if (!out.write(BytesOf(EncodeText(text.substr(at, end - at), TextEncoding::Utf8))))
            return false;
        at = end;
    }
    return true;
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

// Emits the finished files in order: their error lines, then their results
// on standard output or in their result files. Result files are written in
// batches, and what is told of a file waits for its batch: a file is
// reported written only once its result is on the disk.
class Emitter {
  public:
    using Clock = std::chrono::steady_clock;
    // The longest a written result waits to be named while later files are
    // still being condensed.
    static constexpr std::chrono::milliseconds LongestWait{500};

    Emitter(const Options& options, bool several, StandardOutput& out)
        : options_(options), several_(several), out_(out) {}
    ~Emitter() { flush(); }

    void add(const std::string& file, FileOutcome& outcome) {
        Told told{file, std::move(outcome.reports), !outcome.failed, false,
                  std::move(outcome.outputPath)};
        if (outcome.staged) {
            batch_.add(std::move(outcome.staged));
            told.staged = true;
            if (!firstStaged_) firstStaged_ = Clock::now();
        }
        if (told.staged || (!outcome.result && !waiting_.empty())) {
            waiting_.push_back(std::move(told));
            if (batch_.full()) flush();
            return;
        }
        flush();
        if (outcome.result) {
            if (several_) out_.write("==> " + file + " <==\n");
            WriteAsUtf8(out_, outcome.result->ResultText);
            if (several_) out_.write("\n\n");
        }
        tell(told);
    }

    // How many written results wait to be named.
    std::size_t staged() const { return batch_.size(); }

    // When the results written so far are to be named at the latest.
    std::optional<Clock::time_point> due() const {
        if (batch_.size() == 0 || !firstStaged_) return std::nullopt;
        return *firstStaged_ + LongestWait;
    }

    void flush() {
        std::vector<std::optional<FileError>> errors = batch_.commit();
        std::size_t next = 0;
        for (Told& told : waiting_) {
            if (told.staged) {
                if (const std::optional<FileError>& error = errors[next++]) {
                    told.reports.push_back(std::string(Program) + ": " + error->what());
                    told.ok = false;
                } else if (!options_.quiet) {
                    out_.write(told.file + " -> " + EncodeFileName(told.outputPath).toStdString() +
                               "\n");
                }
            }
            tell(told);
        }
        waiting_.clear();
        firstStaged_.reset();
    }

    bool allOk() const { return allOk_; }

  private:
    struct Told {
        std::string file;
        std::vector<std::string> reports;
        bool ok = true;
        bool staged = false;
        QString outputPath;
    };

    void tell(const Told& told) {
        out_.flush();
        for (const std::string& line : told.reports) std::fprintf(stderr, "%s\n", line.c_str());
        allOk_ = allOk_ && told.ok;
    }

    const Options& options_;
    bool several_;
    StandardOutput& out_;
    ResultBatch batch_;
    std::vector<Told> waiting_;
    std::optional<Clock::time_point> firstStaged_;
    bool allOk_ = true;
};

// Results wait to be named as open files: a run of many small files may use
// as many descriptors as the system lets the process have, not only the
// customary first 1,024.
void RaiseOpenFileLimit() {
    constexpr rlim_t Enough = 1 << 16;
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= Enough ||
        limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = std::min(limit.rlim_max, Enough);
    ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Condenses the files on up to options.jobs threads and emits them in the
// order given, so that output and result files do not depend on the count.
// A standard output that fails ends the run: nothing more could be told.
int Run(const Options& options) {
    SaveChoice choice;
    choice.ToFolder = !options.outputDir.empty();
    choice.Folder = DecodeFileName(options.outputDir);
    const std::size_t count = options.files.size();
    std::vector<FileOutcome> prepared(count);  // the claimed names
    // Bounds the results held at once. A result going to a file is held as
    // its written, still open file, and the workers may run up to a few
    // batches ahead, so that they go on while a batch is made durable and
    // named. With a batch and the workers' own files, that is at most five
    // eighths of the open file limit.
    const std::size_t openFiles = OpenFileLimit();
    const std::size_t window = options.toStdout ? std::max<std::size_t>(1, options.jobs) * 2
                                                : std::clamp<std::size_t>(openFiles / 4, 1, 4096);
    constexpr std::size_t Stretch = 256;  // names claimed, and files told, at a time
    std::vector<std::optional<FileOutcome>> outcomes(count);
    // Each side wakes the other only when it waits for what was done: the
    // files are small and many, and a wake-up per file would cost more than
    // condensing one.
    std::mutex mutex;
    std::condition_variable ready;  // the emitter waits for outcomes[awaited]
    std::condition_variable room;   // idle workers wait for a file to start or finish
    // The emitter waits for a stretch of outcomes, [awaitedFrom, awaitedTo],
    // rather than for each one.
    std::size_t awaitedFrom = 0;
    std::size_t awaitedTo = 0;
    bool awaiting = false;
    const auto stretchDone = [&] {
        for (std::size_t i = awaitedFrom; i <= awaitedTo; ++i) {
            if (!outcomes[i]) return false;
        }
        return true;
    };
    std::size_t idle = 0;
    std::size_t next = 0;
    // As the workers may see it; once the run ends early, no more names come.
    std::size_t claimed = options.toStdout ? count : 0;
    bool claimsOver = false;
    std::size_t emitted = 0;

    // The workers start on the files while the names are still being
    // claimed (claiming asks about every source first, which would otherwise
    // hold up the start of a run of many files). A file condensed before its
    // name is known is parked, and finished by the first worker that finds
    // its name claimed.
    std::map<std::size_t, FileOutcome> parked;
    const auto nameKnown = [&] { return !parked.empty() && parked.begin()->first < claimed; };
    const auto startable = [&] { return next < count && next < emitted + window; };
    const auto allDone = [&] { return next >= count && parked.empty(); };
    auto worker = [&] {
        std::unique_lock lock(mutex);
        while (true) {
            ++idle;
            room.wait(lock, [&] { return nameKnown() || startable() || allDone(); });
            --idle;
            std::size_t index = 0;
            FileOutcome condensed;
            if (nameKnown()) {
                index = parked.begin()->first;
                condensed = std::move(parked.begin()->second);
                parked.erase(parked.begin());
            } else if (startable()) {
                index = next++;
                lock.unlock();
                condensed = Condense(options, options.files[index]);
                lock.lock();
            } else {
                return;
            }
            if (claimed <= index) {
                // Parked until its name comes; dropped when none will (the
                // run ended early).
                if (!claimsOver) parked.emplace(index, std::move(condensed));
                continue;
            }
            FileOutcome outcome = std::move(prepared[index]);
            lock.unlock();
            Finish(options, options.files[index], outcome, std::move(condensed));
            lock.lock();
            outcomes[index] = std::move(outcome);
            if (awaiting && index >= awaitedFrom && index <= awaitedTo && stretchDone())
                ready.notify_one();
        }
    };
    // A worker holds up to two files open (its source and its result).
    const std::size_t threads = std::min<std::size_t>(
        {std::max(1u, options.jobs), count, std::max<std::size_t>(1, openFiles / 16)});
    std::vector<std::jthread> workers;
    // Where the system gives fewer threads than asked for, the run goes on
    // with those it gave, or on this one alone.
    try {
        for (std::size_t i = 0; i < threads; ++i) workers.emplace_back(worker);
    } catch (const std::system_error&) {
    }

    Claims claims(options, choice, prepared);
    // Names are told to the workers a stretch at a time, so that the first
    // of a long run of claims can be finished while the rest are claimed.
    const auto claimAhead = [&](std::size_t index) {
        if (claims.claimed() >= std::min(count, index + window + 1)) return;
        const std::size_t goal = std::min(count, index + window + Stretch);
        while (claims.claimed() < goal) {
            claims.upTo(std::min(goal, claims.claimed() + Stretch));
            std::lock_guard lock(mutex);
            claimed = claims.claimed();
            if (idle > 0) room.notify_all();
        }
    };
    // Parked files whose names will not come are given up.
    const auto endClaims = [&] {
        std::lock_guard lock(mutex);
        claimsOver = true;
        parked.clear();
        room.notify_all();
    };

    const Progress progress(!options.quiet && ::isatty(STDERR_FILENO), count);
    StandardOutput out;
    Emitter emitter(options, count > 1, out);
    // The files are told in order, a stretch of them at a time: the main
    // thread and the workers meet once a stretch, not once a file.
    for (std::size_t index = 0; index < count && !out.failed();) {
        progress.at(index, options.files[index]);
        claimAhead(index);
        std::vector<FileOutcome> done;
        if (workers.empty()) {
            done.push_back(std::move(prepared[index]));
            Finish(options, options.files[index], done.back(),
                   Condense(options, options.files[index]));
        } else {
            std::unique_lock lock(mutex);
            // Less than the window, which the workers may always fill.
            awaitedFrom = index;
            awaitedTo =
                std::min(count - 1, index + std::clamp<std::size_t>(window / 4, 1, Stretch) - 1);
            awaiting = !stretchDone();
            // Once every file is started, the results written are named while
            // the last files are condensed, rather than all after them.
            if (awaiting && next >= count && emitter.staged() > 0) {
                lock.unlock();
                progress.done();
                emitter.flush();
                progress.at(index, options.files[index]);
                lock.lock();
                awaiting = !stretchDone();
            }
            // Results already written are named rather than kept waiting
            // behind a long file.
            if (const auto due = emitter.due();
                due && awaiting && !ready.wait_until(lock, *due, stretchDone)) {
                lock.unlock();
                progress.done();
                emitter.flush();
                progress.at(index, options.files[index]);
                lock.lock();
            }
            ready.wait(lock, stretchDone);
            awaiting = false;
            for (std::size_t i = awaitedFrom; i <= awaitedTo; ++i) {
                done.push_back(std::move(*outcomes[i]));
                outcomes[i].reset();
            }
        }
        progress.done();
        for (FileOutcome& outcome : done) {
            if (out.failed()) break;
            emitter.add(options.files[index++], outcome);
            if (const auto due = emitter.due(); due && Emitter::Clock::now() >= *due)
                emitter.flush();
        }
        std::lock_guard lock(mutex);
        emitted += done.size();
        if (out.failed()) next = count;  // no worker starts another file
        // Idle workers are woken when there is room for several files.
        if (idle > 0 && (next >= count || next + window / 2 <= emitted + window)) room.notify_all();
    }
    endClaims();
    emitter.flush();
    if (out.flush()) return emitter.allOk() ? 0 : 1;
    out.report();
    return 1;
}

// Numbers are read in plain decimal: a leading zero is no octal mark and
// "0x" no hexadecimal one. Leading zeros go so that the range check that
// follows reads the number as written.
std::string PlainDecimal(std::string value) {
    const bool negative = value.starts_with('-');
    const std::string_view digits = std::string_view(value).substr(negative ? 1 : 0);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw CLI::ValidationError("Value " + value + " is not a whole number");
    }
    const std::size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
    return (negative ? "-" : "") + std::string(digits.substr(first));
}

}  // namespace
}  // namespace lintavo

int main(int argc, char** argv) {
    using namespace lintavo;
    RaiseOpenFileLimit();
    HoldClosedStandardInput();
    RefuseStandardOutputAsInput();
    // A write beyond the file size limit fails with "File too large" and the
    // run goes on, instead of ending without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    CLI::App app{
        "Condenses text files to their most telling sentences.\n"
        "Each result holds the word counts and the kept sentences, in the source's encoding.",
        Program};
    CLI::Option* keep =
        app.add_option("-k,--keep", options.keep, "Maximum percentage of words to keep (1 to 99)")
            ->transform(PlainDecimal)
            ->check(CLI::Range(1, 99))
            ->default_val(75)
            ->type_name("PERCENT");
    CLI::Option* words =
        app.add_option("--words", options.words, "Keep at most N words instead of a percentage")
            ->transform(PlainDecimal)
            ->check(CLI::Range(1, std::numeric_limits<int32_t>::max()))
            ->type_name("N")
            ->excludes(keep);
    app.add_option("--sentences", options.sentences,
                   "Keep at most N sentences instead of a percentage")
        ->transform(PlainDecimal)
        ->check(CLI::Range(1, std::numeric_limits<int32_t>::max()))
        ->type_name("N")
        ->excludes(keep)
        ->excludes(words);
    CLI::Option* outputDir = app.add_option("-o,--output-dir", options.outputDir,
                                            "Save results in DIR instead of beside each source")
                                 ->check(CLI::ExistingDirectory)
                                 ->type_name("DIR");
    app.add_flag("-c,--stdout", options.toStdout,
                 "Write the results to standard output (UTF-8) instead of files")
        ->excludes(outputDir);
    app.add_option("-j,--jobs", options.jobs, "Files condensed in parallel (default: processors)")
        ->transform(PlainDecimal)
        ->check(CLI::Range(1u, 1024u))
        ->type_name("N");
    app.add_flag("-q,--quiet", options.quiet, "Print nothing but errors");
    const std::map<std::string, SentenceRules> rules{{"natural", SentenceRules::Natural},
                                                     {"classic", SentenceRules::Classic}};
    app.add_option("--sentence-rules", options.rules,
                   "What ends a sentence: natural (default), or classic (every . ? !)")
        ->transform(CLI::CheckedTransformer(rules, CLI::ignore_case).description(""))
        ->type_name("natural|classic");
    const std::map<std::string, Ranking> rankings{{"frequency", Ranking::Frequency},
                                                  {"centrality", Ranking::Centrality}};
    app.add_option("--ranking", options.ranking,
                   "How sentences are chosen: frequency (default), by how often their words "
                   "occur, or centrality, by how much they share with the rest of the text")
        ->transform(CLI::CheckedTransformer(rankings, CLI::ignore_case).description(""))
        ->type_name("frequency|centrality");
    JsonChoice json;
    AddJsonOptions(app, json);
    app.set_version_flag("--version", std::string(Program) + " " + LINTAVO_VERSION);
    app.add_option("FILE", options.files, "Text files to condense; - reads standard input");
    try {
        app.parse(argc, argv);
        CheckJsonOptions(json, options.files);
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
    if (json.active())
        return RunJson(json, options.Length(), options.rules, options.ranking, options.jobs,
                       options.files);
    return Run(options);
}
