/*
 * Condenser runs one text at a time through a single summarizer and its recording reporter, both
 * reused across calls, and turns the engine's results into a Digest. AppendDigestFields writes
 * such a Digest as the rest of a JSON object that the caller has already opened. Condense must
 * finish before the Digest is written, because the counts, key words, language, ranges and summary
 * are all read from the summarizer right after it runs.
 */
#include "cli/Digest.h"

#include "batch/OneFileJob.h"

#include <charconv>
#include <cmath>

namespace lintavo {

std::string ReportText(const RecordedReport& report) {
    return report.description + " (" + report.origin + "at line " + std::to_string(report.line) +
           ")";
}

Condenser::Condenser(SummaryLength length, SentenceRules rules, Ranking ranking)
    : length_(length), summarizer_(reporter_, rules, ranking) {
    summarizer_.SetLength(length);
}

Digest Condenser::Condense(std::u16string&& text, bool withOffsets,
                           std::vector<std::string>& errors) {
    // Reports from the previous text are dropped, so `errors` only gets this text's own reports.
    reporter_.reports.clear();
    // Throws before the engine runs, so nothing is appended to `errors` for a refused text.
    RequireCondensable(text.size());  // the refusal the text results give
    // Only the summary, the counts, the kept ranges and the ranking are read
    // afterwards, so the engine may let its other tables go early.
    summarizer_.SummarizeAndRelease(std::move(text), length_.Share());
    Digest digest;
    digest.Words = summarizer_.TotalRealWordsInSource;
    digest.Kept = summarizer_.TotalRealWordsInSummary;
    digest.KeyWords = summarizer_.keyWords(KeyWordCount);
    digest.TextLanguage = summarizer_.language();
    // A percent length gives no "limit" field; only a word or sentence count is echoed back.
    if (length_.unit != SummaryLength::Unit::Percent) digest.Limit = length_;
    if (withOffsets)
        digest.Sentences = CodePointRanges(summarizer_.source(), summarizer_.keptSentences());
    // Moved out last, after everything else has been read from the summarizer; the next Condense
    // fills it again.
    digest.Summary = std::move(summarizer_.Summary);
    for (const RecordedReport& report : reporter_.reports) errors.push_back(ReportText(report));
    return digest;
}

namespace {

void AppendNumber(std::string& out, int64_t value) {
    char digits[24];
    // 24 bytes hold any int64_t (at most 20 characters with the sign), so to_chars cannot run out
    // of room.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The share of the source's words that the summary holds, in percent to two
// decimals: 262 of 1074 words give 24.39.
void AppendPercentage(std::string& out, int32_t kept, int32_t words) {
    // An empty source (0 words) gives 0 instead of dividing by zero. to_chars writes the shortest
    // form, so 25.00 comes out as 25.
    const double percent = words > 0 ? std::round(10000.0 * kept / words) / 100 : 0.0;
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, percent).ptr;
    out.append(digits, end);
}

}  // namespace

void AppendDigestFields(std::string& out, const Digest& digest, bool withPercentage,
                        bool withSentences) {
    out += "\"words\": ";
    AppendNumber(out, digest.Words);
    out += ", \"kept\": ";
    AppendNumber(out, digest.Kept);
    if (withPercentage) {
        out += ", \"percentage\": ";
        AppendPercentage(out, digest.Kept, digest.Words);
    }
    if (digest.Limit) {
        const bool words = digest.Limit->unit == SummaryLength::Unit::Words;
        out += words ? ", \"limit\": {\"words\": " : ", \"limit\": {\"sentences\": ";
        AppendNumber(out, digest.Limit->count);
        out += '}';
    }
    out += ", \"keywords\": [";
    for (std::size_t i = 0; i < digest.KeyWords.size(); ++i) {
        if (i > 0) out += ", ";
        AppendJsonString(out, digest.KeyWords[i]);
    }
    out += "], \"language\": ";
    // A text whose language is not clear gives JSON null, not an empty code.
    if (digest.TextLanguage == Language::Unclear) {
        out += "null";
    } else {
        AppendJsonString(out, LanguageCode(digest.TextLanguage));
    }
    if (withSentences) {
        out += ", \"sentences\": [";
        for (std::size_t i = 0; i < digest.Sentences.size(); ++i) {
            // Each kept sentence becomes a [begin, end] pair of code-point offsets.
            out += i > 0 ? ", [" : "[";
            AppendNumber(out, digest.Sentences[i].Begin);
            out += ", ";
            AppendNumber(out, digest.Sentences[i].End);
            out += ']';
        }
        out += ']';
    }
    out += ", \"summary\": ";
    AppendJsonString(out, digest.Summary);
    // The newline after the closing brace puts each result object on its own line.
    out += "}\n";
}

}  // namespace lintavo
