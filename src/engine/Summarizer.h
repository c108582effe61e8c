#pragma once

#include "engine/ErrorReporter.h"
#include "engine/KeyedCollection.h"
#include "engine/Records.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// Condenses one text to its most telling sentences. Errors are reported to the
// reporter given at construction and never thrown to the caller.
//
// The model is kept as the steps build it: WordSequence holds every token (the
// token at position j, counted from 1, is WordSequence[j - 1]), Words every
// distinct word in order of first appearance, Sentences every sentence.
class Summarizer {
  public:
    explicit Summarizer(ErrorReporter& reporter);
    Summarizer(const Summarizer&) = delete;  // sentences point back to their parent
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

    // The longest text the 32-bit positions can count.
    static constexpr std::size_t MaximumLength = 2147483647;

  private:
    const std::u16string& SummarizeTaken(std::u16string&& SourceText, double Percentage);
    bool Accepts(std::size_t length);
    void Run(double Percentage);
    void Parse();
    bool ParseWord(std::size_t& Position, WordInstance& w, int32_t& Info, bool& EndsParagraph);
    int32_t LookUpWord(std::u16string_view token);
    void RecordOccurrences(const std::vector<int32_t>& counts);
    void SortWordsByOccurance();
    void ScoreSentences();
    void SelectAndAssemble(int32_t Budget);
    void AddStopWords(std::u16string_view words);

    ErrorReporter& reporter_;
    std::vector<SentenceInfo> Sentences;
    KeyedCollection<WordInfo> Words;
    KeyedCollection<std::u16string> StopWords;
    std::vector<int32_t> OccurrencePositions;  // every word's WordSequenceOccurances, word by word
    std::vector<int32_t> OccurrenceSentences;  // and its SentenceOccurances
    std::vector<int32_t> RankedWords;          // positions in Words
    std::vector<std::string> ScoreLevels;      // "0.00" texts, highest first
    std::u16string Source;
    int32_t SourceLength = 0;
    int32_t CurrentParagraph = 0;
};

}  // namespace lintavo
