#include "engine/ScoreArithmetic.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace lintavo {

namespace {

using ScoreArithmetic::Cents;
using SummarizerInternals::InHalves;

// The weight of a paragraph by its place: the first tests are against 1, 2, 3
// (not 0, 1, 2), and the first that holds wins.
int ParagraphWeight(int32_t paragraph, int32_t lastParagraph) {
    if (paragraph == 1) return 4;
    if (paragraph == 2) return 3;
    if (paragraph == 3) return 2;
    const int64_t p = paragraph, last = lastParagraph;
    if (p == last - 2) return 2;
    if (p == last - 1) return 3;
    if (p == last) return 4;
    return 1;
}

// The distinct scores met, highest first. New scores are sorted and merged
// in whenever as many have come as the list held, so that it stays about as
// long as the number of levels, not of sentences.
class ScoreLevelSet {
  public:
    void Add(Cents cents) {
        levels_.push_back(cents);
        if (levels_.size() >= std::max<std::size_t>(4096, 2 * merged_)) ThinOut();
    }
    void Add(const ScoreLevelSet& other) {
        levels_.insert(levels_.end(), other.levels_.begin(), other.levels_.end());
        ThinOut();
    }
    const std::vector<Cents>& Distinct() {
        ThinOut();
        return levels_;
    }

  private:
    void ThinOut() {
        const auto middle = levels_.begin() + static_cast<std::ptrdiff_t>(merged_);
        std::sort(middle, levels_.end(), std::greater<>{});
        std::inplace_merge(levels_.begin(), middle, levels_.end(), std::greater<>{});
        levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
        merged_ = levels_.size();
    }

    std::vector<Cents> levels_;
    std::size_t merged_ = 0;  // levels_[0, merged_) is sorted and distinct
};

}  // namespace

void Summarizer::ScoreSentences() {
    Trap trap(reporter_, "in Quorvane.Summarizer.ScoreSentences ");
    // The distinct scores; the finished sentences' second half keeps its own.
    std::array<ScoreLevelSet, 2> levels;
    trap.step(100, [&] {
        // What a token of each word adds to its sentence's sum; 0 for ignored
        // words and for tokens that are not words.
        std::vector<int32_t> addend(static_cast<std::size_t>(Words.Count()) + 1, 0);
        for (int32_t position = 1; position <= Words.Count(); ++position) {
            const WordInfo& word = Words.Item(position);
            addend[static_cast<std::size_t>(position)] = word.ShouldIgnore ? 0 : word.Occurrences();
        }
        // The sentence's score from the sum of its words' addends.
        const auto scoreOf = [&](double sum, int32_t scoringWords, int32_t paragraph,
                                 ScoreLevelSet& set) {
            Cents cents = 0;
            if (scoringWords > 0) {
                cents = ScoreArithmetic::ScoreCents(sum, scoringWords,
                                                    ParagraphWeight(paragraph, CurrentParagraph));
            }
            set.Add(cents);
            return ScoreArithmetic::CentsValue(cents);
        };
        const auto add = [&](double& sum, int32_t def) {
            sum += addend[static_cast<std::size_t>(def)];
            if (sum >= 1e15) sum = ScoreArithmetic::Reduce15(sum);
        };
        for (SentenceInfo& sentence : Sentences) {
            double sum = 0;
            VisitWords(sentence, [&](int32_t def) { add(sum, def); });
            sentence.Score =
                scoreOf(sum, sentence.TotalScoringWords, sentence.Paragraph, levels[0]);
        }
        // Without the tokens: the word tokens of each finished sentence in
        // turn, and the band counted on the way.
        std::vector<uint8_t> inBand(Finished.empty() ? 0 : addend.size(), 0);
        for (std::size_t position = 1; position < inBand.size(); ++position)
            inBand[position] = Words.Item(static_cast<int32_t>(position)).IsInScoreRange;
        InHalves(Finished.size(), HalfOf(Finished.size()),
                 [&](std::size_t from, std::size_t to, int half) {
                     std::size_t nextWord = 0;
                     for (std::size_t index = 0; index < from; ++index)
                         nextWord += static_cast<std::size_t>(Finished[index].Words);
                     nextWord = std::min(nextWord, WordIds.size());
                     std::size_t paragraph = ParagraphIndex(from);
                     for (std::size_t index = from; index < to; ++index) {
                         if (index % 4096 == 0 && stopped()) break;
                         FinishedSentence& sentence = Finished[index];
                         FollowParagraphs(paragraph, index);
                         double sum = 0;
                         int32_t scoringWords = 0;
                         const std::size_t end = std::min(
                             WordIds.size(), nextWord + static_cast<std::size_t>(sentence.Words));
                         for (; nextWord < end; ++nextWord) {
                             add(sum, WordIds[nextWord]);
                             scoringWords += inBand[static_cast<std::size_t>(WordIds[nextWord])];
                         }
                         sentence.Score =
                             scoreOf(sum, scoringWords, ParagraphStarts[paragraph].Paragraph,
                                     levels[static_cast<std::size_t>(half)]);
                     }
                 });
    });
    trap.step(102, [&] {
        levels[0].Add(levels[1]);
        const std::vector<Cents>& distinct = levels[0].Distinct();
        ScoreLevels.clear();
        ScoreLevels.reserve(distinct.size());
        for (Cents cents : distinct) ScoreLevels.push_back(ScoreArithmetic::CentsText(cents));
    });
}

}  // namespace lintavo
