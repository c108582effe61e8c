#pragma once

// What the stages of the summarizer share and nobody else needs.

#include "engine/ErrorReporter.h"
#include "engine/Summarizer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>

namespace lintavo {

namespace SummarizerInternals {

// Nearest integer, halves to the even neighbour (the default rounding mode).
inline int32_t ToInt32(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<int32_t>::min() &&
          rounded <= std::numeric_limits<int32_t>::max())) {
        throw ComponentError("Overflow");
    }
    return static_cast<int32_t>(rounded);
}

// The most sentences the text can have, near enough: each but the last ends
// with a sentence-end mark or at a paragraph break, and a paragraph break
// takes two line feeds. The natural rules' marks beyond ASCII count, and so
// does ";" near letters beyond ASCII (it ends a sentence after a Greek word).
// A single line break that ends a sentence (a list item, a heading) does not:
// counting every line feed would take a text of short lines for one of short
// sentences, which is not shared out among threads. One quick pass, for the
// reservations before parsing; more sentences only make a table grow.
std::size_t MostSentences(std::u16string_view text);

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

}  // namespace SummarizerInternals

// Calls visit with the word of every token of the sentence, 0 for a token
// that is not a word.
template <typename Visit>
void Summarizer::VisitWords(const SentenceInfo& sentence, Visit visit) const {
    const int32_t last =
        std::min<int32_t>(sentence.LastWord, static_cast<int32_t>(WordSequence.size()));
    for (int32_t j = sentence.FirstWord; j <= last; ++j)
        visit(WordSequence[static_cast<std::size_t>(j - 1)].Def);
}

}  // namespace lintavo
