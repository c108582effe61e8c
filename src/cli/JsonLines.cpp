#include "cli/JsonLines.h"

#include "cli/JsonText.h"
#include "cli/OrderedRun.h"
#include "cli/Output.h"
#include "textfile/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace lintavo {

namespace {

constexpr std::size_t ReadSize = 1 << 16;
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view TrimmedEnd(std::string_view text) {
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

LineReader::LineReader(std::vector<std::string> files, std::size_t maxRecord)
    : files_(files.empty() ? std::vector<std::string>{"-"} : std::move(files)),
      maxRecord_(maxRecord),
      buffer_(ReadSize) {}

LineReader::~LineReader() {
    if (fd_ > 0) ::close(fd_);
}

std::vector<std::string> LineReader::takeErrors() {
    return std::exchange(errors_, {});
}

bool LineReader::openNext() {
    while (nextFile_ < files_.size()) {
        current_ = files_[nextFile_++];
        int error = 0;
        if (current_ == "-" && StandardInputUnreadable(error)) {
            reportReadError(error);
            continue;
        }
        fd_ = current_ == "-" ? STDIN_FILENO : ::open(current_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            reportReadError(errno);
            continue;
        }
        if (fd_ != STDIN_FILENO && IsStandardOutputFile(fd_)) {
            ::close(fd_);
            fd_ = -1;
            reportReadError(-1);
            continue;
        }
        start_ = end_ = 0;
        atSourceStart_ = true;
        lineInSource_ = 0;
        return true;
    }
    return false;
}

// A negative error is standard output given as an input.
void LineReader::reportReadError(int error) {
    errors_.push_back(std::string(ProgramName) + ": " + current_ + ": " +
                      (error < 0 ? InputIsOutput : std::strerror(error)));
    failed_ = true;
}

// Reads more of the current source behind what is still unread; false at its end.
bool LineReader::fill() {
    if (start_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    if (end_ == buffer_.size()) {  // a long line
        try {
            buffer_.resize(buffer_.size() * 2);
        } catch (const std::bad_alloc&) {
            longLine_ = true;  // read past it as past a line over the limit
            return true;
        }
    }
    while (true) {
        const ssize_t got = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (got > 0) {
            end_ += static_cast<std::size_t>(got);
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) reportReadError(errno);
        return false;
    }
}

// The rest of a line over the limit is read and dropped a buffer at a time;
// the line still counts, as one that is too long.
std::optional<InputLine> LineReader::skipLongLine() {
    InputLine line{
        {}, ++number_, ++lineInSource_, current_ == "-" ? std::string() : current_, true};
    atSourceStart_ = false;
    while (true) {
        const void* newline = std::memchr(buffer_.data() + start_, '\n', end_ - start_);
        if (newline != nullptr) {
            start_ =
                static_cast<std::size_t>(static_cast<const char*>(newline) - buffer_.data()) + 1;
            break;
        }
        start_ = end_ = 0;
        longLine_ = false;
        if (!fill()) break;
    }
    longLine_ = false;
    return line;
}

std::optional<InputLine> LineReader::next() {
    while (fd_ >= 0 || openNext()) {
        std::size_t scanned = start_;
        bool more = true;
        while (true) {
            const void* found = std::memchr(buffer_.data() + scanned, '\n', end_ - scanned);
            if (found != nullptr || !more) break;
            if (end_ - start_ > maxRecord_ || longLine_) return skipLongLine();
            scanned = end_ - start_;  // fill() moves the unread part to the front
            more = fill();
        }
        const char* begin = buffer_.data() + start_;
        const void* newline = std::memchr(begin, '\n', end_ - start_);
        const std::size_t length =
            newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin)
                    : end_ - start_;
        if (length > maxRecord_) return skipLongLine();
        if (length == 0 && !newline) {  // the source is over
            if (fd_ != STDIN_FILENO) ::close(fd_);
            fd_ = -1;
            continue;
        }
        std::string_view text(begin, length);
        start_ += length + (newline ? 1 : 0);
        ++number_;
        ++lineInSource_;
        if (atSourceStart_ && text.starts_with(Utf8Mark)) text.remove_prefix(Utf8Mark.size());
        atSourceStart_ = false;
        if (IsBlank(text)) continue;
        return InputLine{std::string(text), number_, lineInSource_,
                         current_ == "-" ? std::string() : current_};
    }
    return std::nullopt;
}

RecordCondenser::RecordCondenser(const JsonLinesOptions& options)
    : offsets_(options.offsets),
      maxRecord_(options.maxRecord),
      condenser_(options.length, options.rules, options.ranking) {}

LineOutcome RecordCondenser::Failure(const InputLine& line, std::string_view id,
                                     std::string_view reason) {
    LineOutcome outcome;
    outcome.json = "{\"line\": " + std::to_string(line.number);
    if (!id.empty()) {
        outcome.json += ", \"id\": ";
        outcome.json += id;
    }
    outcome.json += ", \"error\": ";
    AppendJsonString(outcome.json, reason);
    outcome.json += "}\n";
    outcome.message = std::string(ProgramName) + ": ";
    if (!line.source.empty()) outcome.message += line.source + ": ";
    outcome.message += "line " + std::to_string(line.lineInSource) + ": " + std::string(reason);
    return outcome;
}

// The "id" of the object in the padded buffer exactly as written, so that
// numbers of any size and precision come back unchanged; empty when there is
// none. The buffer has been checked to hold a valid JSON object.
std::string RawId(simdjson::ondemand::parser& parser, std::vector<char>& padded,
                  std::size_t length) {
    using namespace simdjson;
    ondemand::document document;
    ondemand::object object;
    ondemand::value id;
    if (parser.iterate(padded.data(), length, padded.size()).get(document) ||
        document.get_object().get(object) || object.find_field_unordered("id").get(id))
        return {};
    ondemand::json_type type;
    if (id.type().get(type)) return {};
    std::string_view raw;
    if (type == ondemand::json_type::array) {
        ondemand::array array;
        if (id.get_array().get(array) || array.raw_json().get(raw)) return {};
    } else if (type == ondemand::json_type::object) {
        ondemand::object inner;
        if (id.get_object().get(inner) || inner.raw_json().get(raw)) return {};
    } else {
        raw = id.raw_json_token();
    }
    return std::string(TrimmedEnd(raw));
}

std::string RecordCondenser::RawId(std::size_t length) {
    return lintavo::RawId(ondemand_, padded_, length);
}

LineOutcome RecordCondenser::operator()(InputLine&& line) {
    using namespace simdjson;
    if (line.tooLong) {
        return Failure(
            line, {}, "record longer than " + std::to_string(maxRecord_) + " bytes (--max-record)");
    }
    const std::size_t length = line.bytes.size();
    padded_.resize(length + SIMDJSON_PADDING);
    std::memcpy(padded_.data(), line.bytes.data(), length);

    dom::element root;
    if (const error_code error = dom_.parse(padded_.data(), length, false).get(root)) {
        if (error == NUMBER_ERROR) return Unrepresentable(line);
        if (error != UTF8_ERROR) return Failure(line, {}, "not valid JSON");
        // The record may still say which one it is once the bad bytes are replaced.
        const std::string repaired = ValidUtf8(line.bytes);
        padded_.resize(repaired.size() + SIMDJSON_PADDING);
        std::memcpy(padded_.data(), repaired.data(), repaired.size());
        dom::object object;
        const bool readable = !dom_.parse(padded_.data(), repaired.size(), false).get(object);
        return Failure(line, readable ? RawId(repaired.size()) : std::string(), "invalid UTF-8");
    }
    dom::object object;
    if (root.get(object)) return Failure(line, {}, "not a JSON object");
    const std::string id = RawId(length);
    std::string_view text;
    if (object["text"].get(text)) return Failure(line, id, "no \"text\" string");

    return Condensed(line, id, text);
}

namespace {

// -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool IsJsonNumber(std::string_view token) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < token.size() && token[at] >= '0' && token[at] <= '9') ++at;
        return at - from;
    };
    if (at < token.size() && token[at] == '-') ++at;
    if (at < token.size() && token[at] == '0') {
        ++at;
    } else if (digits() == 0) {
        return false;
    }
    if (at < token.size() && token[at] == '.') {
        ++at;
        if (digits() == 0) return false;
    }
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        if (at < token.size() && (token[at] == '+' || token[at] == '-')) ++at;
        if (digits() == 0) return false;
    }
    return at == token.size();
}

// Checks a value through and through, as the document parser would, except
// that a number only has to be well formed, not representable.
bool IsValidValue(simdjson::ondemand::value value) {
    using namespace simdjson;
    ondemand::json_type type;
    if (value.type().get(type)) return false;
    switch (type) {
        case ondemand::json_type::array: {
            ondemand::array array;
            if (value.get_array().get(array)) return false;
            for (auto element : array) {
                ondemand::value inner;
                if (element.get(inner) || !IsValidValue(inner)) return false;
            }
            return true;
        }
        case ondemand::json_type::object: {
            ondemand::object object;
            if (value.get_object().get(object)) return false;
            for (auto field : object) {
                std::string_view key;
                ondemand::value inner;
                if (field.unescaped_key().get(key) || field.value().get(inner) ||
                    !IsValidValue(inner))
                    return false;
            }
            return true;
        }
        case ondemand::json_type::string: {
            std::string_view text;
            return !value.get_string().get(text);
        }
        case ondemand::json_type::number:
            return IsJsonNumber(TrimmedEnd(value.raw_json_token()));
        case ondemand::json_type::boolean: {
            bool truth = false;
            return !value.get_bool().get(truth);
        }
        case ondemand::json_type::null: {
            bool null = false;
            return !value.is_null().get(null) && null;
        }
    }
    return false;
}

// Whether the buffer holds one valid JSON value, and whether that is an object.
bool IsValidDocument(simdjson::ondemand::parser& parser, std::vector<char>& padded,
                     std::size_t length, bool& isObject) {
    using namespace simdjson;
    ondemand::document document;
    ondemand::value root;
    ondemand::json_type type;
    if (parser.iterate(padded.data(), length, padded.size()).get(document) ||
        document.get_value().get(root) || root.type().get(type))
        return false;
    isObject = type == ondemand::json_type::object;
    if (!IsValidValue(root)) return false;
    // Nothing may follow the value: past it, there is no location left.
    const char* rest = nullptr;
    return document.current_location().get(rest) == OUT_OF_BOUNDS;
}

// As deep as the document parser goes: the checks below recurse once per level.
constexpr int DeepestNesting = 1024;

// Whether arrays and objects are nested deeper than `limit`, counted in one
// pass over the bytes (outside strings), whatever the depth.
bool NestedDeeperThan(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t at = 0; at < json.size(); ++at) {
        const char c = json[at];
        if (inString) {
            if (c == '\\') {
                ++at;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

// A number too large for a double is still JSON, and may well be an id: such
// a record is checked and read field by field instead of as a whole.
LineOutcome RecordCondenser::Unrepresentable(const InputLine& line) {
    using namespace simdjson;
    const std::size_t length = line.bytes.size();
    if (NestedDeeperThan(line.bytes, DeepestNesting)) return Failure(line, {}, "not valid JSON");
    bool isObject = false;
    if (!IsValidDocument(ondemand_, padded_, length, isObject))
        return Failure(line, {}, "not valid JSON");
    if (!isObject) return Failure(line, {}, "not a JSON object");
    const std::string id = RawId(length);
    ondemand::document document;
    ondemand::object object;
    std::string_view text;
    if (ondemand_.iterate(padded_.data(), length, padded_.size()).get(document) ||
        document.get_object().get(object))
        return Failure(line, {}, "not valid JSON");
    if (object.find_field_unordered("text").get_string().get(text))
        return Failure(line, id, "no \"text\" string");
    return Condensed(line, id, text);
}

LineOutcome RecordCondenser::Condensed(const InputLine& line, const std::string& id,
                                       std::string_view text) {
    std::vector<std::string> errors;
    Digest digest;
    try {
        digest = condenser_.Condense(Utf16FromUtf8(text), offsets_, errors);
    } catch (...) {  // out of memory, say: this record fails, the others go on
        errors.push_back(DescriptionOf(std::current_exception()));
    }
    if (!errors.empty()) return Failure(line, id, errors.front());
    LineOutcome outcome;
    outcome.json = "{";
    if (!id.empty()) outcome.json += "\"id\": " + id + ", ";
    AppendDigestFields(outcome.json, digest, false, offsets_);
    return outcome;
}

namespace {

// Short records are handed to the threads in batches: one hand-over per record
// would cost more than condensing it. A batch ends at a size or count limit,
// so that memory stays bounded by the jobs times the largest record.
constexpr std::size_t BatchBytes = 1 << 16;
constexpr std::size_t BatchLines = 64;

using Batch = std::vector<InputLine>;

std::optional<Batch> NextBatch(LineReader& reader, unsigned jobs) {
    Batch batch;
    std::size_t bytes = 0;
    const std::size_t most = jobs > 1 ? BatchLines : 1;
    while (batch.size() < most && bytes < BatchBytes) {
        std::optional<InputLine> line = reader.next();
        if (!line) break;
        bytes += line->bytes.size();
        batch.push_back(std::move(*line));
    }
    if (batch.empty()) return std::nullopt;
    return batch;
}

}  // namespace

int RunJsonLines(const JsonLinesOptions& options) {
    LineReader reader(options.files, options.maxRecord);
    StandardOutput out;
    bool failed = false;
    const auto showReadErrors = [&] {
        for (const std::string& message : reader.takeErrors()) out.error(message);
    };
    RunInOrder(
        options.jobs,
        [&]() -> std::optional<Batch> {
            if (out.failed()) return std::nullopt;  // nothing more could be told
            std::optional<Batch> batch = NextBatch(reader, options.jobs);
            showReadErrors();
            return batch;
        },
        [&] {
            return [condenser = RecordCondenser(options)](Batch&& batch) mutable {
                std::vector<LineOutcome> outcomes;
                outcomes.reserve(batch.size());
                for (InputLine& line : batch) outcomes.push_back(condenser(std::move(line)));
                return outcomes;
            };
        },
        [&](std::vector<LineOutcome>&& outcomes) {
            for (const LineOutcome& outcome : outcomes) {
                out.write(outcome.json);
                if (!outcome.message.empty()) {
                    out.error(outcome.message);
                    failed = true;
                }
            }
        });
    showReadErrors();
    return out.finish() && !failed && !reader.failed() ? 0 : 1;
}

}  // namespace lintavo
