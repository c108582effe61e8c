#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace lintavo {

using SummarizerInternals::ToInt32;

std::vector<int32_t> Summarizer::WordSequenceOccurances(int32_t word) const {
    std::vector<int32_t> positions;
    for (std::size_t at = 0; at < WordSequence.size(); ++at) {
        if (WordSequence[at].Def == word) positions.push_back(static_cast<int32_t>(at + 1));
    }
    return positions;
}

std::vector<int32_t> Summarizer::SentenceOccurances(int32_t word) const {
    std::vector<int32_t> numbers;
    for (const SentenceInfo& sentence : Sentences) {
        VisitWords(sentence, [&](int32_t def) {
            if (def == word) numbers.push_back(sentence.SequenceIndex);
        });
    }
    return numbers;
}

// Under the natural rules the words tell the text's language, and the
// language which words are ignored. The ASCII words of an English text, or of
// one whose language is not clear, keep the rule they were added with.
void Summarizer::TellLanguage() {
    language_ = Language::Unclear;
    if (rules_ != SentenceRules::Natural) return;
    Trap(reporter_, "in Quorvane.Summarizer.SortWordsByOccurance ").step(98, [&] {
        LanguageDetector detector;
        for (const WordInfo& word : Words) detector.Add(word.Token, word.OccurrenceCount);
        language_ = detector.Decide();
        for (WordInfo& word : Words) word.ShouldIgnore = IsIgnored(word.Token, language_);
    });
}

void Summarizer::SortWordsByOccurance() {
    Trap trap(reporter_, "in Quorvane.Summarizer.SortWordsByOccurance ");
    trap.step(100, [&] {
        // Descending by occurrences; a stable sort keeps first appearance
        // first among equals.
        RankedWords.clear();
        for (int32_t position = 1; position <= Words.Count(); ++position) {
            if (!Words.Item(position).ShouldIgnore) RankedWords.push_back(position);
        }
        std::ranges::stable_sort(RankedWords, std::greater<>{}, [&](int32_t position) {
            return Words.Item(position).Occurrences();
        });
    });
    trap.step(102, [&] {
        const auto n = static_cast<double>(RankedWords.size());
        const int32_t lo = std::max(1, ToInt32(n * 0.1));
        const int32_t hi = ToInt32(n * 0.4);
        for (int32_t rank = lo; rank <= hi; ++rank) {
            Words.Item(RankedWords[static_cast<std::size_t>(rank - 1)]).IsInScoreRange = true;
        }
    });
    trap.step(104, [&] {
        // One byte per word, read once per token: the band in a compact form.
        std::vector<uint8_t> inBand(static_cast<std::size_t>(Words.Count()) + 1, 0);
        for (int32_t position = 1; position <= Words.Count(); ++position) {
            inBand[static_cast<std::size_t>(position)] = Words.Item(position).IsInScoreRange;
        }
        for (SentenceInfo& sentence : Sentences) {
            VisitWords(sentence, [&](int32_t def) {
                sentence.TotalScoringWords += inBand[static_cast<std::size_t>(def)];
            });
        }
    });
}

std::vector<std::u16string> Summarizer::keyWords(std::size_t count) const {
    const std::vector<int32_t>& ranked =
        ranking_ == Ranking::Centrality ? CentralWords : RankedWords;
    std::vector<std::u16string> words;
    for (std::size_t rank = 0; rank < std::min(count, ranked.size()); ++rank)
        words.push_back(Words.Item(ranked[rank]).Token);
    return words;
}

}  // namespace lintavo
