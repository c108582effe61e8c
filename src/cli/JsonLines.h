#pragma once

#include "cli/Digest.h"
#include "engine/Ranking.h"
#include "engine/SentenceRules.h"
#include "engine/SummaryLength.h"

#include <simdjson.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace lintavo {

struct JsonLinesOptions {
    SummaryLength length;
    SentenceRules rules = SentenceRules::Natural;
    Ranking ranking = Ranking::Frequency;
    bool offsets = false;
    unsigned jobs = 1;
    std::vector<std::string> files;                  // "-" or none: standard input
    std::size_t maxRecord = std::size_t{256} << 20;  // bytes of one line at most
};

// One line of the input. `number` counts the lines of all sources as if they
// had been joined with cat; `lineInSource` counts within its own source.
struct InputLine {
    std::string bytes;
    uint64_t number = 0;
    uint64_t lineInSource = 0;
    std::string source;    // empty for standard input
    bool tooLong = false;  // longer than the limit: its bytes were not kept
};

// Reads the sources one after another, line by line, holding one read buffer
// and the line at hand, whatever the length of the stream. Blank lines are
// skipped, and so is a UTF-8 mark at the start of each source. A source that
// cannot be read is reported and counts as failed. A line longer than
// `maxRecord` bytes (or than memory holds) is read past, not kept: it comes
// back empty and marked too long.
class LineReader {
  public:
    explicit LineReader(std::vector<std::string> files,
                        std::size_t maxRecord = std::numeric_limits<std::size_t>::max());
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    std::optional<InputLine> next();
    // The messages about sources that could not be read, taken once each.
    std::vector<std::string> takeErrors();
    bool failed() const { return failed_; }

  private:
    bool openNext();
    bool fill();
    void reportReadError(int error);
    std::optional<InputLine> skipLongLine();

    std::vector<std::string> files_;
    std::size_t maxRecord_;
    std::size_t nextFile_ = 0;
    int fd_ = -1;
    std::string current_;
    std::vector<char> buffer_;
    std::size_t start_ = 0;
    std::size_t end_ = 0;
    bool atSourceStart_ = false;
    uint64_t number_ = 0;
    uint64_t lineInSource_ = 0;
    std::vector<std::string> errors_;
    bool failed_ = false;
    bool longLine_ = false;  // the buffer could not grow for the line at hand
};

// What one input line gives: its output line, and when it failed, the line
// for standard error.
struct LineOutcome {
    std::string json;
    std::string message;
};

// Turns input lines into output lines; one per thread.
class RecordCondenser {
  public:
    explicit RecordCondenser(const JsonLinesOptions& options);
    LineOutcome operator()(InputLine&& line);

  private:
    LineOutcome Failure(const InputLine& line, std::string_view id, std::string_view reason);
    LineOutcome Unrepresentable(const InputLine& line);
    LineOutcome Condensed(const InputLine& line, const std::string& id, std::string_view text);
    std::string RawId(std::size_t length);

    bool offsets_;
    std::size_t maxRecord_;
    std::vector<char> padded_;
    simdjson::dom::parser dom_;
    simdjson::ondemand::parser ondemand_;
    Condenser condenser_;
};

// The --from-jsonl mode: condenses every record of the sources and writes one
// line per record to standard output, in input order. Returns the exit status.
int RunJsonLines(const JsonLinesOptions& options);

}  // namespace lintavo
