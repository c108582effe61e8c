#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace lintavo {

// What the centrality ranking reads of a text: its sentences as runs of word
// numbers, and a little of their place and form.
struct CentralityText {
    // The word of every word token in text order, numbered from 1; sentence i
    // holds words[starts[i] .. starts[i + 1]).
    std::span<const int32_t> words;
    std::span<const int32_t> starts;
    // The paragraph of each sentence, counted from 0, ascending.
    std::span<const int32_t> paragraphs;
    // Whether each sentence ends without a sentence-end mark (a title, a
    // heading or a list item without a period).
    std::span<const uint8_t> unclosed;
    // The lower-case form of each word number; [0] is not used.
    std::span<const std::u16string_view> wordForms;
    // The Snowball algorithm for the text's language ("english"); none for a
    // language without one, whose words are then taken as they are.
    const char* stemmer = "english";
};

struct CentralityRanking {
    // One score per sentence; the higher, the earlier it is taken. Every
    // score is finite; a sentence that is no candidate for a summary (a
    // title or heading in a text of sentences) scores -1, every other at
    // least 0.
    std::vector<double> scores;
    // Word numbers, the most central first: one per stem, its most frequent
    // form.
    std::vector<int32_t> keyWords;
};

// Ranks sentences by their centrality in the text, in time linear in its
// length. A sentence is a vector of its stems weighted by their inverse
// sentence frequency in this text, and its centrality is the sum of its
// cosine similarities to every other sentence. That sum is the product of the
// sentence's unit vector with the sum of all unit vectors, so it costs one
// pass over the words instead of a pass over every pair of sentences.
// The similarity graph is thus complete but never built: nothing in the
// ranking is quadratic in the number of sentences.
CentralityRanking RankSentencesByCentrality(const CentralityText& text);

}  // namespace lintavo
