#include "engine/Summarizer.h"

#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace lintavo {
namespace {

using testing::RecordingReporter;

struct LengthCase {
    const char* name;
    const char16_t* text;
    SummaryLength length;
    const char16_t* summary;
    int32_t kept;  // words
};

// Three sentences of three score levels: the first scores highest, then the
// last, then "Cherry.".
constexpr char16_t Fruit[] = u"Apple apple berry. Cherry. Berry berry berry apple.";
// All of it, as the summary puts it together.
constexpr char16_t WholeFruit[] = u"Apple apple berry.  Cherry.  Berry berry berry apple.";

// The top sentence is long, a lower one short: only the later sentence would
// fit two words, and the lowest level that fits is none.
constexpr char16_t LongFirst[] = u"Berry berry berry apple apple. Cherry.";

TEST(Length, WordsAndSentencesSelectTheLowestLevelThatFits) {
    const LengthCase cases[] = {
        {"more sentences than the text has", Fruit, SummaryLength::Sentences(5), WholeFruit, 8},
        {"exactly as many sentences", Fruit, SummaryLength::Sentences(3), WholeFruit, 8},
        {"fewer sentences", Fruit, SummaryLength::Sentences(2),
         u"Apple apple berry.  Berry berry berry apple.", 7},
        {"one sentence", Fruit, SummaryLength::Sentences(1), u"Apple apple berry.", 3},
        {"more words than the text has", Fruit, SummaryLength::Words(100), WholeFruit, 8},
        {"exactly as many words", Fruit, SummaryLength::Words(8), WholeFruit, 8},
        {"fewer words", Fruit, SummaryLength::Words(7),
         u"Apple apple berry.  Berry berry berry apple.", 7},
        {"words between levels", Fruit, SummaryLength::Words(6), u"Apple apple berry.", 3},
        {"only a later sentence fits", LongFirst, SummaryLength::Words(2), u"", 0},
        {"the top sentence fits", LongFirst, SummaryLength::Words(5),
         u"Berry berry berry apple apple.", 5},
        {"one sentence of a long first", LongFirst, SummaryLength::Sentences(1),
         u"Berry berry berry apple apple.", 5},
    };
    for (const LengthCase& c : cases) {
        for (const SentenceRules rules : {SentenceRules::Natural, SentenceRules::Classic}) {
            RecordingReporter reporter;
            Summarizer summarizer(reporter, rules);
            summarizer.SetLength(c.length);
            summarizer.Summarize(std::u16string(c.text), c.length.Share());
            EXPECT_EQ(summarizer.Summary, std::u16string(c.summary)) << c.name;
            EXPECT_EQ(summarizer.TotalRealWordsInSummary, c.kept) << c.name;
            EXPECT_EQ(summarizer.budget(), c.length.count) << c.name;
            // The lean model a batch run uses selects alike.
            Summarizer lean(reporter, rules);
            lean.SetLength(c.length);
            lean.SummarizeAndRelease(std::u16string(c.text), c.length.Share());
            EXPECT_EQ(lean.Summary, std::u16string(c.summary)) << c.name << " (lean)";
            EXPECT_TRUE(reporter.reports.empty()) << c.name;
        }
    }
}

// A percent length is the share the Percentage gives, byte for byte.
TEST(Length, APercentIsTheShare) {
    for (const int percent : {1, 30, 75, 99}) {
        RecordingReporter reporter;
        Summarizer byShare(reporter);
        byShare.Summarize(std::u16string(Fruit), percent / 100.0);
        Summarizer byLength(reporter);
        byLength.SetLength(percent);
        byLength.Summarize(std::u16string(Fruit), SummaryLength(percent).Share());
        EXPECT_EQ(byLength.Summary, byShare.Summary) << percent;
        EXPECT_EQ(byLength.budget(), byShare.budget()) << percent;
    }
}

// Under the centrality ranking sentences are taken in rank order while the
// limit allows: at most N of them, or as many as there are candidates.
TEST(Length, CentralityTakesSentencesInRankOrderUpToTheCount) {
    const std::u16string text =
        u"Winter storms damaged the harbour walls. Engineers inspected the damaged harbour walls "
        u"on Monday. The council will repair the harbour walls before spring. A bakery on the "
        u"square sells bread. Repairs to harbour walls cost the council dearly.";
    RecordingReporter reporter;
    Summarizer all(reporter, SentenceRules::Natural, Ranking::Centrality);
    all.SetLength(SummaryLength::Sentences(100));
    all.Summarize(text, 1.0);
    const std::size_t candidates = all.keptSentences().size();
    ASSERT_GE(candidates, 3u);
    for (int32_t count = 1; count <= 4; ++count) {
        Summarizer some(reporter, SentenceRules::Natural, Ranking::Centrality);
        some.SetLength(SummaryLength::Sentences(count));
        some.Summarize(text, 1.0);
        EXPECT_EQ(some.keptSentences().size(), std::min<std::size_t>(count, candidates)) << count;
        Summarizer words(reporter, SentenceRules::Natural, Ranking::Centrality);
        words.SetLength(SummaryLength::Words(count * 5));
        words.Summarize(text, 1.0);
        EXPECT_LE(words.TotalRealWordsInSummary, count * 5) << count;
    }
    EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace lintavo
