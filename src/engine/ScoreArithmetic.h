#pragma once

#include <string>

namespace lintavo::ScoreArithmetic {

// A score rounded to two decimals, held as its number of hundredths. Scores are
// never negative; 128 bits hold the largest score a 32-bit text can produce.
using Cents = unsigned __int128;

// x reduced to 15 significant decimal digits, as the scoring arithmetic does
// after every step.
double Reduce15(double x);

// The hundredths of a non-negative value: its 15-digit decimal form rounded to
// two decimals, halves away from zero.
Cents CentsOf(double value);

// The hundredths of a sentence's score: CentsOf(Reduce15(Reduce15(sum /
// words) * weight)), the product taken only for a weight other than 1. Most
// scores are found from the plain quotient, without the decimal reductions.
Cents ScoreCents(double sum, int words, int weight);

// "0.00" form of a rounded score, and its numeric value.
std::string CentsText(Cents cents);
double CentsValue(Cents cents);

}  // namespace lintavo::ScoreArithmetic
