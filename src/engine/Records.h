#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

class Summarizer;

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

// One distinct word, filed in Words under its lower-case form. Its occurrence
// lists are stretches of two flat arrays that the Summarizer owns: one array
// for all words instead of two growing vectors per word.
struct WordInfo {
    std::u16string Token;
    bool ShouldIgnore = false;
    std::span<const int32_t> WordSequenceOccurances;  // token positions, ascending
    std::span<const int32_t> SentenceOccurances;      // sentence numbers, one per occurrence
    bool IsRealWord = false;
    bool IsInScoreRange = false;

    int32_t Occurrences() const { return static_cast<int32_t>(WordSequenceOccurances.size()); }
};

// One sentence: the token positions FirstWord .. LastWord (from 1) of its parent.
struct SentenceInfo {
    const Summarizer* Parent = nullptr;
    int32_t Paragraph = 0;
    int32_t FirstWord = 0;
    int32_t LastWord = 0;
    int32_t TotalRealWords = 0;
    int32_t SequenceIndex = 0;
    double Score = 0;
    int32_t TotalScoringWords = 0;

    // The sentence rebuilt from its tokens: one space wherever white space
    // followed a token inside the sentence.
    std::u16string Assemble() const;
    void AssembleInto(std::u16string& out) const;
};

}  // namespace lintavo
