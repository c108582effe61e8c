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
    for (CLI::Option* mode : {json, lines}) mode->excludes("--stdout")->excludes("--output-dir");
    json->excludes(lines);
}

void CheckJsonOptions(const JsonChoice& choice, const std::vector<std::string>& files) {
    if (choice.offsets && !choice.lines)
        throw CLI::ValidationError("--offsets", "needs --from-jsonl");
    if (files.empty() && !choice.lines) throw CLI::RequiredError("FILE");
}

int RunJson(const JsonChoice& choice, int keep, SentenceRules rules, Ranking ranking, unsigned jobs,
            const std::vector<std::string>& files) {
    if (choice.lines) return RunJsonLines({keep, rules, ranking, choice.offsets, jobs, files});
    return RunJsonFiles({keep, rules, ranking, jobs, files});
}

}  // namespace lintavo
