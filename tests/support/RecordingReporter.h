#pragma once

#include "engine/ErrorReporter.h"

#include <string>
#include <vector>

namespace lintavo::testing {

struct RecordedReport {
    std::string origin;
    std::string description;
    int line = 0;
};

class RecordingReporter : public ErrorReporter {
  public:
    void ReportError(std::string_view origin, std::string_view description, int line) override {
        reports.push_back({std::string(origin), std::string(description), line});
    }
    std::vector<RecordedReport> reports;
};

}  // namespace lintavo::testing
