#include "engine/Summarizer.h"

#include "engine/StopWordLists.h"
#include "engine/SummarizerInternals.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

namespace lintavo {

using SummarizerInternals::MostSentences;

Summarizer::Summarizer(ErrorReporter& reporter, SentenceRules rules, Ranking ranking)
    : reporter_(reporter), rules_(rules), ranking_(ranking) {
    AddStopWords(StopWordLists::EnglishKept);
}

void Summarizer::AddStopWords(std::u16string_view words) {
    std::size_t start = 0;
    while (true) {
        const std::size_t space = words.find(u' ', start);
        const std::u16string_view word = words.substr(start, space - start);
        StopWords.Add(std::u16string(word), std::u16string(word));
        if (space == std::u16string_view::npos) break;
        start = space + 1;
    }
}

const std::u16string& Summarizer::Summarize(std::u16string_view SourceText, double Percentage) {
    keepTokens_ = true;
    Source.clear();
    if (Accepts(SourceText.size())) {
        Trap(reporter_, "in Quorvane.Summarizer.Summarize ").step(110, [&] {
            Source.assign(SourceText);
        });
    }
    Run(Percentage);
    return Summary;
}

const std::u16string& Summarizer::SummarizeTaken(std::u16string&& SourceText, double Percentage,
                                                 bool keepTokens) {
    keepTokens_ = keepTokens;
    Source.clear();
    if (Accepts(SourceText.size())) Source = std::move(SourceText);
    Run(Percentage);
    keepTokens_ = true;
    return Summary;
}

const std::u16string& Summarizer::SummarizeAndRelease(std::u16string&& SourceText,
                                                      double Percentage) {
    return SummarizeTaken(std::move(SourceText), Percentage, false);
}

void Summarizer::SummarizeForSelection(std::u16string&& SourceText, double Percentage) {
    selectionOnly_ = true;
    SummarizeTaken(std::move(SourceText), Percentage, false);
    selectionOnly_ = false;
}

std::u16string Summarizer::SummarizeForSelectionAndReturnText(std::u16string&& SourceText,
                                                              double Percentage) {
    returnText_ = true;
    SummarizeForSelection(std::move(SourceText), Percentage);
    returnText_ = false;
    // Source is empty when the text was refused, and then it was never taken.
    std::u16string text;
    text.swap(Source.empty() ? SourceText : Source);
    return text;
}

// Positions and counts are 32-bit: a longer text is refused, and condensed as
// if it were empty, instead of being counted wrongly.
bool Summarizer::Accepts(std::size_t length) {
    if (length <= MaximumLength) return true;
    Trap(reporter_, "in Quorvane.Summarizer.Summarize ")
        .report(110, TooLong(length, MaximumLength));
    return false;
}

std::string Summarizer::TooLong(std::size_t length, std::size_t most) {
    return "The text is too long to condense: " + std::to_string(length) + " characters, at most " +
           std::to_string(most) + " are possible";
}

// The steps after the text has been taken over into Source.
void Summarizer::Run(double Percentage) {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    ClearParse();  // 100 .. 106
    // A small text's words are filed without the word table growing step by
    // step; a large text's table grows as it must.
    Words.Reserve(std::min<std::size_t>(Source.size() / 8, 1024));
    FinishedEnds = std::vector<int32_t>();
    Summary.clear();  // 108
    TotalRealWordsInSummary = 0;
    SourceLength = static_cast<int32_t>(Source.size());  // 112
    // The long steps look at the stop token every so often, and a step
    // called off leaves a model that no later step is to see.
    if (keepTokens_ || !ParseInParallel())
        Parse(Source, 0, Source.size(), MostSentences(Source));  // 114
    if (stopped()) return;
    if (!keepTokens_) FinishSentences();
    TellLanguage();
    SortWordsByOccurance();  // 118
    if (ranking_ == Ranking::Frequency)
        ScoreSentences();  // 120
    else
        RankByCentrality();
    if (stopped()) return;
    PrepareSelection();
    Select(Percentage);  // 116, 122 .. 130
    if (selectionOnly_) {
        KeepOnlySelection();
        return;
    }
    if (!keepTokens_) ReleaseModel();
    AssembleSummary();  // 132 .. 156
}

// What reading the text builds: nothing read yet.
void Summarizer::ClearParse() {
    TotalRealWordsInSource = 0;
    WordSequence = std::vector<WordInstance>();
    Sentences = std::vector<SentenceInfo>();
    Words = {};
    WordIds = std::vector<int32_t>();
    Finished = std::vector<FinishedSentence>();
    ParagraphStarts = std::vector<ParagraphStart>();
    tokensStored_ = 0;
    CurrentParagraph = 0;
    CrLf = false;  // found by the tokenizer: every CR LF pair is white space
}

// Everything but the text, the kept ranges and the word tables: the summary
// is built from the text alone.
void Summarizer::ReleaseModel() {
    // Assigning {} would keep the capacity; a fresh vector hands it back.
    Sentences = std::vector<SentenceInfo>();
    WordIds = std::vector<int32_t>();
    Finished = std::vector<FinishedSentence>();
    ParagraphStarts = std::vector<ParagraphStart>();
    LevelValues = std::vector<double>();
    WordsAtOrAbove = std::vector<int64_t>();
    SentencesAtOrAbove = std::vector<int32_t>();
    SentencesByScore = std::vector<int32_t>();
    RankOrder = std::vector<int32_t>();
}

// What Select reads, without the text: the ends of the finished sentences are
// found once, while the text is still there to trim their white space.
void Summarizer::KeepOnlySelection() {
    std::vector<int32_t> ends;
    ends.reserve(Finished.size());
    for (std::size_t index = 0; index < Finished.size(); ++index)
        ends.push_back(FinishedRange(index).End);
    FinishedEnds = std::move(ends);
    Sentences = std::vector<SentenceInfo>();
    WordIds = std::vector<int32_t>();
    SentencesByScore = std::vector<int32_t>();
    // Assigning an empty string would keep the capacity; a swap hands it back.
    if (!returnText_) std::u16string().swap(Source);
}

// The index in ParagraphStarts of the paragraph of finished sentence `index`.
std::size_t Summarizer::ParagraphIndex(std::size_t index) const {
    const auto after = std::upper_bound(ParagraphStarts.begin(), ParagraphStarts.end(), index,
                                        [](std::size_t at, const ParagraphStart& start) {
                                            return at < static_cast<std::size_t>(start.First);
                                        });
    return after == ParagraphStarts.begin()
               ? 0
               : static_cast<std::size_t>(after - ParagraphStarts.begin() - 1);
}

// Moves `paragraph`, an index in ParagraphStarts, on to the paragraph of
// finished sentence `index`, for a pass in text order.
void Summarizer::FollowParagraphs(std::size_t& paragraph, std::size_t index) const {
    while (paragraph + 1 < ParagraphStarts.size() &&
           static_cast<std::size_t>(ParagraphStarts[paragraph + 1].First) <= index)
        ++paragraph;
}

// Where a long list is cut in two for work on two threads; the whole list
// when the text is short or there is only one core.
std::size_t Summarizer::HalfOf(std::size_t count) const {
    return Source.size() >= parallelFrom_ && std::thread::hardware_concurrency() > 1 ? count / 2
                                                                                     : count;
}

}  // namespace lintavo
