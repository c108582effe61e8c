#include "engine/SentenceEnds.h"
#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"
#include "engine/Unicode.h"

#include <string>
#include <vector>

namespace lintavo {

namespace {

using namespace StringProcessing;

std::u16string LowerCase(std::u16string_view token) {
    std::u16string key(token);
    for (char16_t& c : key) c = ToLower(c);
    return key;
}

}  // namespace

// A word seen before is found in the table; a new one is added to it.
inline int32_t Summarizer::LookUpWord(std::u16string_view token) {
    if (const int32_t position = Words.PositionOf(token); position != 0) return position;
    return AddWord(token);
}

// A word with letters beyond ASCII is filed under its case folding.
int32_t Summarizer::LookUpFolded(std::u16string_view token) {
    Unicode::FoldCase(token, folded_);
    if (const int32_t position = Words.PositionOf(folded_); position != 0) return position;
    return AddWord(folded_);
}

int32_t Summarizer::AddWord(std::u16string_view token) {
    WordInfo word;
    word.IsRealWord = true;
    word.Token = LowerCase(token);
    // Short words and stop words are counted but never ranked or scored.
    // Under the natural rules the text's language decides again once it is
    // known.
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
            if (at < end && units[at] >= 0x80 && rules_ == SentenceRules::Natural) {
                at = ReadBeyondAscii(text, start, end, word);
            } else {
                word = LookUpWord(text.substr(start, at - start));
            }
        } else if (IsDigit(c)) {
            while (at < end && IsDigit(units[at])) ++at;
            if (at < end && units[at] >= 0x80 && rules_ == SentenceRules::Natural)
                at = Unicode::DigitsEnd(units, at, end);
        } else if (c >= 0x80 && rules_ == SentenceRules::Natural) {
            at = ReadBeyondAscii(text, start, end, word);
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

// The natural rules' token at `start`, which holds a code unit beyond ASCII:
// a word of Unicode letters and their marks (word is set), a word of a run
// written without spaces, a run of decimal digits, or one code unit of
// anything else. Returns where the token ends.
std::size_t Summarizer::ReadBeyondAscii(std::u16string_view text, std::size_t start,
                                        std::size_t end, int32_t& word) {
    const char16_t* const units = text.data();
    if (start >= cutBegin_ && start < cutEnd_) {
        // The next word of a run already cut. Those scripts have no letter
        // case: the word is its own key.
        const std::size_t wordEnd = cutBegin_ + cutEnds_[nextCut_++];
        word = LookUpWord(text.substr(start, wordEnd - start));
        if (wordEnd == cutEnd_) cutEnd_ = 0;
        return wordEnd;
    }
    const Unicode::Kind kind = Unicode::KindOf(Unicode::At(units, start, end).value);
    switch (kind) {
        case Unicode::Kind::Letter: {
            const std::size_t wordEnd = Unicode::WordEnd(units, start, end, kind);
            word = LookUpFolded(text.substr(start, wordEnd - start));
            return wordEnd;
        }
        case Unicode::Kind::Spaceless: {
            const std::size_t runEnd = Unicode::WordEnd(units, start, end, kind);
            breaker_.Cut(text.substr(start, runEnd - start), cutEnds_);
            cutBegin_ = start;
            cutEnd_ = runEnd;
            nextCut_ = 0;
            return ReadBeyondAscii(text, start, end, word);
        }
        case Unicode::Kind::Digit:
            return Unicode::DigitsEnd(units, start, end);
        default:
            return start + 1;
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
    ends.StartLine(text, p);
    cutEnd_ = 0;
    bool read = true;
    // Counted apart from the word table while reading: a small array stays
    // in the cache, the table's records do not.
    counted_.assign(static_cast<std::size_t>(Words.Count()) + 1, 0);
    // The token before, for the sentence-end rules: a copy, as WordSequence
    // is not kept when the model is released.
    ParsedToken previousToken;
    bool hasPrevious = false;

    while (true) {
        if (j % 16384 == 1 && stopped()) break;  // from the first token on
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

namespace SummarizerInternals {

namespace {

// The marks beyond ASCII that may end a sentence under the natural rules, and
// ";" (after a Greek word): written as compares the compiler vectorizes.
constexpr int WideMarks(char16_t c) {
    return (c == u'\u3002') + (c == u'\uFF01') + (c == u'\uFF1F') + (c == u'\uFF61') +
           (c == u'\u037E') + (c == u'\u061F') + ((c | 1) == u'\u0965') + (c == u'\u203C') +
           (static_cast<char16_t>(c - u'\u2047') < 3) + (c == u';');
}

constexpr bool CountsEveryMark() {
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if ((WideMarks(static_cast<char16_t>(c)) != 0) != SentenceEnds::IsMark(static_cast<char16_t>(c)))
            return false;
    }
    return WideMarks(u';') == 1;
}
static_assert(CountsEveryMark(), "WideMarks and SentenceEnds::IsMark differ");

}  // namespace

std::size_t MostSentences(std::u16string_view text) {
    // Blocks of a fixed length with 16-bit counters: a loop the compiler
    // vectorizes even at -O2. The marks beyond ASCII are looked for only in
    // a block that has a code unit as high as the lowest of them.
    constexpr std::size_t Block = 64;
    const char16_t* const units = text.data();
    std::size_t marks = 0;
    std::size_t lineFeeds = 0;
    std::size_t at = 0;
    for (; at + Block <= text.size(); at += Block) {
        uint16_t blockMarks = 0;
        uint16_t blockLineFeeds = 0;
        char16_t high = 0;
        for (std::size_t i = at; i < at + Block; ++i) {
            const char16_t c = units[i];
            blockMarks += (c == u'.') + (c == u'?') + (c == u'!');
            blockLineFeeds += c == u'\n';
            high |= c;
        }
        if (high >= u'\u037E') {
            for (std::size_t i = at; i < at + Block; ++i)
                blockMarks += static_cast<uint16_t>(WideMarks(units[i]));
        }
        marks += blockMarks;
        lineFeeds += blockLineFeeds;
    }
    for (; at < text.size(); ++at) {
        marks += IsSentenceEnd(units[at]) || WideMarks(units[at]) != 0;
        lineFeeds += units[at] == u'\n';
    }
    return marks + lineFeeds / 2 + 1;
}

}  // namespace SummarizerInternals

}  // namespace lintavo
