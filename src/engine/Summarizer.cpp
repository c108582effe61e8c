#include "engine/Summarizer.h"

#include "engine/ScoreArithmetic.h"
#include "engine/SentenceEnds.h"
#include "engine/StringProcessing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

namespace lintavo {

namespace {

using namespace StringProcessing;
using ScoreArithmetic::Cents;

constexpr char16_t SentenceSeparator[] = u"  ";

std::u16string LowerCase(std::u16string_view token) {
    std::u16string key(token);
    for (char16_t& c : key) c = ToLower(c);
    return key;
}

// Nearest integer, halves to the even neighbour (the default rounding mode).
int32_t ToInt32(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max())) {
        throw ComponentError("Overflow");
    }
    return static_cast<int32_t>(rounded);
}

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

}  // namespace

Summarizer::Summarizer(ErrorReporter& reporter, SentenceRules rules)
    : reporter_(reporter), rules_(rules) {
    AddStopWords(u"a an and but for in it nor not of on or out");
    AddStopWords(u"that the to too you your");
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
    Source.clear();
    if (Accepts(SourceText.size())) {
        Trap(reporter_, "in Quorvane.Summarizer.Summarize ").step(110, [&] {
            Source.assign(SourceText);
        });
    }
    Run(Percentage);
    return Summary;
}

const std::u16string& Summarizer::SummarizeTaken(std::u16string&& SourceText, double Percentage) {
    Source.clear();
    if (Accepts(SourceText.size())) Source = std::move(SourceText);
    Run(Percentage);
    return Summary;
}

// Positions and counts are 32-bit: a longer text is refused, and condensed as
// if it were empty, instead of being counted wrongly.
bool Summarizer::Accepts(std::size_t length) {
    if (length <= MaximumLength) return true;
    Trap(reporter_, "in Quorvane.Summarizer.Summarize ")
        .report(110, "The text is too long to condense: " + std::to_string(length) +
                         " characters, at most " + std::to_string(MaximumLength) + " are possible");
    return false;
}

// The steps after the text has been taken over into Source.
void Summarizer::Run(double Percentage) {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    TotalRealWordsInSource = 0;  // 100
    WordSequence = {};           // 102
    Sentences = {};              // 104
    Words = {};                  // 106
    OccurrencePositions = {};
    OccurrenceSentences = {};
    Summary.clear();  // 108
    CurrentParagraph = 0;
    TotalRealWordsInSummary = 0;
    SourceLength = static_cast<int32_t>(Source.size());  // 112
    CrLf = false;  // found by the tokenizer: every CR LF pair is white space
    Parse();                 // 114
    SortWordsByOccurance();  // 118
    ScoreSentences();        // 120
    PrepareSelection();
    Select(Percentage);  // 116, 122 .. 130
    AssembleSummary();   // 132 .. 156
}

int32_t Summarizer::WordBudget(int32_t words, double percentage) {
    return ToInt32(words * percentage);
}

void Summarizer::Parse() {
    Trap trap(reporter_, "in Quorvane.Summarizer.Parse ");
    const std::size_t length = Source.size();
    std::size_t p = 0;                                  // 100
    while (p < length && IsWhiteSpace(Source[p])) {  // 102 .. 106
        if (Source[p] == u'\n' && p > 0 && Source[p - 1] == u'\r') CrLf = true;
        ++p;
    }
    // Reserving costs address space only until used; no text has more tokens
    // than half its length unless it is mostly one-character tokens.
    trap.step(108, [&] { WordSequence.reserve(length / 2 + 16); });
    std::vector<int32_t> counts;  // occurrences per word, to lay out the lists once at the end
    int64_t j = 1;                // 108
    int32_t k = 1;                // 110
    bool newSentenceDue = true;   // 112
    SentenceEnds ends(rules_);

    while (true) {
        WordInstance w;
        int32_t Info = 0;
        bool EndsParagraph = false;
        bool delivered = false;
        trap.step(114, [&] { delivered = ParseWord(p, w, Info, EndsParagraph); });
        if (!delivered) break;  // 116

        if (newSentenceDue) {                              // 118
            SentenceInfo sentence;                         // 120
            sentence.Parent = this;                        // 122
            sentence.Paragraph = CurrentParagraph;         // 124
            sentence.FirstWord = static_cast<int32_t>(j);  // 126
            sentence.SequenceIndex = k;                    // 128
            trap.step(130, [&] { Sentences.push_back(sentence); });
            newSentenceDue = false;  // 132
        }
        if (EndsParagraph) ++CurrentParagraph;  // 134, 136

        const WordInstance* previous = WordSequence.empty() ? nullptr : &WordSequence.back();
        const bool closes = ends.Closes(w, previous, EndsParagraph, Source, p);
        trap.step(140, [&] { WordSequence.push_back(w); });
        if (Info != 0) {  // 138
            // 142, 144: the occurrence is counted here and recorded below.
            if (static_cast<std::size_t>(Info) > counts.size())
                trap.step(142, [&] { counts.push_back(0); });
            ++counts[static_cast<std::size_t>(Info - 1)];
            if (!Sentences.empty()) {               // 146: every word is a real word
                ++Sentences.back().TotalRealWords;  // 148
                ++TotalRealWordsInSource;           // 150
            }
        }
        if (closes && !Sentences.empty()) {                       // 152
            Sentences.back().LastWord = static_cast<int32_t>(j);  // 154, 156
            newSentenceDue = true;                                // 158
            ++k;                                                  // 160
        }
        ++j;  // 162
    }

    // A text that does not end with a sentence-end mark or a paragraph break
    // leaves its last sentence open; it ends with the last token, or its words
    // would count in the text but never reach a summary.
    if (!Sentences.empty() && Sentences.back().LastWord == 0) {
        Sentences.back().LastWord = static_cast<int32_t>(WordSequence.size());
    }
    trap.step(144, [&] { RecordOccurrences(counts); });
}

// Lays out every word's occurrence lists in the flat arrays, in text order.
void Summarizer::RecordOccurrences(const std::vector<int32_t>& counts) {
    std::vector<std::size_t> next(counts.size() + 1, 0);
    for (std::size_t word = 0; word < counts.size(); ++word)
        next[word + 1] = next[word] + static_cast<std::size_t>(counts[word]);
    OccurrencePositions.assign(next.back(), 0);
    OccurrenceSentences.assign(next.back(), 0);
    for (std::size_t word = 0; word < counts.size(); ++word) {
        WordInfo& info = Words.Item(static_cast<int32_t>(word + 1));
        info.WordSequenceOccurances =
            std::span(OccurrencePositions)
                .subspan(next[word], static_cast<std::size_t>(counts[word]));
        info.SentenceOccurances = std::span(OccurrenceSentences)
                                      .subspan(next[word], static_cast<std::size_t>(counts[word]));
    }
    for (const SentenceInfo& sentence : Sentences) {
        for (int32_t j = sentence.FirstWord; j <= sentence.LastWord; ++j) {
            const int32_t def = WordSequence[static_cast<std::size_t>(j - 1)].Def;
            if (def == 0) continue;
            const std::size_t at = next[static_cast<std::size_t>(def - 1)]++;
            OccurrencePositions[at] = j;
            OccurrenceSentences[at] = sentence.SequenceIndex;
        }
    }
}

// Reads the token at Position (counted from 0 here) and the white space after
// it. Returns false when no token is left.
bool Summarizer::ParseWord(std::size_t& Position, WordInstance& w, int32_t& Info,
                           bool& EndsParagraph) {
    try {
        const std::size_t length = Source.size();
        if (Position >= length) return false;
        EndsParagraph = false;
        Info = 0;
        w = WordInstance{};
        const std::size_t start = Position;
        const char16_t c = Source[Position];
        if (IsLetter(c)) {
            while (Position < length && IsLetter(Source[Position])) ++Position;
            Info = LookUpWord(std::u16string_view(Source).substr(start, Position - start));
            w.Def = Info;
        } else if (IsSentenceEnd(c)) {
            w.IsSentenceEnd = 1;
            ++Position;
        } else if (IsDigit(c)) {
            while (Position < length && IsDigit(Source[Position])) ++Position;
        } else {
            ++Position;
        }
        w.Start = static_cast<uint32_t>(start);
        w.Length = static_cast<uint32_t>(Position - start);

        int lineFeeds = 0;
        while (Position < length && IsWhiteSpace(Source[Position])) {
            w.FollowedByWhitespace = 1;
            if (Source[Position] == u'\n') {
                ++lineFeeds;
                if (Source[Position - 1] == u'\r') CrLf = true;
            }
            ++Position;
        }
        if (lineFeeds >= 2) {
            EndsParagraph = true;
            w.IsSentenceEnd = 1;
        }
        return true;
    } catch (...) {
        throw ComponentError("Summarizer component failure");
    }
}

int32_t Summarizer::LookUpWord(std::u16string_view token) {
    if (const int32_t position = Words.PositionOf(token); position != 0) return position;
    WordInfo word;
    word.IsRealWord = true;
    word.Token = LowerCase(token);
    // Short words and stop words are counted but never ranked or scored.
    word.ShouldIgnore = token.size() < 5 || ItemExists(StopWords, token);
    std::u16string key = word.Token;
    return Words.Add(std::move(word), std::move(key));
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
            const int32_t last =
                std::min<int32_t>(sentence.LastWord, static_cast<int32_t>(WordSequence.size()));
            for (int32_t j = sentence.FirstWord; j <= last; ++j) {
                sentence.TotalScoringWords += inBand[static_cast<std::size_t>(
                    WordSequence[static_cast<std::size_t>(j - 1)].Def)];
            }
        }
    });
}

void Summarizer::ScoreSentences() {
    Trap trap(reporter_, "in Quorvane.Summarizer.ScoreSentences ");
    std::vector<Cents> levels;
    trap.step(100, [&] {
        levels.reserve(Sentences.size());
        // What a token of each word adds to its sentence's sum; 0 for ignored
        // words and for tokens that are not words.
        std::vector<int32_t> addend(static_cast<std::size_t>(Words.Count()) + 1, 0);
        for (int32_t position = 1; position <= Words.Count(); ++position) {
            const WordInfo& word = Words.Item(position);
            addend[static_cast<std::size_t>(position)] = word.ShouldIgnore ? 0 : word.Occurrences();
        }
        for (SentenceInfo& sentence : Sentences) {
            Cents cents = 0;
            if (sentence.TotalScoringWords > 0) {
                double sum = 0;
                const int32_t last =
                    std::min<int32_t>(sentence.LastWord, static_cast<int32_t>(WordSequence.size()));
                for (int32_t j = sentence.FirstWord; j <= last; ++j) {
                    sum += addend[static_cast<std::size_t>(
                        WordSequence[static_cast<std::size_t>(j - 1)].Def)];
                    if (sum >= 1e15) sum = ScoreArithmetic::Reduce15(sum);
                }
                double score = ScoreArithmetic::Reduce15(sum / sentence.TotalScoringWords);
                const int weight = ParagraphWeight(sentence.Paragraph, CurrentParagraph);
                if (weight != 1) score = ScoreArithmetic::Reduce15(score * weight);
                cents = ScoreArithmetic::CentsOf(score);
            }
            sentence.Score = ScoreArithmetic::CentsValue(cents);
            levels.push_back(cents);
        }
    });
    trap.step(102, [&] {
        std::ranges::sort(levels, std::greater<>{});
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        ScoreLevels.clear();
        ScoreLevels.reserve(levels.size());
        for (Cents cents : levels) ScoreLevels.push_back(ScoreArithmetic::CentsText(cents));
    });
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
        std::vector<int32_t> levelOf(Sentences.size(), 0);
        for (std::size_t i = 0; i < Sentences.size(); ++i) {
            const auto at = std::lower_bound(LevelValues.begin(), LevelValues.end(),
                                             Sentences[i].Score, std::greater<>{});
            const auto level = static_cast<std::size_t>(at - LevelValues.begin());
            levelOf[i] = static_cast<int32_t>(level);
            WordsAtOrAbove[level] += Sentences[i].TotalRealWords;
            ++SentencesAtOrAbove[level];
        }
        // The sentences by level, highest first: a counting sort keeps text
        // order within a level.
        std::vector<int32_t> next(LevelValues.size() + 1, 0);
        for (std::size_t level = 0; level < LevelValues.size(); ++level)
            next[level + 1] = next[level] + SentencesAtOrAbove[level];
        SentencesByScore.assign(Sentences.size(), 0);
        for (std::size_t i = 0; i < Sentences.size(); ++i)
            SentencesByScore[static_cast<std::size_t>(
                next[static_cast<std::size_t>(levelOf[i])]++)] = static_cast<int32_t>(i);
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
    KeptIndices.clear();
    Kept.clear();
    trap.step(116, [&] { Budget = WordBudget(TotalRealWordsInSource, Percentage); });
    if (LevelValues.empty() || WordsAtOrAbove.size() != LevelValues.size()) return;

    // The totals grow from the top level down: the last level whose total
    // fits is the lowest one.
    const auto fits = std::upper_bound(WordsAtOrAbove.begin(), WordsAtOrAbove.end(),
                                       static_cast<int64_t>(Budget));
    if (fits == WordsAtOrAbove.begin()) return;
    const auto level = static_cast<std::size_t>(fits - WordsAtOrAbove.begin() - 1);
    ChosenLevel = static_cast<int32_t>(level);
    TotalRealWordsInSummary = static_cast<int32_t>(WordsAtOrAbove[level]);

    trap.step(128, [&] {
        const auto count = static_cast<std::size_t>(SentencesAtOrAbove[level]);
        KeptIndices.reserve(count);
        if (count < Sentences.size() / 8) {
            // A few sentences: take them from the top of the ranking.
            KeptIndices.assign(SentencesByScore.begin(),
                               SentencesByScore.begin() + static_cast<std::ptrdiff_t>(count));
            std::ranges::sort(KeptIndices);
        } else {
            // Many: one pass in text order costs less than sorting them.
            const double threshold = LevelValues[level];
            for (std::size_t i = 0; i < Sentences.size(); ++i) {
                if (Sentences[i].Score >= threshold) KeptIndices.push_back(static_cast<int32_t>(i));
            }
        }
        Kept.reserve(count);
        for (int32_t index : KeptIndices) {
            const SentenceInfo& sentence = Sentences[static_cast<std::size_t>(index)];
            if (sentence.LastWord < sentence.FirstWord) continue;
            const WordInstance& first =
                WordSequence[static_cast<std::size_t>(sentence.FirstWord - 1)];
            const WordInstance& last =
                WordSequence[static_cast<std::size_t>(sentence.LastWord - 1)];
            Kept.push_back({static_cast<int32_t>(first.Start),
                            static_cast<int32_t>(last.Start + last.Length)});
        }
    });
}

const std::u16string& Summarizer::AssembleSummary() {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    Summary.clear();
    std::size_t size = 0;
    for (const TextRange& range : Kept)
        size += static_cast<std::size_t>(range.End - range.Begin) + 6;
    // With a little room to spare, a caller can put a heading in front of the
    // summary without copying it.
    trap.step(128, [&] { Summary.reserve(size + 64); });

    const std::u16string_view lineBreak = this->lineBreak();
    int32_t lastParagraph = 0;           // 122
    for (int32_t index : KeptIndices) {  // 132 .. 136
        const SentenceInfo& sentence = Sentences[static_cast<std::size_t>(index)];
        trap.step(144, [&] {
            if (!Summary.empty()) Summary += SentenceSeparator;
        });
        if (sentence.Paragraph != lastParagraph) {  // 146
            lastParagraph = sentence.Paragraph;     // 148
            if (!Summary.empty())
                trap.step(152, [&] {
                    Summary += lineBreak;
                    Summary += lineBreak;
                });
        }
        trap.step(154, [&] { sentence.AssembleInto(Summary); });
    }
    return Summary;
}

std::vector<std::u16string> Summarizer::keyWords(std::size_t count) const {
    std::vector<std::u16string> words;
    for (std::size_t rank = 0; rank < std::min(count, RankedWords.size()); ++rank)
        words.push_back(Words.Item(RankedWords[rank]).Token);
    return words;
}

std::u16string SentenceInfo::Assemble() const {
    std::u16string text;
    AssembleInto(text);
    return text;
}

void SentenceInfo::AssembleInto(std::u16string& out) const {
    if (Parent == nullptr || LastWord < FirstWord) return;
    const std::u16string_view text = Parent->source();
    const std::vector<WordInstance>& tokens = Parent->WordSequence;
    const auto last = std::min<std::size_t>(static_cast<std::size_t>(LastWord), tokens.size());
    for (std::size_t i = static_cast<std::size_t>(FirstWord); i <= last; ++i) {
        const WordInstance& token = tokens[i - 1];
        out += token.Token(text);
        if (token.FollowedByWhitespace && i < static_cast<std::size_t>(LastWord)) out += u' ';
    }
}

}  // namespace lintavo
