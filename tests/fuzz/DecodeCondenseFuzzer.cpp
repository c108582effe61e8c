// The bytes of a text file, decoded and condensed as a batch run does, in both
// sentence modes. The input is two bytes, each taken modulo 101 as a share in
// percent, followed by the file's bytes: the first share is summarized, then
// the selection is moved to the second.

#include "FuzzCheck.h"

#include "batch/OneFileJob.h"
#include "engine/Language.h"
#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"
#include "textfile/TextFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace lintavo;

// The engine reports errors instead of throwing them; for any text it accepts
// there is nothing to report.
class FailingReporter : public ErrorReporter {
  public:
    void ReportError(std::string_view origin, std::string_view description, int line) override {
        std::fprintf(stderr, "unexpected error report: %.*s%.*s at %d\n",
                     static_cast<int>(origin.size()), origin.data(),
                     static_cast<int>(description.size()), description.data(), line);
        std::abort();
    }
};

// What one selection produced, to compare selections made in different ways.
struct Selection {
    std::u16string Summary;
    int32_t Words = 0;
    int32_t Budget = 0;
    int32_t Level = -1;
    std::vector<TextRange> Kept;
    friend bool operator==(const Selection&, const Selection&) = default;
};

Selection SelectionOf(const Summarizer& summarizer) {
    return {summarizer.Summary, summarizer.TotalRealWordsInSummary, summarizer.budget(),
            summarizer.chosenLevel(), summarizer.keptSentences()};
}

std::u16string WithoutWhiteSpace(std::u16string_view text) {
    std::u16string kept;
    for (char16_t c : text) {
        if (!StringProcessing::IsWhiteSpace(c)) kept += c;
    }
    return kept;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Every surrogate in a pair: a result written from the text is then
// well-formed in any of the encodings.
bool IsWellFormed(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            ++at;
        } else if (IsHighSurrogate(text[at]) || IsLowSurrogate(text[at])) {
            return false;
        }
    }
    return true;
}

// The kept sentences lie in the text in ascending order, each starts and ends
// with a token, and the summary holds exactly their tokens: white space is
// the only thing assembling may change.
void CheckSelection(const Summarizer& summarizer, std::u16string_view text, double share) {
    FUZZ_CHECK(summarizer.budget() ==
               Summarizer::WordBudget(summarizer.TotalRealWordsInSource, share));
    FUZZ_CHECK(summarizer.TotalRealWordsInSummary >= 0);
    FUZZ_CHECK(summarizer.TotalRealWordsInSummary <= summarizer.budget());
    FUZZ_CHECK(summarizer.TotalRealWordsInSummary <= summarizer.TotalRealWordsInSource);

    const std::vector<TextRange>& kept = summarizer.keptSentences();
    FUZZ_CHECK(kept.empty() == (summarizer.chosenLevel() == -1));
    FUZZ_CHECK(summarizer.chosenLevel() < static_cast<int32_t>(summarizer.scoreLevels().size()));
    std::u16string keptTokens;
    std::size_t keptLength = 0;
    int32_t previousEnd = 0;
    for (const TextRange& range : kept) {
        FUZZ_CHECK(previousEnd <= range.Begin);
        FUZZ_CHECK(range.Begin < range.End);
        FUZZ_CHECK(static_cast<std::size_t>(range.End) <= text.size());
        FUZZ_CHECK(!StringProcessing::IsWhiteSpace(text[static_cast<std::size_t>(range.Begin)]));
        FUZZ_CHECK(!StringProcessing::IsWhiteSpace(text[static_cast<std::size_t>(range.End - 1)]));
        const std::u16string_view sentence =
            text.substr(static_cast<std::size_t>(range.Begin),
                        static_cast<std::size_t>(range.End - range.Begin));
        keptTokens += WithoutWhiteSpace(sentence);
        keptLength += sentence.size();
        previousEnd = range.End;
    }
    const std::u16string& summary = summarizer.Summary;
    FUZZ_CHECK(summary.empty() == kept.empty());
    FUZZ_CHECK(WithoutWhiteSpace(summary) == keptTokens);
    // A sentence never grows in assembly; between sentences come two spaces
    // and at most two line breaks.
    FUZZ_CHECK(summary.size() <= keptLength + 6 * kept.size());
}

// A larger share keeps every sentence a smaller one keeps.
void CheckNested(const Selection& smaller, const Selection& larger) {
    FUZZ_CHECK(smaller.Budget <= larger.Budget);
    FUZZ_CHECK(smaller.Words <= larger.Words);
    const auto byBegin = [](const TextRange& a, const TextRange& b) { return a.Begin < b.Begin; };
    FUZZ_CHECK(std::includes(larger.Kept.begin(), larger.Kept.end(), smaller.Kept.begin(),
                             smaller.Kept.end(), byBegin));
}

// Bytes written as Windows-1252 may happen to form UTF-8 and then read as
// that: without a mark the two cannot be told apart. Anything else reads back
// as it was written.
void CheckReadsBack(const std::u16string& text, TextEncoding encoding) {
    const WholeText back = DecodeWholeText(EncodeText(text, encoding));
    if (encoding == TextEncoding::Windows1252 && back.Encoding == TextEncoding::Utf8) return;
    FUZZ_CHECK(back.Text == text);
}

struct ModeOutcome {
    int32_t Tokens = 0;
    int32_t Words = 0;
    Language Told = Language::Unclear;
};

ModeOutcome CondenseInMode(const WholeText& file, int firstShare, int secondShare,
                           SentenceRules rules) {
    FailingReporter reporter;
    const std::u16string& text = file.Text;
    const double first = firstShare / 100.0;
    const double second = secondShare / 100.0;

    Summarizer summarizer(reporter, rules);
    summarizer.Summarize(std::u16string_view(text), first);
    CheckSelection(summarizer, text, first);
    const Selection atFirst = SelectionOf(summarizer);

    summarizer.Select(second);
    summarizer.AssembleSummary();
    CheckSelection(summarizer, text, second);
    const Selection atSecond = SelectionOf(summarizer);

    Summarizer fresh(reporter, rules);
    fresh.Summarize(std::u16string(text), second);
    FUZZ_CHECK(SelectionOf(fresh) == atSecond);

    if (first <= second) {
        CheckNested(atFirst, atSecond);
    } else {
        CheckNested(atSecond, atFirst);
    }

    // Summarizing again on the same object starts afresh.
    summarizer.Summarize(std::u16string_view(text), first);
    FUZZ_CHECK(SelectionOf(summarizer) == atFirst);

    // Without its tokens kept, the summarizer keeps the same sentences, also
    // when it reads the text on several threads.
    Summarizer released(reporter, rules);
    released.SetParallelParseFrom(0);
    released.SummarizeAndRelease(std::u16string(text), first);
    FUZZ_CHECK(SelectionOf(released) == atFirst);
    FUZZ_CHECK(released.TotalRealWordsInSource == summarizer.TotalRealWordsInSource);
    FUZZ_CHECK(released.scoreLevels() == summarizer.scoreLevels());
    FUZZ_CHECK(released.keyWords(10) == summarizer.keyWords(10));

    // Kept for selecting only, it selects the same for either share, with no summary.
    Summarizer selecting(reporter, rules);
    selecting.SummarizeForSelection(std::u16string(text), first);
    FUZZ_CHECK(SelectionOf(selecting) ==
               (Selection{{}, atFirst.Words, atFirst.Budget, atFirst.Level, atFirst.Kept}));
    selecting.Select(second);
    FUZZ_CHECK(SelectionOf(selecting) ==
               (Selection{{}, atSecond.Words, atSecond.Budget, atSecond.Level, atSecond.Kept}));

    // The one-file job's result is the counts and this summary, and reads back
    // as written.
    const std::u16string result = CondenseText(std::u16string(text), firstShare, reporter, rules);
    FUZZ_CHECK(result == ResultText(summarizer.TotalRealWordsInSource, atFirst.Words,
                                    atFirst.Summary, summarizer.lineBreak()));
    CheckReadsBack(result, file.Encoding);

    FUZZ_CHECK(released.language() == summarizer.language());
    return {static_cast<int32_t>(summarizer.WordSequence.size()),
            summarizer.TotalRealWordsInSource, summarizer.language()};
}

bool StartsWithMark(std::string_view bytes) {
    using namespace std::string_view_literals;
    for (std::string_view mark :
         {"\xEF\xBB\xBF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv, "\x00\x00\xFE\xFF"sv}) {
        if (bytes.starts_with(mark)) return true;
    }
    return false;
}

// Decodes as both readers do. Bytes without a mark that hold a NUL byte are
// refused as binary, and nothing else is; they are decoded all the same, for
// the engine must take any text.
WholeText Decode(std::string_view bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    bool refused = false;
    try {
        RequireText(view, QStringLiteral("input"));
    } catch (const FileError&) {
        refused = true;
    }
    FUZZ_CHECK(refused == (!StartsWithMark(bytes) && bytes.find('\0') != std::string_view::npos));

    const WholeText whole = DecodeWholeText(view);
    const TextFileContent pieces = DecodeTextBytes(view);
    FUZZ_CHECK(pieces.Encoding == whole.Encoding);
    FUZZ_CHECK(pieces.joined() == whole.Text);
    if (whole.Encoding != TextEncoding::Utf8WithMark) {
        for (const std::u16string& piece : pieces.Pieces) FUZZ_CHECK(piece.size() <= PieceSize);
    }
    FUZZ_CHECK(IsWellFormed(whole.Text));
    // Writing the text in its class and reading it back gives the same text.
    // (Not for a text that starts with U+0000 and is written as UTF-16: the
    // mark and that character read as the UTF-32 mark. A result never starts
    // so.)
    if (!(whole.Encoding == TextEncoding::Utf16 && whole.Text.starts_with(u'\0'))) {
        CheckReadsBack(whole.Text, whole.Encoding);
    }
    return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int firstShare = data[0] % 101;
    const int secondShare = data[1] % 101;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

    const WholeText file = Decode(bytes);

    const ModeOutcome natural =
        CondenseInMode(file, firstShare, secondShare, SentenceRules::Natural);
    const ModeOutcome classic =
        CondenseInMode(file, firstShare, secondShare, SentenceRules::Classic);
    // In ASCII the modes differ in where sentences end, not in what the tokens
    // and words are; beyond it the natural rules read letters of every script.
    if (std::ranges::all_of(file.Text, [](char16_t c) { return c < 0x80; })) {
        FUZZ_CHECK(natural.Tokens == classic.Tokens);
        FUZZ_CHECK(natural.Words == classic.Words);
    }
    FUZZ_CHECK(natural.Tokens <= classic.Tokens);
    FUZZ_CHECK(classic.Told == Language::Unclear);
    return 0;
}
