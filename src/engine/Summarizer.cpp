#include "engine/Summarizer.h"

#include "engine/ScoreArithmetic.h"
#include "engine/SentenceEnds.h"
#include "engine/StringProcessing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <latch>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <system_error>
#include <thread>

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

// Where the next run of white space that is not a single space begins in
// [at, end): the first tab, CR or LF, or the first space followed by white
// space; `end` when there is none. A run always begins with such a unit, so
// the runs that joining changes are found without stopping at every space.
inline const char16_t* NextIrregularRun(const char16_t* at, const char16_t* end) {
#if defined(__SSE2__)
    // Eight units at a time, with the unit after each of them.
    const __m128i space = _mm_set1_epi16(u' ');
    const auto whiteSpace = [&](__m128i units) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, space),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\t'))),
                            _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\r')),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\n'))));
    };
    for (; end - at > 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i spaces = _mm_cmpeq_epi16(units, space);
        const __m128i white = whiteSpace(units);
        const __m128i irregular =
            _mm_or_si128(_mm_andnot_si128(spaces, white), _mm_and_si128(spaces, whiteSpace(next)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(irregular));
        if (mask != 0) return at + std::countr_zero(mask) / 2;
    }
#endif
    for (; at != end; ++at) {
        if (*at == u' ' ? at + 1 != end && IsWhiteSpace(at[1]) : IsWhiteSpace(*at)) return at;
    }
    return end;
}

// The text of a stretch of tokens: every run of white space between them
// becomes one space. A token never holds white space, so this is the tokens
// joined as SentenceText joins them.
void AppendJoined(std::u16string& out, std::u16string_view text) {
    // Copied in pieces between the runs that change: most runs are a single
    // space already.
    const char16_t* const end = text.data() + text.size();
    const char16_t* piece = text.data();
    for (const char16_t* run = NextIrregularRun(piece, end); run != end;
         run = NextIrregularRun(piece, end)) {
        out.append(piece, run);
        out += u' ';
        piece = run;
        while (piece != end && IsWhiteSpace(*piece)) ++piece;
    }
    out.append(piece, end);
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

// Runs work(from, to, half) for the items [0, middle) here and, when middle
// is short of count, for [middle, count) on a thread of its own at the same
// time (here too when no thread can be had). What the other half throws is
// thrown here once both are done, so that a failure is reported as it would
// be from one pass.
template <typename Work>
void InHalves(std::size_t count, std::size_t middle, Work&& work) {
    if (middle >= count) {
        work(std::size_t{0}, count, 0);
        return;
    }
    std::exception_ptr failure;
    {
        std::jthread other;
        try {
            other = std::jthread([&] {
                try {
                    work(middle, count, 1);
                } catch (...) {
                    failure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
        }
        work(std::size_t{0}, middle, 0);
        if (!other.joinable()) work(middle, count, 1);
    }
    if (failure) std::rethrow_exception(failure);
}

// Tells threads waiting for it whether to go ahead, once. A decision never
// taken is a no, so that nobody waits for ever.
class GoAhead {
  public:
    // Returns the decision.
    bool Decide(bool go) {
        if (!decided_) {
            go_ = go;
            decided_ = true;
            latch_.count_down();
        }
        return go_;
    }
    bool Wait() {
        latch_.wait();
        return go_;
    }
    // Decides no when it goes, unless a decision was taken.
    struct NoUnlessDecided {
        GoAhead& goAhead;
        ~NoUnlessDecided() { goAhead.Decide(false); }
    };

  private:
    std::latch latch_{1};
    bool go_ = false;
    bool decided_ = false;
};

// Where to cut a text into `count` stretches that can be read apart: each
// stretch after the first begins with the first token after a paragraph
// break. The token before such a break ends its sentence under either rules,
// and the token after it is read the same way whatever came before, so every
// stretch starts in the state a fresh reading starts in. Fewer cuts when the
// text has fewer breaks.
std::vector<std::size_t> ParagraphCuts(std::u16string_view text, std::size_t count) {
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t p = std::max(cuts.back() + 1, text.size() / count * i);
        while (p < text.size()) {
            while (p < text.size() && !IsWhiteSpace(text[p])) ++p;
            // A run of white space that a token ends right before.
            const bool afterToken = p > 0 && p < text.size() && !IsWhiteSpace(text[p - 1]);
            int lineFeeds = 0;
            for (; p < text.size() && IsWhiteSpace(text[p]); ++p) lineFeeds += text[p] == u'\n';
            if (afterToken && lineFeeds >= 2 && p < text.size()) break;
        }
        if (p >= text.size()) break;
        cuts.push_back(p);
    }
    cuts.push_back(text.size());
    return cuts;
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
    FinishedEnds = std::vector<int32_t>();
    Summary.clear();  // 108
    TotalRealWordsInSummary = 0;
    SourceLength = static_cast<int32_t>(Source.size());  // 112
    if (keepTokens_ || !ParseInParallel())
        Parse(Source, 0, Source.size(), MostSentences(Source));  // 114
    if (!keepTokens_) FinishSentences();
    SortWordsByOccurance();  // 118
    ScoreSentences();        // 120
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

int32_t Summarizer::WordBudget(int32_t words, double percentage) {
    return ToInt32(words * percentage);
}

// A word seen before is found in the table; a new one is added to it.
inline int32_t Summarizer::LookUpWord(std::u16string_view token) {
    if (const int32_t position = Words.PositionOf(token); position != 0) return position;
    return AddWord(token);
}

int32_t Summarizer::AddWord(std::u16string_view token) {
    WordInfo word;
    word.IsRealWord = true;
    word.Token = LowerCase(token);
    // Short words and stop words are counted but never ranked or scored.
    word.ShouldIgnore = token.size() < 5 || ItemExists(StopWords, token);
    std::u16string key = word.Token;
    counted_.push_back(0);
    return Words.Add(std::move(word), std::move(key));
}

// Reads the token at Position (counted from 0 here) and the white space after
// it, up to `end`. Returns false when no token is left.
inline bool Summarizer::ParseWord(std::u16string_view text, std::size_t end, std::size_t& Position,
                                  ParsedToken& w, bool& EndsParagraph) {
    try {
        if (Position >= end) return false;
        const char16_t* const units = text.data();
        const std::size_t start = Position;
        std::size_t at = start + 1;
        const char16_t c = units[start];
        int32_t word = 0;
        bool mark = false;
        if (IsLetter(c)) {
            while (at < end && IsLetter(units[at])) ++at;
            word = LookUpWord(text.substr(start, at - start));
        } else if (IsDigit(c)) {
            while (at < end && IsDigit(units[at])) ++at;
        } else {
            mark = IsSentenceEnd(c);
        }
        const std::size_t tokenEnd = at;
        int lineFeeds = 0;
        if (at < end && units[at] == u' ' && (at + 1 == end || !IsWhiteSpace(units[at + 1]))) {
            ++at;  // the usual single space
        } else {
            for (; at < end && IsWhiteSpace(units[at]); ++at) {
                if (units[at] != u'\n') continue;
                ++lineFeeds;
                if (units[at - 1] == u'\r') CrLf = true;
            }
        }
        EndsParagraph = lineFeeds >= 2;
        w = ParsedToken{word, static_cast<uint32_t>(start), static_cast<uint32_t>(tokenEnd - start),
                        mark || EndsParagraph, at > tokenEnd};
        Position = at;
        return true;
    } catch (...) {
        throw ComponentError("Summarizer component failure");
    }
}

inline void Summarizer::StoreToken(const ParsedToken& w) {
    if (keepTokens_) {
        WordSequence.push_back(w.Record());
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

// Reads the tokens of text[begin, end): the whole text, or a stretch of it
// that begins a paragraph and ends where the next stretch begins, which holds
// at most mostSentences sentences. Returns false when a token could not be
// read, which ends the reading early.
bool Summarizer::Parse(std::u16string_view text, std::size_t begin, std::size_t end,
                       std::size_t mostSentences) {
    Trap trap(reporter_, "in Quorvane.Summarizer.Parse ");
    std::size_t p = begin;                      // 100
    while (p < end && IsWhiteSpace(text[p])) {  // 102 .. 106
        if (text[p] == u'\n' && p > 0 && text[p - 1] == u'\r') CrLf = true;
        ++p;
    }
    trap.step(108, [&] { ReserveForTokens(end - begin, mostSentences); });
    int64_t j = 1;               // 108
    int32_t k = 1;               // 110
    bool newSentenceDue = true;  // 112
    SentenceEnds ends(rules_);
    bool read = true;
    // Counted apart from the word table while reading: a small array stays
    // in the cache, the table's records do not.
    counted_.assign(static_cast<std::size_t>(Words.Count()) + 1, 0);
    // The token before, for the sentence-end rules: a copy, as WordSequence
    // is not kept when the model is released.
    ParsedToken previousToken;
    bool hasPrevious = false;

    while (true) {
        ParsedToken w;
        bool EndsParagraph = false;
        bool delivered = false;
        read = trap.step(114, [&] { delivered = ParseWord(text, end, p, w, EndsParagraph); });
        if (!delivered) break;  // 116
        const int32_t Info = w.Def;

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
            ends.Closes(w, hasPrevious ? &previousToken : nullptr, EndsParagraph, text, p);
        // Field by field: the token was just written so, and a copy in
        // wider pieces would wait for those writes to land.
        previousToken.Def = w.Def;
        previousToken.Start = w.Start;
        previousToken.Length = w.Length;
        previousToken.IsSentenceEnd = w.IsSentenceEnd;
        previousToken.FollowedByWhitespace = w.FollowedByWhitespace;
        hasPrevious = true;
        trap.step(140, [&] { StoreToken(w); });
        if (Info != 0) {  // 138
            // 142, 144: the occurrence is counted; where it is can be found
            // from the tokens.
            ++counted_[static_cast<std::size_t>(Info)];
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
    for (int32_t position = 1; position <= Words.Count(); ++position)
        Words.Item(position).OccurrenceCount += counted_[static_cast<std::size_t>(position)];
    counted_ = std::vector<int32_t>();
    return read;
}

// Reads the text on as many threads as the machine has cores, up to four:
// a part of its own for each stretch after the first, taken in afterwards.
// Returns false, having read nothing, when the text is too short to share out
// or a part could not be read; the caller then reads it on its own.
bool Summarizer::ParseInParallel() {
    const std::size_t threads = std::min(4u, std::thread::hardware_concurrency());
    if (Source.size() < parallelFrom_ || threads < 2) return false;
    const std::vector<std::size_t> cuts = ParagraphCuts(Source, threads);
    if (cuts.size() < 3) return false;
    const auto stretch = [&](std::size_t i) {
        return std::u16string_view(Source).substr(cuts[i], cuts[i + 1] - cuts[i]);
    };

    struct Part {
        RecordingReporter errors;
        std::unique_ptr<Summarizer> summarizer;
        bool read = false;
    };
    std::vector<Part> parts(cuts.size() - 2);
    // Each thread first counts the most sentences its stretch can hold. While
    // a part is taken in, its sentences are held twice: worth it for prose,
    // not for a text of sentences a few characters long, which is then read
    // on one thread after all.
    std::vector<std::size_t> most(cuts.size() - 1, 0);
    std::latch counted(static_cast<std::ptrdiff_t>(most.size()));
    GoAhead goAhead;
    bool firstRead = false;
    try {
        std::vector<std::jthread> workers;
        // Goes before the workers do, which may be waiting for the decision.
        const GoAhead::NoUnlessDecided undecided{goAhead};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i].summarizer = std::make_unique<Summarizer>(parts[i].errors, rules_);
            Summarizer* const part = parts[i].summarizer.get();
            part->keepTokens_ = false;
            workers.emplace_back([&, i, part] {
                most[i + 1] = MostSentences(stretch(i + 1));
                counted.count_down();
                if (!goAhead.Wait()) return;
                part->Parse(Source, cuts[i + 1], cuts[i + 2], most[i + 1]);
                part->FinishSentences();
                parts[i].read = true;
            });
        }
        most[0] = MostSentences(stretch(0));
        counted.arrive_and_wait();
        std::size_t mostSentences = 0;
        for (const std::size_t count : most) mostSentences += count;
        if (!goAhead.Decide(mostSentences <= Source.size() / 16)) return false;
        // Room for every word and sentence of the text: the parts' are added
        // to them, and growing the tables then would hold them twice.
        WordIds.reserve((Source.size() + 1) / 2);
        Finished.reserve(mostSentences);
        if (!Parse(Source, 0, cuts[1], most[0])) {
            // A token that could not be read ends the reading, as it does
            // when the text is read as one: the rest is left unread.
            return true;
        }
        firstRead = true;
    } catch (const std::exception&) {
        // No thread to spare, or no memory for a part.
    }
    const bool complete = firstRead && std::ranges::all_of(parts, [](const Part& part) {
                              return part.read && part.errors.reports.empty();
                          });
    if (!complete) {
        // Started afresh: the text is read again as one, reporting what fails.
        ClearParse();
        return false;
    }
    Trap trap(reporter_, "in Quorvane.Summarizer.Parse ");
    for (Part& part : parts) {
        if (!trap.step(114, [&] { Absorb(*part.summarizer); })) break;
    }
    return true;
}

// Appends a part that read the stretch after everything read so far. Its words
// keep their order of first appearance after the words already known, and its
// paragraphs are counted on from the last one here.
void Summarizer::Absorb(Summarizer& part) {
    FinishSentences();
    std::vector<int32_t> wordOf(static_cast<std::size_t>(part.Words.Count()) + 1, 0);
    for (int32_t position = 1; position <= part.Words.Count(); ++position) {
        const WordInfo& word = part.Words.Item(position);
        int32_t here = Words.PositionOf(word.Token);
        if (here == 0) {
            WordInfo added = word;
            added.OccurrenceCount = 0;
            here = Words.Add(std::move(added), word.Token);
        }
        Words.Item(here).OccurrenceCount += word.OccurrenceCount;
        wordOf[static_cast<std::size_t>(position)] = here;
    }
    for (const int32_t word : part.WordIds)
        WordIds.push_back(wordOf[static_cast<std::size_t>(word)]);
    part.WordIds = std::vector<int32_t>();

    const auto finishedBefore = static_cast<int32_t>(Finished.size());
    Finished.insert(Finished.end(), part.Finished.begin(), part.Finished.end());
    part.Finished = std::vector<FinishedSentence>();
    for (const ParagraphStart& start : part.ParagraphStarts)
        ParagraphStarts.push_back(
            {start.First + finishedBefore, start.Paragraph + CurrentParagraph});
    CurrentParagraph += part.CurrentParagraph;
    TotalRealWordsInSource += part.TotalRealWordsInSource;
    CrLf = CrLf || part.CrLf;
}

// One reservation each instead of growth by doubling, which copies a table
// and touches up to half as much memory again. Reserved pages that stay
// unused cost address space only.
void Summarizer::ReserveForTokens(std::size_t length, std::size_t sentences) {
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
    if (!FinishedEnds.empty()) return {begin, FinishedEnds[index]};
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
