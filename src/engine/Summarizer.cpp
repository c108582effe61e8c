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

// The most sentences the text can have: each but the last ends with a
// sentence-end mark or at a paragraph break, and a paragraph break takes two
// line feeds. One quick pass, for the reservations before parsing.
std::size_t MostSentences(std::u16string_view text) {
    // Blocks of a fixed length with 16-bit counters: a loop the compiler
    // vectorizes even at -O2.
    constexpr std::size_t Block = 64;
    const char16_t* const units = text.data();
    std::size_t marks = 0;
    std::size_t lineFeeds = 0;
    std::size_t at = 0;
    for (; at + Block <= text.size(); at += Block) {
        uint16_t blockMarks = 0;
        uint16_t blockLineFeeds = 0;
        for (std::size_t i = at; i < at + Block; ++i) {
            const char16_t c = units[i];
            blockMarks += (c == u'.') + (c == u'?') + (c == u'!');
            blockLineFeeds += c == u'\n';
        }
        marks += blockMarks;
        lineFeeds += blockLineFeeds;
    }
    for (; at < text.size(); ++at) {
        marks += IsSentenceEnd(units[at]);
        lineFeeds += units[at] == u'\n';
    }
    return marks + lineFeeds / 2 + 1;
}

// The text of a stretch of tokens: every run of white space between them
// becomes one space. A token never holds white space, so this is the tokens
// joined as SentenceText joins them.
void AppendJoined(std::u16string& out, std::u16string_view text) {
    // Copied in one piece, then the white space squeezed out in place: far
    // fewer calls than appending word by word.
    const std::size_t base = out.size();
    out.append(text);
    char16_t* const begin = out.data() + base;
    char16_t* const end = out.data() + out.size();
    char16_t* to = begin;
    for (const char16_t* from = begin; from != end;) {
        if (!IsWhiteSpace(*from)) {
            *to++ = *from++;
            continue;
        }
        *to++ = u' ';
        while (from != end && IsWhiteSpace(*from)) ++from;
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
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
    TotalRealWordsInSource = 0;                  // 100
    WordSequence = std::vector<WordInstance>();  // 102
    Sentences = std::vector<SentenceInfo>();     // 104
    Words = {};                                  // 106
    WordIds = std::vector<int32_t>();
    Finished = std::vector<FinishedSentence>();
    ParagraphStarts = std::vector<ParagraphStart>();
    tokensStored_ = 0;
    Summary.clear();  // 108
    CurrentParagraph = 0;
    TotalRealWordsInSummary = 0;
    SourceLength = static_cast<int32_t>(Source.size());  // 112
    CrLf = false;                  // found by the tokenizer: every CR LF pair is white space
    Parse(MostSentences(Source));  // 114
    if (!keepTokens_) FinishSentences();
    SortWordsByOccurance();  // 118
    ScoreSentences();        // 120
    PrepareSelection();
    Select(Percentage);  // 116, 122 .. 130
    if (!keepTokens_) ReleaseModel();
    AssembleSummary();  // 132 .. 156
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
}

int32_t Summarizer::WordBudget(int32_t words, double percentage) {
    return ToInt32(words * percentage);
}

void Summarizer::Parse(std::size_t mostSentences) {
    Trap trap(reporter_, "in Quorvane.Summarizer.Parse ");
    const std::size_t length = Source.size();
    std::size_t p = 0;                               // 100
    while (p < length && IsWhiteSpace(Source[p])) {  // 102 .. 106
        if (Source[p] == u'\n' && p > 0 && Source[p - 1] == u'\r') CrLf = true;
        ++p;
    }
    trap.step(108, [&] { ReserveForTokens(mostSentences); });
    int64_t j = 1;               // 108
    int32_t k = 1;               // 110
    bool newSentenceDue = true;  // 112
    SentenceEnds ends(rules_);
    // The token before, for the sentence-end rules: a copy, as WordSequence
    // is not kept when the model is released.
    WordInstance previousToken;
    bool hasPrevious = false;

    while (true) {
        WordInstance w;
        int32_t Info = 0;
        bool EndsParagraph = false;
        bool delivered = false;
        trap.step(114, [&] { delivered = ParseWord(p, w, Info, EndsParagraph); });
        if (!delivered) break;  // 116

        if (newSentenceDue) {                              // 118
            SentenceInfo sentence;                         // 120
            sentence.Paragraph = CurrentParagraph;         // 124
            sentence.FirstWord = static_cast<int32_t>(j);  // 126
            sentence.SequenceIndex = k;                    // 128
            trap.step(130, [&] { Sentences.push_back(sentence); });
            newSentenceDue = false;  // 132
        }
        if (EndsParagraph) ++CurrentParagraph;  // 134, 136

        const bool closes =
            ends.Closes(w, hasPrevious ? &previousToken : nullptr, EndsParagraph, Source, p);
        previousToken = w;
        hasPrevious = true;
        trap.step(140, [&] { StoreToken(w); });
        if (Info != 0) {  // 138
            // 142, 144: the occurrence is counted; where it is can be found
            // from the tokens.
            ++Words.Item(Info).OccurrenceCount;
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
        Sentences.back().LastWord = static_cast<int32_t>(j - 1);
    }
}

// One reservation each instead of growth by doubling, which copies a table
// and touches up to half as much memory again. Reserved pages that stay
// unused cost address space only.
void Summarizer::ReserveForTokens(std::size_t sentences) {
    const std::size_t length = Source.size();
    if (keepTokens_) {
        // Only a text of mostly one-character tokens has more.
        WordSequence.reserve(length / 2 + 16);
    } else {
        // Two words are always apart by at least one code unit.
        WordIds.reserve((length + 1) / 2);
        Finished.reserve(sentences);
        return;
    }
    Sentences.reserve(sentences);
}

void Summarizer::StoreToken(const WordInstance& w) {
    if (keepTokens_) {
        WordSequence.push_back(w);
        return;
    }
    if (w.Def != 0) WordIds.push_back(w.Def);
    // A token that opens a sentence finishes the one before: only the open
    // sentence stays in Sentences.
    ++tokensStored_;
    if (Sentences.empty() || Sentences.back().FirstWord != tokensStored_) return;
    if (Sentences.size() > 1) {
        Finished.back().Words = Sentences.front().TotalRealWords;
        Sentences.erase(Sentences.begin());
    }
    const int32_t paragraph = Sentences.back().Paragraph;
    if (ParagraphStarts.empty() || ParagraphStarts.back().Paragraph != paragraph)
        ParagraphStarts.push_back({static_cast<int32_t>(Finished.size()), paragraph});
    Finished.push_back({static_cast<int32_t>(w.Start), 0, 0});
}

// The open sentence at the end of the text joins the finished ones.
void Summarizer::FinishSentences() {
    if (!Sentences.empty() && !Finished.empty())
        Finished.back().Words = Sentences.back().TotalRealWords;
    Sentences = std::vector<SentenceInfo>();
}

// Where finished sentence `index` ends: its last token is followed by nothing
// but white space up to the next sentence's first token or the text's end.
TextRange Summarizer::FinishedRange(std::size_t index) const {
    const int32_t begin = Finished[index].Begin;
    std::size_t end = index + 1 < Finished.size()
                          ? static_cast<std::size_t>(Finished[index + 1].Begin)
                          : Source.size();
    while (end > static_cast<std::size_t>(begin) && IsWhiteSpace(Source[end - 1])) --end;
    return {begin, static_cast<int32_t>(end)};
}

// Calls visit with the word of every token of the sentence, 0 for a token
// that is not a word.
template <typename Visit>
void Summarizer::VisitWords(const SentenceInfo& sentence, Visit visit) const {
    const int32_t last =
        std::min<int32_t>(sentence.LastWord, static_cast<int32_t>(WordSequence.size()));
    for (int32_t j = sentence.FirstWord; j <= last; ++j)
        visit(WordSequence[static_cast<std::size_t>(j - 1)].Def);
}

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
            VisitWords(sentence, [&](int32_t def) {
                sentence.TotalScoringWords += inBand[static_cast<std::size_t>(def)];
            });
        }
    });
}

void Summarizer::ScoreSentences() {
    Trap trap(reporter_, "in Quorvane.Summarizer.ScoreSentences ");
    // The distinct scores, highest first. New scores are sorted and merged in
    // whenever as many have come as the list held, so that it stays about as
    // long as the number of levels, not of sentences.
    std::vector<Cents> levels;
    std::size_t merged = 0;  // levels[0, merged) is sorted and distinct
    const auto thinOut = [&] {
        const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(merged);
        std::sort(middle, levels.end(), std::greater<>{});
        std::inplace_merge(levels.begin(), middle, levels.end(), std::greater<>{});
        levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
        merged = levels.size();
    };
    trap.step(100, [&] {
        // What a token of each word adds to its sentence's sum; 0 for ignored
        // words and for tokens that are not words.
        std::vector<int32_t> addend(static_cast<std::size_t>(Words.Count()) + 1, 0);
        for (int32_t position = 1; position <= Words.Count(); ++position) {
            const WordInfo& word = Words.Item(position);
            addend[static_cast<std::size_t>(position)] = word.ShouldIgnore ? 0 : word.Occurrences();
        }
        // The sentence's score from the sum of its words' addends.
        const auto scoreOf = [&](double sum, int32_t scoringWords, int32_t paragraph) {
            Cents cents = 0;
            if (scoringWords > 0) {
                double score = ScoreArithmetic::Reduce15(sum / scoringWords);
                const int weight = ParagraphWeight(paragraph, CurrentParagraph);
                if (weight != 1) score = ScoreArithmetic::Reduce15(score * weight);
                cents = ScoreArithmetic::CentsOf(score);
            }
            levels.push_back(cents);
            if (levels.size() >= std::max<std::size_t>(4096, 2 * merged)) thinOut();
            return ScoreArithmetic::CentsValue(cents);
        };
        const auto add = [&](double& sum, int32_t def) {
            sum += addend[static_cast<std::size_t>(def)];
            if (sum >= 1e15) sum = ScoreArithmetic::Reduce15(sum);
        };
        for (SentenceInfo& sentence : Sentences) {
            double sum = 0;
            VisitWords(sentence, [&](int32_t def) { add(sum, def); });
            sentence.Score = scoreOf(sum, sentence.TotalScoringWords, sentence.Paragraph);
        }
        // Without the tokens: the word tokens of each finished sentence in
        // turn, and the band counted on the way.
        std::vector<uint8_t> inBand(Finished.empty() ? 0 : addend.size(), 0);
        for (std::size_t position = 1; position < inBand.size(); ++position)
            inBand[position] = Words.Item(static_cast<int32_t>(position)).IsInScoreRange;
        std::size_t nextWord = 0;
        std::size_t paragraph = 0;
        for (std::size_t index = 0; index < Finished.size(); ++index) {
            FinishedSentence& sentence = Finished[index];
            while (paragraph + 1 < ParagraphStarts.size() &&
                   static_cast<std::size_t>(ParagraphStarts[paragraph + 1].First) <= index)
                ++paragraph;
            double sum = 0;
            int32_t scoringWords = 0;
            const std::size_t end =
                std::min(WordIds.size(), nextWord + static_cast<std::size_t>(sentence.Words));
            for (; nextWord < end; ++nextWord) {
                add(sum, WordIds[nextWord]);
                scoringWords += inBand[static_cast<std::size_t>(WordIds[nextWord])];
            }
            sentence.Score = scoreOf(sum, scoringWords, ParagraphStarts[paragraph].Paragraph);
        }
    });
    trap.step(102, [&] {
        thinOut();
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
        for (const FinishedSentence& sentence : Finished) {
            const std::size_t level = levelOf(sentence);
            WordsAtOrAbove[level] += sentence.Words;
            ++SentencesAtOrAbove[level];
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
        if (!keepTokens_) {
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
        Kept.reserve(count);
        KeptParagraphs.reserve(count);
        for (int32_t index : indices) {
            const SentenceInfo& sentence = Sentences[static_cast<std::size_t>(index)];
            if (sentence.LastWord < sentence.FirstWord) continue;
            const WordInstance& first =
                WordSequence[static_cast<std::size_t>(sentence.FirstWord - 1)];
            const WordInstance& last =
                WordSequence[static_cast<std::size_t>(sentence.LastWord - 1)];
            Kept.push_back({static_cast<int32_t>(first.Start),
                            static_cast<int32_t>(last.Start + last.Length)});
            KeptParagraphs.push_back(sentence.Paragraph);
        }
    });
}

// Without the tokens there is no ranking of the sentences to take the top of:
// one pass in text order over the finished sentences.
void Summarizer::KeepFinished(double threshold, std::size_t count) {
    Kept.reserve(count);
    KeptParagraphs.reserve(count);
    std::size_t paragraph = 0;
    for (std::size_t index = 0; index < Finished.size(); ++index) {
        if (Finished[index].Score < threshold) continue;
        while (paragraph + 1 < ParagraphStarts.size() &&
               static_cast<std::size_t>(ParagraphStarts[paragraph + 1].First) <= index)
            ++paragraph;
        Kept.push_back(FinishedRange(index));
        KeptParagraphs.push_back(ParagraphStarts[paragraph].Paragraph);
    }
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
    int32_t lastParagraph = 0;                                // 122
    for (std::size_t kept = 0; kept < Kept.size(); ++kept) {  // 132 .. 136
        const int32_t paragraph = KeptParagraphs[kept];
        trap.step(144, [&] {
            if (!Summary.empty()) Summary += SentenceSeparator;
        });
        if (paragraph != lastParagraph) {  // 146
            lastParagraph = paragraph;     // 148
            if (!Summary.empty())
                trap.step(152, [&] {
                    Summary += lineBreak;
                    Summary += lineBreak;
                });
        }
        const TextRange range = Kept[kept];
        trap.step(154, [&] {
            AppendJoined(Summary, std::u16string_view(Source).substr(
                                      static_cast<std::size_t>(range.Begin),
                                      static_cast<std::size_t>(range.End - range.Begin)));
        });
    }
    return Summary;
}

std::vector<std::u16string> Summarizer::keyWords(std::size_t count) const {
    std::vector<std::u16string> words;
    for (std::size_t rank = 0; rank < std::min(count, RankedWords.size()); ++rank)
        words.push_back(Words.Item(RankedWords[rank]).Token);
    return words;
}

std::u16string Summarizer::SentenceText(const SentenceInfo& sentence) const {
    std::u16string out;
    const auto last =
        std::min<std::size_t>(static_cast<std::size_t>(sentence.LastWord), WordSequence.size());
    for (std::size_t i = static_cast<std::size_t>(sentence.FirstWord); i <= last; ++i) {
        const WordInstance& token = WordSequence[i - 1];
        out += token.Token(Source);
        if (token.FollowedByWhitespace && i < last) out += u' ';
    }
    return out;
}

}  // namespace lintavo
