#include "engine/ScoreArithmetic.h"

#include <gtest/gtest.h>

namespace lintavo::ScoreArithmetic {
namespace {

// The score of a frequency sum over a number of band words in a paragraph of
// the given weight, as the scorer computes it.
std::string Score(double sum, int bandWords, int weight) {
    double value = Reduce15(sum / bandWords);
    if (weight != 1) value = Reduce15(value * weight);
    return CentsText(CentsOf(value));
}

TEST(ScoreArithmetic, RoundsTheFifteenDigitValueHalfAwayFromZero) {
    EXPECT_EQ(Score(201, 200, 1), "1.01");  // 1.00499999... as a double, 1.005 in 15 digits
    EXPECT_EQ(Score(29, 24, 3), "3.62");    // 3.625 only without the reductions
    EXPECT_EQ(Score(9, 8, 1), "1.13");
    EXPECT_EQ(Score(1, 3, 1), "0.33");
    EXPECT_EQ(Score(2, 3, 1), "0.67");
    EXPECT_EQ(Score(20, 3, 4), "26.67");
    EXPECT_EQ(Score(1, 200, 1), "0.01");  // 0.005
    EXPECT_EQ(Score(1, 201, 1), "0.00");
    EXPECT_EQ(Score(0, 5, 4), "0.00");
    EXPECT_EQ(Score(123456789, 1, 4), "493827156.00");
}

// The quick way to a score's hundredths must give what the reductions give,
// above all next to the halves where they decide the rounding.
TEST(ScoreArithmetic, QuickHundredthsAreTheReducedOnes) {
    const auto reduced = [](double sum, int words, int weight) {
        double value = Reduce15(sum / words);
        if (weight != 1) value = Reduce15(value * weight);
        return CentsOf(value);
    };
    for (int weight = 1; weight <= 4; ++weight) {
        for (int words = 1; words <= 120; ++words) {
            for (int sum = 0; sum <= 3000; ++sum) {
                ASSERT_TRUE(ScoreCents(sum, words, weight) == reduced(sum, words, weight))
                    << sum << " / " << words << " * " << weight;
            }
        }
    }
    // Large sums, and sums whose quotients land on and just beside halves.
    for (int weight = 1; weight <= 4; ++weight) {
        for (double sum : {1e7 + 1, 123456789.0, 987654321987.0, 4e12 + 7, 1e15 - 1, 3e15}) {
            for (int words : {1, 3, 7, 200, 999, 65536}) {
                ASSERT_TRUE(ScoreCents(sum, words, weight) == reduced(sum, words, weight))
                    << sum << " / " << words << " * " << weight;
            }
        }
        for (int half = 1; half < 20000; half += 2) {  // half-hundredths: 0.005, 0.015, ...
            for (double nudge : {-1e-9, -1e-13, 0.0, 1e-13, 1e-9}) {
                const double sum = (half / 200.0 + nudge) * 8;
                ASSERT_TRUE(ScoreCents(sum, 8, weight) == reduced(sum, 8, weight)) << sum;
            }
        }
    }
    EXPECT_TRUE(ScoreCents(29, 24, 3) == 362);  // 3.625 only without the reductions
    EXPECT_TRUE(ScoreCents(201, 200, 1) == 101);
}

TEST(ScoreArithmetic, WritesAndReadsHundredths) {
    EXPECT_EQ(CentsText(0), "0.00");
    EXPECT_EQ(CentsText(7), "0.07");
    EXPECT_EQ(CentsText(1250), "12.50");
    EXPECT_EQ(CentsValue(113), 1.13);
    EXPECT_EQ(CentsValue(1), 0.01);
    const Cents huge = static_cast<Cents>(1) << 70;
    EXPECT_EQ(CentsText(huge), "11805916207174113034.24");
    EXPECT_EQ(CentsValue(huge), 11805916207174113034.24);
}

TEST(ScoreArithmetic, ReducesToFifteenSignificantDigits) {
    EXPECT_EQ(Reduce15(1.0 / 3), 0.333333333333333);
    EXPECT_EQ(Reduce15(2.0 / 3), 0.666666666666667);
    EXPECT_EQ(Reduce15(12345678901234567.0), 12345678901234600.0);
    EXPECT_EQ(Reduce15(42.0), 42.0);
}

}  // namespace
}  // namespace lintavo::ScoreArithmetic
