#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// One token of the text. Its characters are not copied: the token is the
// stretch Start .. Start + Length of the text it was read from. The record is
// kept to 12 bytes because a large text has tens of millions of them.
struct WordInstance {
    int32_t Def = 0;  // position of the token's word in Words (from 1); 0 for other tokens
    uint32_t Start : 31 = 0;
    uint32_t IsSentenceEnd : 1 = 0;
    uint32_t Length : 31 = 0;
    uint32_t FollowedByWhitespace : 1 = 0;

    std::u16string_view Token(std::u16string_view text) const { return text.substr(Start, Length); }
};
static_assert(sizeof(WordInstance) == 12);

// A token as the tokenizer hands it on, before it is packed into a
// WordInstance: plain fields, which are cheap to write and read back at once.
struct ParsedToken {
    int32_t Def = 0;
    uint32_t Start = 0;
    uint32_t Length = 0;
    bool IsSentenceEnd = false;
    bool FollowedByWhitespace = false;

    std::u16string_view Token(std::u16string_view text) const { return text.substr(Start, Length); }
    WordInstance Record() const {
        WordInstance record;
        record.Def = Def;
        record.Start = Start;
        record.IsSentenceEnd = IsSentenceEnd;
        record.Length = Length;
        record.FollowedByWhitespace = FollowedByWhitespace;
        return record;
    }
};

// One distinct word, filed in Words under its lower-case form. Where its
// occurrences are is not kept with it: a large text has as many occurrences as
// words, and only their number is needed to rank and score. The lists are
// worked out on demand from the token records (Summarizer::WordSequenceOccurances
// and Summarizer::SentenceOccurances).
struct WordInfo {
    std::u16string Token;
    int32_t OccurrenceCount = 0;
    bool ShouldIgnore = false;
    bool IsRealWord = false;
    bool IsInScoreRange = false;

    int32_t Occurrences() const { return OccurrenceCount; }
};

// One sentence: the token positions FirstWord .. LastWord (from 1) of its
// summarizer's WordSequence. Kept to 32 bytes: a text of one-word sentences
// has a record for every few characters. The text of a sentence is
// Summarizer::SentenceText.
struct SentenceInfo {
    double Score = 0;
    int32_t Paragraph = 0;
    int32_t FirstWord = 0;
    int32_t LastWord = 0;
    int32_t TotalRealWords = 0;
    int32_t SequenceIndex = 0;
    int32_t TotalScoringWords = 0;
};
static_assert(sizeof(SentenceInfo) == 32);

}  // namespace lintavo
