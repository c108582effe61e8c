/*
 * Registers the JSON command-line flags, checks the combinations the parser cannot express on its
 * own, and hands a run to the JSON Lines runner or the per-file runner.
 */
#include "cli/JsonCli.h"

#include "cli/JsonLines.h"
#include "cli/JsonOutput.h"

namespace lintavo {

void AddJsonOptions(CLI::App& app, JsonChoice& choice) {
    CLI::Option* json = app.add_flag("--json", choice.files,
                                     "Print one JSON object per file instead of writing results");
    CLI::Option* lines =
        app.add_flag("--from-jsonl", choice.lines,
                     "Condense the \"text\" of each JSON Lines record (FILEs or standard input)");
    app.add_flag("--offsets", choice.offsets,
                 "With --from-jsonl: give the kept sentences' offsets too");
    app.add_option("--max-record", choice.maxRecord,
                   "With --from-jsonl: refuse a record longer than BYTES (default 256 MiB)")
        ->check(CLI::PositiveNumber)
        ->type_name("BYTES");
    // Both modes print to standard output, so they cannot be combined with options that choose
    // where result files go.
    for (CLI::Option* mode : {json, lines}) mode->excludes("--stdout")->excludes("--output-dir");
    json->excludes(lines);
}

void CheckJsonOptions(const JsonChoice& choice, const std::vector<std::string>& files) {
    // The parser checks exclusions by itself; a flag that needs another flag is checked here,
    // after parsing.
    if (choice.offsets && !choice.lines)
        throw CLI::ValidationError("--offsets", "needs --from-jsonl");
    // FILE is only required without --from-jsonl, because records can come from standard input.
    if (files.empty() && !choice.lines) throw CLI::RequiredError("FILE");
}

int RunJson(const JsonChoice& choice, SummaryLength length, SentenceRules rules, Ranking ranking,
            unsigned jobs,
            const std::vector<std::string>& files) {
    if (choice.lines)
        return RunJsonLines(
            {length, rules, ranking, choice.offsets, jobs, files, choice.maxRecord});
    return RunJsonFiles({length, rules, ranking, jobs, files});
}

}  // namespace lintavo
