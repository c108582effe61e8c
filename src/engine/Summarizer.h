#pragma once

#include "engine/ErrorReporter.h"
#include "engine/KeyedCollection.h"
#include "engine/Language.h"
#include "engine/Ranking.h"
#include "engine/Records.h"
#include "engine/SentenceRules.h"
#include "engine/SummaryLength.h"
#include "engine/WordBreaker.h"

#include <concepts>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// A stretch of the source text: code units Begin .. End - 1, counted from 0.
struct TextRange {
    int32_t Begin = 0;
    int32_t End = 0;
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// Condenses one text to its most telling sentences. Errors are reported to the
// reporter given at construction and never thrown to the caller.
//
// The model is kept as the steps build it: WordSequence holds every token (the
// token at position j, counted from 1, is WordSequence[j - 1]), Words every
// distinct word in order of first appearance, Sentences every sentence.
class Summarizer {
  public:
    explicit Summarizer(ErrorReporter& reporter, SentenceRules rules = SentenceRules::Natural,
                        Ranking ranking = Ranking::Frequency);
    Summarizer(const Summarizer&) = delete;
    Summarizer& operator=(const Summarizer&) = delete;

    std::vector<WordInstance> WordSequence;
    std::u16string Summary;
    int32_t TotalRealWordsInSummary = 0;
    int32_t TotalRealWordsInSource = 0;

    // Keeps at most Percentage (a fraction, 0.75 for 75 %) of the text's words.
    // Returns Summary. Calling it again on the same object starts afresh.
    const std::u16string& Summarize(std::u16string_view SourceText, double Percentage);
    // The same, taking over a text the caller no longer needs instead of copying it.
    template <typename Text>
    requires std::same_as<Text, std::u16string>
    const std::u16string& Summarize(Text&& SourceText, double Percentage) {
        return SummarizeTaken(std::move(SourceText), Percentage);
    }

    // The same Summary and counts for a caller that needs nothing else, such
    // as a batch run writing a result file. A huge text then costs little more
    // than itself and its summary: the tokens are not kept (WordSequence stays
    // empty; the word of each word token is held until the sentences are
    // scored), a finished sentence is kept in a third of a SentenceInfo, and
    // those tables are let go before the summary is built. keptSentences(),
    // chosenLevel(), budget(), scoreLevels(), words() and keyWords() stay;
    // sentences() is empty and Select keeps nothing afterwards. A long text
    // is read on as many threads as there are cores (up to four; one for a
    // text of sentences a few characters long), and scored and selected in
    // two halves at once.
    const std::u16string& SummarizeAndRelease(std::u16string&& SourceText, double Percentage);

    // For a caller that selects again and again and reads only what a
    // selection gives (a live preview): the tokens are not kept, as with
    // SummarizeAndRelease, but the finished-sentence tables stay with the end
    // of each sentence, so that Select works afterwards for any share; the
    // text is let go and no summary is built (Summary stays empty, source()
    // is empty, and AssembleSummary has no text to build from).
    void SummarizeForSelection(std::u16string&& SourceText, double Percentage);
    // The same, but the text comes back instead of being let go: a caller that
    // still needs it after the parse need not hold a copy of its own
    // meanwhile. A text too long to condense comes back as it was.
    std::u16string SummarizeForSelectionAndReturnText(std::u16string&& SourceText,
                                                      double Percentage);

    // Holds the summaries to come to at most a number of words or sentences
    // instead of the Percentage they are given; a percent length (the
    // default) goes back to the Percentage. The selection stays the lowest
    // score level whose sentences fit, counted in the length's unit.
    void SetLength(SummaryLength length) { length_ = length; }

    // Lets another thread call off the summaries to come, such as that of a
    // huge file whose run was stopped: a summary called off ends within a few
    // milliseconds, with an empty Summary and the model of what was read so
    // far, which is of no use but to be thrown away.
    void SetStopToken(std::stop_token stop) { stop_ = std::move(stop); }
    bool stopped() const { return stop_.stop_requested(); }

    // Chooses the sentences for another share of the text already summarized,
    // without parsing or scoring it again: the budget, the chosen level, the
    // kept sentences and TotalRealWordsInSummary change, Summary does not until
    // AssembleSummary. Costs time in the number of score levels and of kept
    // sentences, not in the length of the text.
    void Select(double Percentage);
    // Rebuilds Summary from the current selection.
    const std::u16string& AssembleSummary();

    // The most words a summary of a text of `words` words may keep: the product
    // taken to the nearest integer, halves to the even neighbour.
    static int32_t WordBudget(int32_t words, double percentage);

    template <typename T>
    static bool ItemExists(const KeyedCollection<T>& Col, std::u16string_view key) noexcept {
        return Col.PositionOf(key) != 0;
    }

    // Read access to the rest of the model.
    const std::vector<SentenceInfo>& sentences() const { return Sentences; }
    const KeyedCollection<WordInfo>& words() const { return Words; }
    const KeyedCollection<std::u16string>& stopWords() const { return StopWords; }
    const std::vector<int32_t>& rankedWords() const { return RankedWords; }
    const std::vector<std::string>& scoreLevels() const { return ScoreLevels; }
    std::u16string_view source() const { return Source; }
    int32_t currentParagraph() const { return CurrentParagraph; }
    SentenceRules sentenceRules() const { return rules_; }
    Ranking ranking() const { return ranking_; }
    // The language the text was told to be in, from its words; always
    // Unclear under the classic rules, which read ASCII words only.
    Language language() const { return language_; }

    // Where word `word` (its position in words()) occurs: the positions of its
    // tokens in WordSequence, ascending, and the sentence number of each.
    // Worked out from the tokens on every call, in time linear in the text.
    std::vector<int32_t> WordSequenceOccurances(int32_t word) const;
    std::vector<int32_t> SentenceOccurances(int32_t word) const;
    // The sentence rebuilt from its tokens: one space wherever white space
    // followed a token inside the sentence.
    std::u16string SentenceText(const SentenceInfo& sentence) const;

    // What the selection kept, in text order: each sentence from its first
    // token's first code unit to one past its last token's last code unit.
    const std::vector<TextRange>& keptSentences() const { return Kept; }
    // The index in scoreLevels() of the lowest level kept; -1 when nothing is.
    // Under Centrality there are no levels: scoreLevels() is empty and the
    // chosen level -1.
    int32_t chosenLevel() const { return ChosenLevel; }
    // The most words the summary may keep; under a sentence length, the most
    // sentences.
    int32_t budget() const { return Budget; }
    // The first `count` words of the ranking, in lower case: under Frequency
    // the most frequent first, ties in order of first appearance; under
    // Centrality the most central stems first, each by its most frequent form.
    std::vector<std::u16string> keyWords(std::size_t count) const;
    // The line break of the summary and of the lines around it: CR LF when
    // the source holds a CR LF pair, LF otherwise.
    std::u16string_view lineBreak() const { return CrLf ? std::u16string_view(u"\r\n") : u"\n"; }

    // The longest text the 32-bit positions can count.
    static constexpr std::size_t MaximumLength = 2147483647;
    // Why a text of `length` code units is refused when at most `most` can be.
    static std::string TooLong(std::size_t length, std::size_t most);

    // SummarizeAndRelease and SummarizeForSelection share out a text of at
    // least this many code units among threads (1 Mi by default), each
    // reading a stretch of whole paragraphs. The result is the same either
    // way; tests lower it to try the stretches on small texts.
    void SetParallelParseFrom(std::size_t length) { parallelFrom_ = length; }

  private:
    const std::u16string& SummarizeTaken(std::u16string&& SourceText, double Percentage,
                                         bool keepTokens = true);
    bool Accepts(std::size_t length);
    void Run(double Percentage);
    void ClearParse();
    bool Parse(std::u16string_view text, std::size_t begin, std::size_t end,
               std::size_t mostSentences);
    bool ParseInParallel();
    void Absorb(Summarizer& part);
    void ReserveForTokens(std::size_t length, std::size_t sentences);
    void StoreToken(const ParsedToken& w);
    template <typename Visit>
    void VisitWords(const SentenceInfo& sentence, Visit visit) const;
    void FinishSentences();
    TextRange FinishedRange(std::size_t index) const;
    void KeepFinished(double threshold, std::size_t count);
    bool ParseWord(std::u16string_view text, std::size_t end, std::size_t& Position, ParsedToken& w,
                   bool& EndsParagraph);
    int32_t LookUpWord(std::u16string_view token);
    int32_t LookUpFolded(std::u16string_view token);
    int32_t AddWord(std::u16string_view token);
    std::size_t ReadBeyondAscii(std::u16string_view text, std::size_t start, std::size_t end,
                                int32_t& word);
    void TellLanguage();
    void SortWordsByOccurance();
    void ScoreSentences();
    void RankByCentrality();
    void SelectInRankOrder();
    void KeepTokenSentences(const std::vector<int32_t>& indices);
    void PrepareSelection();
    void ReleaseModel();
    std::size_t HalfOf(std::size_t count) const;
    std::size_t ParagraphIndex(std::size_t index) const;
    void FollowParagraphs(std::size_t& paragraph, std::size_t index) const;
    void KeepOnlySelection();
    void AddStopWords(std::u16string_view words);

    ErrorReporter& reporter_;
    SentenceRules rules_;
    Ranking ranking_;
    bool keepTokens_ = true;  // false while SummarizeAndRelease runs
    std::size_t parallelFrom_ = std::size_t{1} << 20;
    // True while SummarizeForSelection runs.
    bool selectionOnly_ = false;
    // True while SummarizeForSelectionAndReturnText runs: Source stays.
    bool returnText_ = false;
    std::vector<SentenceInfo> Sentences;
    KeyedCollection<WordInfo> Words;
    KeyedCollection<std::u16string> StopWords;
    // Without the tokens, what the summary needs of the text: the word of every
    // word token in text order; of every finished sentence where it begins,
    // its words and its score (16 bytes: a text of one-word sentences has one
    // for every few characters); and where each paragraph's sentences begin.
    // Sentences holds only the sentence still open.
    struct FinishedSentence {
        int32_t Begin = 0;
        int32_t Words = 0;
        double Score = 0;
    };
    struct ParagraphStart {
        int32_t First = 0;  // index in Finished
        int32_t Paragraph = 0;
    };
    std::vector<int32_t> counted_;  // each word's occurrences while Parse runs
    std::vector<int32_t> WordIds;
    std::vector<FinishedSentence> Finished;
    std::vector<ParagraphStart> ParagraphStarts;
    // Where each finished sentence ends, once the text is let go.
    std::vector<int32_t> FinishedEnds;
    int32_t tokensStored_ = 0;
    std::vector<int32_t> RankedWords;      // positions in Words
    std::vector<std::string> ScoreLevels;  // "0.00" texts, highest first
    std::u16string Source;
    int32_t SourceLength = 0;
    int32_t CurrentParagraph = 0;
    bool CrLf = false;
    Language language_ = Language::Unclear;

    // Under the natural rules: a run of letters of a script written without
    // spaces, cut into words when its first word is read, and handed out a
    // word at a time. cutEnds_ counts from cutBegin_; cutEnd_ is 0 when no
    // run is being handed out.
    WordBreaker breaker_;
    std::vector<std::size_t> cutEnds_;
    std::size_t cutBegin_ = 0;
    std::size_t cutEnd_ = 0;
    std::size_t nextCut_ = 0;
    std::u16string folded_;  // the key of the word being looked up

    // The selection: level values highest first, the words and the number of
    // sentences scoring at least each level, and the sentences by descending
    // score (text order among equals).
    std::vector<double> LevelValues;
    std::vector<int64_t> WordsAtOrAbove;
    std::vector<int32_t> SentencesAtOrAbove;
    std::vector<int32_t> SentencesByScore;  // indices into Sentences
    // Under Centrality: every sentence (of Sentences, or else of Finished)
    // by descending score, text order among equals; and the key words.
    std::vector<int32_t> RankOrder;
    std::vector<int32_t> CentralWords;
    std::vector<TextRange> Kept;
    std::vector<int32_t> KeptParagraphs;  // the paragraph of each range in Kept
    int32_t ChosenLevel = -1;
    int32_t Budget = 0;
    SummaryLength length_;  // a percent: the Percentage decides
    std::stop_token stop_;
};

}  // namespace lintavo
