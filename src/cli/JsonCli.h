#pragma once

#include "engine/Ranking.h"
#include "engine/SentenceRules.h"
#include "engine/SummaryLength.h"

#include <CLI/CLI.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace lintavo {

// The JSON modes of the command line, beside the text modes.
struct JsonChoice {
    bool files = false;                              // --json
    bool lines = false;                              // --from-jsonl
    bool offsets = false;                            // --offsets
    std::size_t maxRecord = std::size_t{256} << 20;  // --max-record
    bool active() const { return files || lines; }
};

// Adds --json, --from-jsonl and --offsets; call after -c and -o are defined,
// since the JSON modes exclude both.
void AddJsonOptions(CLI::App& app, JsonChoice& choice);

// Checks what the parser cannot: --offsets belongs to --from-jsonl, and FILE
// may be left out only there. Throws CLI::ParseError.
void CheckJsonOptions(const JsonChoice& choice, const std::vector<std::string>& files);

// Runs the chosen JSON mode; returns the exit status.
int RunJson(const JsonChoice& choice, SummaryLength length, SentenceRules rules, Ranking ranking,
            unsigned jobs,
            const std::vector<std::string>& files);

}  // namespace lintavo
