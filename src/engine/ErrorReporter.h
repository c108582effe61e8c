#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lintavo {

// Receives the errors that a trapped procedure reports: the fixed origin text
// of the procedure, the error's description and the number of the failing step.
// The desktop program shows a message box, the command line prints a line,
// tests record what they get.
class ErrorReporter {
  public:
    virtual ~ErrorReporter() = default;
    virtual void ReportError(std::string_view origin, std::string_view description, int line) = 0;
};

// One report as it was made, kept to be shown later or elsewhere.
struct RecordedReport {
    std::string origin;
    std::string description;
    int line = 0;
};

// Keeps the reports made to it, in order: for work on another thread whose
// reports are shown afterwards, and for tests.
class RecordingReporter : public ErrorReporter {
  public:
    void ReportError(std::string_view origin, std::string_view description, int line) override {
        reports.push_back({std::string(origin), std::string(description), line});
    }
    std::vector<RecordedReport> reports;
};

// An error with a description of our own, for failures that are not already
// exceptions of the standard library.
class ComponentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Runs the numbered steps of one procedure. A step that throws is reported with
// the procedure's origin and the step's number; the procedure then goes on with
// its next step, so it never ends early and its closing steps always run.
class Trap {
  public:
    Trap(ErrorReporter& reporter, std::string origin)
        : reporter_(reporter), origin_(std::move(origin)) {}

    // Runs one step; returns false when it failed (already reported).
    template <typename Step>
    bool step(int line, Step&& action) noexcept {
        try {
            std::forward<Step>(action)();
            return true;
        } catch (...) {
            report(line, std::current_exception());
            return false;
        }
    }

    // Evaluates the test of a step. A test that fails counts as holding: the
    // procedure continues with the first step the test governs.
    template <typename Test>
    bool test(int line, Test&& condition) noexcept {
        try {
            return static_cast<bool>(std::forward<Test>(condition)());
        } catch (...) {
            report(line, std::current_exception());
            return true;
        }
    }

    void report(int line, std::string_view description) noexcept;
    const std::string& origin() const { return origin_; }
    ErrorReporter& reporter() const { return reporter_; }

  private:
    void report(int line, std::exception_ptr error) noexcept;

    ErrorReporter& reporter_;
    std::string origin_;
};

// The text an exception carries, for reports.
std::string DescriptionOf(std::exception_ptr error);

}  // namespace lintavo
