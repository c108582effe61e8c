/*
 * Compares the ways a Summarizer can select sentences. Summarize builds the whole model and
 * selects for a share. Select chooses again for another share, and AssembleSummary rebuilds the
 * summary text. SummarizeForSelection and SummarizeForSelectionAndReturnText keep a lean model
 * that leaves Summary, source and WordSequence empty yet must select exactly as the whole model
 * does. Outcome gathers the budget, chosen level, kept word count, kept ranges and summary text,
 * so one comparison covers a whole selection.
 */
#include "engine/Summarizer.h"
#include "textfile/TextFile.h"

#include "RecordingReporter.h"

#include <QDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace lintavo {
namespace {

using testing::RecordingReporter;

// Reads every .txt file in the samples directory; the first test requires exactly five of them.
std::vector<std::u16string> SampleTexts() {
    std::vector<std::u16string> texts;
    const QDir samples(QStringLiteral(LINTAVO_SAMPLES_DIR));
    for (const QString& name : samples.entryList({QStringLiteral("*.txt")}, QDir::Files))
        texts.push_back(ReadWholeTextFile(samples.filePath(name)).Text);
    return texts;
}

// What a selection is made of, to compare two summarizers.
struct Outcome {
    // The word budget the share gives.
    int32_t budget;
    // The chosen score level, which is -1 when nothing is chosen.
    int32_t level;
    // The number of words in the kept sentences.
    int32_t kept;
    std::vector<TextRange> ranges;
    std::u16string summary;
    // The defaulted comparison checks every member, ranges and text included.
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Every pairing of sentence rules and ranking.
std::vector<std::pair<SentenceRules, Ranking>> RulesAndRankings() {
    std::vector<std::pair<SentenceRules, Ranking>> pairs;
    for (const SentenceRules rules : {SentenceRules::Natural, SentenceRules::Classic}) {
        for (const Ranking ranking : {Ranking::Frequency, Ranking::Centrality})
            pairs.emplace_back(rules, ranking);
    }
    return pairs;
}

Outcome OutcomeOf(const Summarizer& s) {
    return {s.budget(), s.chosenLevel(), s.TotalRealWordsInSummary, s.keptSentences(), s.Summary};
}

TEST(Selection, AnotherShareGivesWhatAFreshSummaryGives) {
    const std::vector<std::u16string> texts = SampleTexts();
    ASSERT_EQ(texts.size(), 5u);
    for (const auto& [rules, ranking] : RulesAndRankings()) {
        for (const std::u16string& text : texts) {
            RecordingReporter reporter;
            Summarizer reused(reporter, rules, ranking);
            reused.Summarize(text, 0.5);
            for (int percent = 1; percent <= 99; ++percent) {
                const double share = percent / 100.0;
                // AssembleSummary follows Select so that the reused summary's text reflects the
                // new share before it is compared.
                reused.Select(share);
                reused.AssembleSummary();
                Summarizer fresh(reporter, rules, ranking);
                fresh.Summarize(text, share);
                ASSERT_EQ(OutcomeOf(reused), OutcomeOf(fresh)) << percent << " %";
            }
            EXPECT_TRUE(reporter.reports.empty());
        }
    }
}

// The model kept for selecting only, against the whole model: the same kept
// ranges and counts for every share, selected first or again. The small texts
// trim white space of every kind before a sentence that follows, leave the
// last sentence open, or end in white space, or hold lists and headings.
TEST(Selection, TheModelForSelectionSelectsAsTheWholeModel) {
    // The sample files plus small texts, including an empty one and one of only white space.
    std::vector<std::u16string> texts = SampleTexts();
    for (const char16_t* text :
         {u"Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.",
          u"Storms break walls. \t\n Harbour walls hold?  Council meets\r\n\r\n",
          u"One two three four five six seven. Walls walls! Open end without a mark",
          u"a. a. a. a. b. b. walls. walls walls.", u"", u" \n\n ",
          u"Walls\n- harbour walls\n- storm walls\n\n1. Walls hold.\r\n2) walls break\r\n"
          u"Storm report\r\nWalls broke in the storm. The harbour walls held."})
        texts.emplace_back(text);
    for (const auto& [rules, ranking] : RulesAndRankings()) {
        for (const std::u16string& text : texts) {
            RecordingReporter reporter;
            Summarizer whole(reporter, rules, ranking);
            Summarizer lean(reporter, rules, ranking);
            // Read in stretches, selected in halves.
            Summarizer threaded(reporter, rules, ranking);
            threaded.SetParallelParseFrom(0);
            Summarizer returning(reporter, rules, ranking);  // hands the text back
            returning.SetParallelParseFrom(0);
            // The whole model is summarized again for each first share, and each lean model is
            // built again from a new copy of the text.
            for (const int first : {1, 50, 99}) {
                whole.Summarize(text, first / 100.0);
                for (Summarizer* s : {&lean, &threaded, &returning}) {
                    if (s == &returning)
                        ASSERT_EQ(s->SummarizeForSelectionAndReturnText(std::u16string(text),
                                                                        first / 100.0),
                                  text);
                    else
                        s->SummarizeForSelection(std::u16string(text), first / 100.0);
                    // Right after building, a lean model must already keep the whole model's
                    // ranges and word counts, yet hold no summary text, source or words.
                    ASSERT_EQ(s->keptSentences(), whole.keptSentences()) << first << " %";
                    EXPECT_EQ(s->TotalRealWordsInSource, whole.TotalRealWordsInSource);
                    EXPECT_EQ(s->keyWords(5), whole.keyWords(5));
                    EXPECT_EQ(s->lineBreak(), whole.lineBreak());
                    EXPECT_TRUE(s->Summary.empty());
                    EXPECT_TRUE(s->source().empty());
                    EXPECT_TRUE(s->WordSequence.empty());
                }
                // The shares run from 0 to 100 and then fall back to 3 and 60, so selection must
                // also work after moving down from a larger share.
                for (const int percent : {0, 1, 10, 24, 25, 33, 50, 67, 75, 90, 99, 100, 3, 60}) {
                    whole.Select(percent / 100.0);
                    Outcome expected = OutcomeOf(whole);
                    // The lean models keep Summary empty, as checked above, so only the whole
                    // model's text is left out of the comparison.
                    expected.summary.clear();
                    for (Summarizer* s : {&lean, &threaded, &returning}) {
                        s->Select(percent / 100.0);
                        ASSERT_EQ(OutcomeOf(*s), expected)
                            << first << " %, then " << percent << " %"
                            << (s == &threaded ? ", threaded" : "")
                            << (s == &returning ? ", text returned" : "");
                    }
                }
            }
            EXPECT_TRUE(reporter.reports.empty());
        }
    }
}

// The model kept for selecting only is gone with the next summary of either kind.
TEST(Selection, TheNextSummaryAfterTheModelForSelectionIsWhole) {
    const std::u16string text = u"Storms break walls. Harbour walls hold. Council meets.";
    RecordingReporter reporter;
    Summarizer fresh(reporter);
    const std::u16string summary = fresh.Summarize(text, 0.7);
    Summarizer s(reporter);
    s.SummarizeForSelection(std::u16string(text), 0.7);
    // A full summary after a lean one must equal the fresh summary and keep the same ranges.
    EXPECT_EQ(s.SummarizeAndRelease(std::u16string(text), 0.7), summary);
    EXPECT_EQ(s.keptSentences(), fresh.keptSentences());
    s.SummarizeForSelection(std::u16string(u"Other words here. And more."), 0.7);
    // After a lean model of another text, Summarize must restore the whole model, with source and
    // sentences, so that later selections match a fresh summarizer.
    EXPECT_EQ(s.Summarize(text, 0.7), summary);
    EXPECT_EQ(s.source(), text);
    EXPECT_EQ(s.sentences().size(), fresh.sentences().size());
    for (const int percent : {10, 40, 70, 100}) {
        s.Select(percent / 100.0);
        fresh.Select(percent / 100.0);
        EXPECT_EQ(OutcomeOf(s), OutcomeOf(fresh)) << percent << " %";
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST(Selection, KeptRangesAreTheKeptSentencesInTheSource) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    // Three sentences of 3, 1 and 3 words. The third holds a line break and two spaces, and these
    // stay inside its range.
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
    // The 7 words at 0.85 give a budget of 6. The two three-word sentences fit in it, while also
    // taking "Cherry." would make 7.
    EXPECT_EQ(s.budget(), 6);

    s.Select(0.3);  // nothing fits
    EXPECT_TRUE(s.keptSentences().empty());
    EXPECT_EQ(s.chosenLevel(), -1);
    EXPECT_EQ(s.TotalRealWordsInSummary, 0);
}

TEST(Selection, KeyWordsFollowTheRanking) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    // Upper-case "HARBOUR" folds into "harbour", which is counted three times.
    s.Summarize(u"Harbour walls and harbour storms. Storms break HARBOUR walls. Council meets.", 1);
    // "walls" and "storms" both occur twice, and "walls" comes first in the text.
    EXPECT_EQ(s.keyWords(2), (std::vector<std::u16string>{u"harbour", u"walls"}));
    // Ten are asked for but only six come back: "and" never becomes a key word.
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
