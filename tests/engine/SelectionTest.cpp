#include "engine/Summarizer.h"
#include "textfile/TextFile.h"

#include "RecordingReporter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lintavo {
namespace {

using testing::RecordingReporter;

std::vector<std::u16string> SampleTexts() {
    std::vector<std::u16string> texts;
    const QDir samples(QStringLiteral(LINTAVO_SAMPLES_DIR));
    for (const QString& name : samples.entryList({QStringLiteral("*.txt")}, QDir::Files))
        texts.push_back(ReadWholeTextFile(samples.filePath(name)).Text);
    return texts;
}

// What a selection is made of, to compare two summarizers.
struct Outcome {
    int32_t budget;
    int32_t level;
    int32_t kept;
    std::vector<TextRange> ranges;
    std::u16string summary;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome OutcomeOf(const Summarizer& s) {
    return {s.budget(), s.chosenLevel(), s.TotalRealWordsInSummary, s.keptSentences(), s.Summary};
}

TEST(Selection, AnotherShareGivesWhatAFreshSummaryGives) {
    const std::vector<std::u16string> texts = SampleTexts();
    ASSERT_EQ(texts.size(), 5u);
    for (const SentenceRules rules : {SentenceRules::Natural, SentenceRules::Classic}) {
        for (const std::u16string& text : texts) {
            RecordingReporter reporter;
            Summarizer reused(reporter, rules);
            reused.Summarize(text, 0.5);
            for (int percent = 1; percent <= 99; ++percent) {
                const double share = percent / 100.0;
                reused.Select(share);
                reused.AssembleSummary();
                Summarizer fresh(reporter, rules);
                fresh.Summarize(text, share);
                ASSERT_EQ(OutcomeOf(reused), OutcomeOf(fresh)) << percent << " %";
            }
            EXPECT_TRUE(reporter.reports.empty());
        }
    }
}

TEST(Selection, KeptRangesAreTheKeptSentencesInTheSource) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    const std::u16string text = u"Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";
    s.Summarize(text, 0.85);
    ASSERT_EQ(s.keptSentences().size(), 2u);
    std::u16string joined;
    for (const TextRange& range : s.keptSentences()) {
        if (!joined.empty()) joined += u'|';
        joined += text.substr(range.Begin, range.End - range.Begin);
    }
    EXPECT_EQ(joined, u"Apple apple berry.|Apple  berry\r\nberry.");
    EXPECT_EQ(s.chosenLevel(), 1);  // levels 27.00, 9.00, 0.00
    EXPECT_EQ(s.budget(), 6);

    s.Select(0.3);  // nothing fits
    EXPECT_TRUE(s.keptSentences().empty());
    EXPECT_EQ(s.chosenLevel(), -1);
    EXPECT_EQ(s.TotalRealWordsInSummary, 0);
}

TEST(Selection, KeyWordsFollowTheRanking) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(u"Harbour walls and harbour storms. Storms break HARBOUR walls. Council meets.", 1);
    EXPECT_EQ(s.keyWords(2), (std::vector<std::u16string>{u"harbour", u"walls"}));
    EXPECT_EQ(s.keyWords(10), (std::vector<std::u16string>{u"harbour", u"walls", u"storms",
                                                           u"break", u"council", u"meets"}));
}

TEST(Selection, LineBreaksFollowTheSource) {
    struct {
        const char16_t* text;
        const char16_t* summary;
    } cases[] = {
        {u"Cats purr.\n\nDogs bark.", u"Cats purr.  \n\nDogs bark."},
        {u"Cats purr.\r\n\r\nDogs bark.", u"Cats purr.  \r\n\r\nDogs bark."},
        {u"Cats purr.\n\nDogs\r\nbark.", u"Cats purr.  \r\n\r\nDogs bark."},
        {u"Cats purr.\r\rDogs bark.", u"Cats purr.  Dogs bark."},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        Summarizer s(reporter);
        EXPECT_EQ(s.Summarize(c.text, 1.0), c.summary);
    }
}

}  // namespace
}  // namespace lintavo
