#pragma once

#include "cli/JsonText.h"
#include "engine/ErrorReporter.h"
#include "engine/SentenceRules.h"
#include "engine/Summarizer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lintavo {

// How many of the ranked words a JSON result lists.
inline constexpr std::size_t KeyWordCount = 5;

// What the JSON outputs tell about one condensed text.
struct Digest {
    int32_t Words = 0;
    int32_t Kept = 0;
    std::vector<std::u16string> KeyWords;
    Language TextLanguage = Language::Unclear;
    std::vector<CodePointRange> Sentences;  // empty unless asked for
    std::u16string Summary;
    std::optional<SummaryLength> Limit;  // a length in words or sentences, as asked
};

// The description with where it arose, as the text output words it.
std::string ReportText(const RecordedReport& report);

// Condenses one text after another with one engine object, which starts
// afresh for every text; one per thread.
class Condenser {
  public:
    Condenser(SummaryLength length, SentenceRules rules, Ranking ranking);
    Condenser(const Condenser&) = delete;
    Condenser& operator=(const Condenser&) = delete;

    // The digest of the text; what the engine reported is appended to
    // `errors`. A text longer than LongestTextToCondense throws ComponentError.
    Digest Condense(std::u16string&& text, bool withOffsets, std::vector<std::string>& errors);

  private:
    SummaryLength length_;
    RecordingReporter reporter_;
    Summarizer summarizer_;
};

// Appends the fields shared by both JSON outputs to an object under way:
// words, kept, keywords, language (its ISO 639-1 code, null when the text's
// language is not clear), sentences when asked, summary; then closes it.
void AppendDigestFields(std::string& out, const Digest& digest, bool withPercentage,
                        bool withSentences);

}  // namespace lintavo
