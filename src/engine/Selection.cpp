#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <vector>

namespace lintavo {

using StringProcessing::IsWhiteSpace;
using SummarizerInternals::InHalves;
using SummarizerInternals::ToInt32;

int32_t Summarizer::WordBudget(int32_t words, double percentage) {
    return ToInt32(words * percentage);
}

// Where finished sentence `index` ends: its last token is followed by nothing
// but white space up to the next sentence's first token or the text's end.
TextRange Summarizer::FinishedRange(std::size_t index) const {
    const int32_t begin = Finished[index].Begin;
    if (!FinishedEnds.empty()) return {begin, FinishedEnds[index]};
    std::size_t end = index + 1 < Finished.size()
                          ? static_cast<std::size_t>(Finished[index + 1].Begin)
                          : Source.size();
    while (end > static_cast<std::size_t>(begin) && IsWhiteSpace(Source[end - 1])) --end;
    return {begin, static_cast<int32_t>(end)};
}

// Every pass from the lowest level upward keeps the sentences scoring at least
// the level, and the first pass whose words fit the budget is the summary. The
// words a pass keeps only grow as the level falls, and a pass never keeps an
// empty text (each level is some sentence's score, and every sentence has a
// token), so the chosen pass is the lowest level whose words fit: found from
// the word totals per level, then assembled once.
//
// The totals are made once per text; a selection for any share reads them.
void Summarizer::PrepareSelection() {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    LevelValues.clear();
    WordsAtOrAbove.clear();
    SentencesAtOrAbove.clear();
    SentencesByScore.clear();
    if (ranking_ == Ranking::Centrality) return;  // RankOrder is all it needs
    trap.step(124, [&] {
        LevelValues.reserve(ScoreLevels.size());
        for (const std::string& level : ScoreLevels) {
            double value = 0;
            std::from_chars(level.data(), level.data() + level.size(), value);
            LevelValues.push_back(value);
        }
        // Words and sentences at each level, then totals from the top down.
        WordsAtOrAbove.assign(LevelValues.size(), 0);
        SentencesAtOrAbove.assign(LevelValues.size(), 0);
        // Looked up twice rather than kept: a table of every sentence's level
        // would be as long as the sentence list.
        const auto levelOf = [&](const auto& sentence) {
            const auto at = std::lower_bound(LevelValues.begin(), LevelValues.end(), sentence.Score,
                                             std::greater<>{});
            return static_cast<std::size_t>(at - LevelValues.begin());
        };
        for (const SentenceInfo& sentence : Sentences) {
            const std::size_t level = levelOf(sentence);
            WordsAtOrAbove[level] += sentence.TotalRealWords;
            ++SentencesAtOrAbove[level];
        }
        // The second half of the finished sentences counts on another thread.
        std::vector<int64_t> words(LevelValues.size(), 0);
        std::vector<int32_t> sentences(LevelValues.size(), 0);
        InHalves(Finished.size(), HalfOf(Finished.size()),
                 [&](std::size_t from, std::size_t to, int half) {
                     std::vector<int64_t>& wordsAt = half == 0 ? WordsAtOrAbove : words;
                     std::vector<int32_t>& sentencesAt = half == 0 ? SentencesAtOrAbove : sentences;
                     for (std::size_t index = from; index < to; ++index) {
                         const std::size_t level = levelOf(Finished[index]);
                         wordsAt[level] += Finished[index].Words;
                         ++sentencesAt[level];
                     }
                 });
        for (std::size_t level = 0; level < LevelValues.size(); ++level) {
            WordsAtOrAbove[level] += words[level];
            SentencesAtOrAbove[level] += sentences[level];
        }
        // The sentences by level, highest first: a counting sort keeps text
        // order within a level.
        std::vector<int32_t> next(LevelValues.size() + 1, 0);
        for (std::size_t level = 0; level < LevelValues.size(); ++level)
            next[level + 1] = next[level] + SentencesAtOrAbove[level];
        SentencesByScore.assign(Sentences.size(), 0);
        for (std::size_t i = 0; i < Sentences.size(); ++i)
            SentencesByScore[static_cast<std::size_t>(next[levelOf(Sentences[i])]++)] =
                static_cast<int32_t>(i);
        for (std::size_t i = 1; i < LevelValues.size(); ++i) {
            WordsAtOrAbove[i] += WordsAtOrAbove[i - 1];
            SentencesAtOrAbove[i] += SentencesAtOrAbove[i - 1];
        }
    });
}

void Summarizer::Select(double Percentage) {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    ChosenLevel = -1;
    TotalRealWordsInSummary = 0;
    Kept.clear();
    KeptParagraphs.clear();
    const bool inSentences = length_.unit == SummaryLength::Unit::Sentences;
    trap.step(116, [&] {
        Budget = length_.unit == SummaryLength::Unit::Percent
                     ? WordBudget(TotalRealWordsInSource, Percentage)
                     : length_.count;
    });
    if (ranking_ == Ranking::Centrality) {
        SelectInRankOrder();
        return;
    }
    if (LevelValues.empty() || WordsAtOrAbove.size() != LevelValues.size()) return;

    // The totals grow from the top level down: the last level whose total
    // fits is the lowest one. Under a length in sentences the same holds of
    // the sentence totals.
    const auto lowestFitting = [&](const auto& totals) {
        const auto fits = std::upper_bound(totals.begin(), totals.end(), Budget);
        return fits - totals.begin() - 1;
    };
    const std::ptrdiff_t found =
        inSentences ? lowestFitting(SentencesAtOrAbove) : lowestFitting(WordsAtOrAbove);
    if (found < 0) return;
    const auto level = static_cast<std::size_t>(found);
    ChosenLevel = static_cast<int32_t>(level);
    TotalRealWordsInSummary = static_cast<int32_t>(WordsAtOrAbove[level]);

    trap.step(128, [&] {
        const auto count = static_cast<std::size_t>(SentencesAtOrAbove[level]);
        if (!keepTokens_ || !FinishedEnds.empty()) {
            KeepFinished(LevelValues[level], count);
            return;
        }
        std::vector<int32_t> indices;
        indices.reserve(count);
        if (count < Sentences.size() / 8) {
            // A few sentences: take them from the top of the ranking.
            indices.assign(SentencesByScore.begin(),
                           SentencesByScore.begin() + static_cast<std::ptrdiff_t>(count));
            std::ranges::sort(indices);
        } else {
            // Many: one pass in text order costs less than sorting them.
            const double threshold = LevelValues[level];
            for (std::size_t i = 0; i < Sentences.size(); ++i) {
                if (Sentences[i].Score >= threshold) indices.push_back(static_cast<int32_t>(i));
            }
        }
        KeepTokenSentences(indices);
    });
}

// Keeps the sentences of Sentences at `indices`, given in text order.
void Summarizer::KeepTokenSentences(const std::vector<int32_t>& indices) {
    Kept.reserve(indices.size());
    KeptParagraphs.reserve(indices.size());
    for (int32_t index : indices) {
        const SentenceInfo& sentence = Sentences[static_cast<std::size_t>(index)];
        if (sentence.LastWord < sentence.FirstWord) continue;
        const WordInstance& first = WordSequence[static_cast<std::size_t>(sentence.FirstWord - 1)];
        const WordInstance& last = WordSequence[static_cast<std::size_t>(sentence.LastWord - 1)];
        Kept.push_back(
            {static_cast<int32_t>(first.Start), static_cast<int32_t>(last.Start + last.Length)});
        KeptParagraphs.push_back(sentence.Paragraph);
    }
}

// Under Centrality: the sentences in rank order, each that fits in what is
// left of the budget, passing over one that does not; then in text order.
// Sentences without words add nothing a reader counts and are left out, and
// so are those that are no candidate (ranked last, with a negative score).
// Costs time in the number of sentences, not in the length of the text.
void Summarizer::SelectInRankOrder() {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    trap.step(128, [&] {
        const bool finished = !keepTokens_ || !FinishedEnds.empty();
        // Under a length in sentences each sentence costs one, whatever its words.
        const bool inSentences = length_.unit == SummaryLength::Unit::Sentences;
        std::vector<int32_t> chosen;
        int64_t left = Budget;
        int64_t kept = 0;
        for (const int32_t index : RankOrder) {
            if (left <= 0) break;
            const auto at = static_cast<std::size_t>(index);
            if ((finished ? Finished[at].Score : Sentences[at].Score) < 0) break;  // no candidate
            const int32_t words = finished ? Finished[at].Words : Sentences[at].TotalRealWords;
            const int32_t cost = inSentences ? 1 : words;
            if (words == 0 || cost > left) continue;
            chosen.push_back(index);
            left -= cost;
            kept += words;
        }
        TotalRealWordsInSummary = static_cast<int32_t>(kept);
        std::ranges::sort(chosen);
        if (!finished) {
            KeepTokenSentences(chosen);
            return;
        }
        Kept.reserve(chosen.size());
        KeptParagraphs.reserve(chosen.size());
        for (const int32_t index : chosen) {
            const auto at = static_cast<std::size_t>(index);
            Kept.push_back(FinishedRange(at));
            KeptParagraphs.push_back(ParagraphStarts[ParagraphIndex(at)].Paragraph);
        }
    });
}

// Without the tokens there is no ranking of the sentences to take the top of:
// one pass in text order over the finished sentences, the second half on
// another thread.
void Summarizer::KeepFinished(double threshold, std::size_t count) {
    std::vector<TextRange> laterKept;
    std::vector<int32_t> laterParagraphs;
    Kept.reserve(count);
    KeptParagraphs.reserve(count);
    InHalves(Finished.size(), HalfOf(Finished.size()),
             [&](std::size_t from, std::size_t to, int half) {
                 std::vector<TextRange>& kept = half == 0 ? Kept : laterKept;
                 std::vector<int32_t>& paragraphs = half == 0 ? KeptParagraphs : laterParagraphs;
                 std::size_t paragraph = ParagraphIndex(from);
                 for (std::size_t index = from; index < to; ++index) {
                     if (Finished[index].Score < threshold) continue;
                     FollowParagraphs(paragraph, index);
                     kept.push_back(FinishedRange(index));
                     paragraphs.push_back(ParagraphStarts[paragraph].Paragraph);
                 }
             });
    Kept.insert(Kept.end(), laterKept.begin(), laterKept.end());
    KeptParagraphs.insert(KeptParagraphs.end(), laterParagraphs.begin(), laterParagraphs.end());
}

}  // namespace lintavo
