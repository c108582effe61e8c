#pragma once

#include "engine/Ranking.h"
#include "engine/SentenceRules.h"
#include "engine/SummaryLength.h"

#include <string>
#include <vector>

namespace lintavo {

struct JsonFilesOptions {
    SummaryLength length;
    SentenceRules rules = SentenceRules::Natural;
    Ranking ranking = Ranking::Frequency;
    unsigned jobs = 1;
    std::vector<std::string> files;  // "-" reads standard input
};

// The --json mode: one JSON object per file on standard output, in the order
// given, instead of result files. Returns the exit status.
int RunJsonFiles(const JsonFilesOptions& options);

// The object for a file that could not be condensed, line break included.
std::string FileErrorJson(const std::string& file, const std::string& reason);

}  // namespace lintavo
