#pragma once

#include <cstdint>

namespace lintavo {

// How long a summary may be: a share of the text's words (a percent, as the
// window's slider gives it), or at most a number of words or of sentences.
struct SummaryLength {
    enum class Unit { Percent, Words, Sentences };

    // A slider value is a length: every caller that knows only the share
    // passes its percent.
    SummaryLength(int percent = 75) : count(percent) {}  // NOLINT(google-explicit-constructor)
    static SummaryLength Words(int32_t words) { return {Unit::Words, words}; }
    static SummaryLength Sentences(int32_t sentences) { return {Unit::Sentences, sentences}; }

    // The Percentage that Summarize takes: the share, or the whole text when
    // a count of words or sentences bounds the summary instead.
    double Share() const { return unit == Unit::Percent ? static_cast<double>(count) / 100 : 1.0; }

    friend bool operator==(const SummaryLength&, const SummaryLength&) = default;

    Unit unit = Unit::Percent;
    int32_t count = 75;

  private:
    SummaryLength(Unit u, int32_t c) : unit(u), count(c) {}
};

}  // namespace lintavo
