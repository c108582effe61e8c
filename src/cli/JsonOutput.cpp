/*
 * Runs the --json mode, in which each file gives one JSON object line on standard output.
 * RunInOrder takes file names one at a time from the producer lambda and hands them to
 * FileCondenser objects made by the factory lambda. Each FileCondenser reads the file or standard
 * input, condenses it under a Trap and builds either a success object or a FileErrorJson line. The
 * consumer writes the outcomes to standard output and their messages to standard error. The exit
 * status is 1 once any file gave messages or the output failed.
 */
#include "cli/JsonOutput.h"

#include "batch/OneFileJob.h"
#include "cli/Digest.h"
#include "documents/Document.h"
#include "cli/JsonText.h"
#include "cli/OrderedRun.h"
#include "cli/Output.h"
#include "textfile/FileNames.h"
#include "textfile/TextFile.h"

#include <optional>

namespace lintavo {

namespace {

struct FileOutcome {
    std::string json;
    std::vector<std::string> messages;
};

// A read error names the file already; anything else is told with where it
// arose, as the text output does.
std::string ReasonOf(const std::string& file, const RecordedReport& report) {
    // For file "a.txt" and a description "a.txt: No such file", this yields "No such file", so the
    // prefix is not written twice.
    const std::string prefix = file + ": ";
    return report.description.starts_with(prefix) ? report.description.substr(prefix.size())
                                                  : ReportText(report);
}

class FileCondenser {
  public:
    explicit FileCondenser(const JsonFilesOptions& options)
        : condenser_(options.length, options.rules, options.ranking) {}

    FileOutcome operator()(const std::string& file) {
        RecordingReporter reporter;
        Trap trap(reporter, BatchRunOrigin);
        std::optional<Digest> digest;
        std::vector<std::string> errors;
        Document text;
        // The condensing step runs only when this reading step succeeded; anything either step
        // reports is collected in reporter and read afterwards.
        const bool read = trap.step(140, [&] {
            if (file == "-") {
                WholeText input = ReadWholeStandardInput();
                text.Text = std::move(input.Text);
            } else {
                text = ReadDocument(DecodeFileName(file));
            }
        });
        if (read) {
            trap.step(150,
                      [&] { digest = condenser_.Condense(std::move(text.Text), true, errors); });
        }
        // Condenser errors come before the recorded reports, so the JSON "error" field shows a
        // condenser error first when there is one. Each reason still gets its own standard-error
        // line.
        std::vector<std::string> reasons = std::move(errors);
        for (const RecordedReport& report : reporter.reports)
            reasons.push_back(ReasonOf(file, report));
        FileOutcome outcome;
        // A missing digest with no reason behind it still counts as a failure and is reported as
        // "not condensed".
        if (!digest || !reasons.empty()) {
            outcome.json = FileErrorJson(file, reasons.empty() ? "not condensed" : reasons.front());
            for (const std::string& reason : reasons)
                outcome.messages.push_back(std::string(ProgramName) + ": " + file + ": " + reason);
            return outcome;
        }
        outcome.json = "{\"file\": ";
        AppendJsonString(outcome.json, std::string_view(file));
        outcome.json += ", \"format\": ";
        AppendJsonString(outcome.json, FormatName(text.Format).toStdString());
        outcome.json += ", \"title\": ";
        // An empty title is written as JSON null rather than as "".
        if (text.Title.isEmpty()) {
            outcome.json += "null";
        } else {
            AppendJsonString(outcome.json, text.Title.toStdString());
        }
        outcome.json += ", ";
        AppendDigestFields(outcome.json, *digest, true, true);
        return outcome;
    }

  private:
    Condenser condenser_;
};

}  // namespace

std::string FileErrorJson(const std::string& file, const std::string& reason) {
    std::string json = "{\"file\": ";
    AppendJsonString(json, std::string_view(file));
    json += ", \"error\": ";
    AppendJsonString(json, std::string_view(reason));
    json += "}\n";
    return json;
}

int RunJsonFiles(const JsonFilesOptions& options) {
    StandardOutput out;
    bool failed = false;
    std::size_t next = 0;
    RunInOrder(
        std::min<unsigned>(options.jobs, static_cast<unsigned>(options.files.size())),
        [&]() -> std::optional<std::string> {
            // Once standard output has failed, no further file is handed out, because its result
            // could not be written.
            if (next == options.files.size() || out.failed()) return std::nullopt;
            return options.files[next++];
        },
        [&] { return FileCondenser(options); },
        [&](FileOutcome&& outcome) {
            out.write(outcome.json);
            for (const std::string& message : outcome.messages) out.error(message);
            // Stays true after the first file that fails, so one failure anywhere sets exit status
            // 1.
            failed = failed || !outcome.messages.empty();
        });
    return out.finish() && !failed ? 0 : 1;
}

}  // namespace lintavo
