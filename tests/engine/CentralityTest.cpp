#include "engine/Centrality.h"
#include "engine/Summarizer.h"

#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace lintavo {
namespace {

using testing::RecordingReporter;

// The sentences a summary under Centrality keeps, each as its text.
std::vector<std::u16string> KeptOf(const std::u16string& text, double share,
                                   SentenceRules rules = SentenceRules::Natural) {
    RecordingReporter reporter;
    Summarizer s(reporter, rules, Ranking::Centrality);
    s.Summarize(text, share);
    EXPECT_TRUE(reporter.reports.empty());
    std::vector<std::u16string> kept;
    for (const TextRange& range : s.keptSentences())
        kept.push_back(text.substr(range.Begin, range.End - range.Begin));
    return kept;
}

// A text of one paragraph after its title, every sentence but the outlier
// about the same harbour walls.
const std::u16string Harbour =
    u"Harbour Walls\n\n"
    u"Winter storms damaged the harbour walls. "
    u"Engineers inspected the damaged harbour walls on Monday. "
    u"The council will repair the harbour walls before spring. "
    u"A bakery on the square sells bread. "
    u"Repairs to harbour walls cost the council dearly.";

TEST(Centrality, RanksWhatTheTextIsAboutAboveAnOutlierAndTheTitleLast) {
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    s.Summarize(Harbour, 0.5);
    const std::vector<SentenceInfo>& sentences = s.sentences();
    ASSERT_EQ(sentences.size(), 6u);
    const double title = sentences[0].Score;
    const double bakery = sentences[4].Score;
    for (const std::size_t i : {1u, 2u, 3u, 5u}) {
        EXPECT_GT(sentences[i].Score, bakery) << i;
    }
    EXPECT_GE(bakery, 0);
    EXPECT_LT(title, 0);
    EXPECT_TRUE(reporter.reports.empty());
}

TEST(Centrality, StemsTieTheFormsOfAWord) {
    // Apart from "connect", "connected" and "connection", which are one stem,
    // no two sentences share a word: the sentence without the stem is like
    // no other, the rest are alike.
    const std::u16string_view forms[] = {u"",        u"roads",      u"rivers",
                                         u"connect", u"cables",     u"connected",
                                         u"lamps",   u"connection", u"pipes"};
    const int32_t words[] = {1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t starts[] = {0, 2, 4, 6, 8};
    const int32_t paragraphs[] = {0, 0, 0, 0};
    const uint8_t unclosed[] = {0, 0, 0, 0};
    const CentralityRanking ranking =
        RankSentencesByCentrality({words, starts, paragraphs, unclosed, forms});
    ASSERT_EQ(ranking.scores.size(), 4u);
    EXPECT_NEAR(ranking.scores[0], 0, 1e-9);
    for (const std::size_t i : {1u, 2u, 3u}) EXPECT_GT(ranking.scores[i], 0.01) << i;
    // The stem is the only word shared, so the only key word; by its first
    // form among equals.
    EXPECT_EQ(ranking.keyWords, std::vector<int32_t>{3});
}

TEST(Centrality, ReadsWordsOfOneOrTwoCharactersInScriptsWrittenWithoutSpaces) {
    // "港" (harbour) in three sentences of Chinese words: they are alike, the
    // sentence without it is like none, with no stemmer for the language.
    const std::u16string_view forms[] = {u"", u"港", u"风暴", u"墙", u"船", u"面包", u"店"};
    const int32_t words[] = {1, 2, 1, 3, 1, 4, 5, 6};
    const int32_t starts[] = {0, 2, 4, 6, 8};
    const int32_t paragraphs[] = {0, 0, 0, 0};
    const uint8_t unclosed[] = {0, 0, 0, 0};
    const CentralityRanking ranking =
        RankSentencesByCentrality({words, starts, paragraphs, unclosed, forms, nullptr});
    for (const std::size_t i : {0u, 1u, 2u}) EXPECT_GT(ranking.scores[i], 0.01) << i;
    EXPECT_NEAR(ranking.scores[3], 0, 1e-9);
    EXPECT_EQ(ranking.keyWords, std::vector<int32_t>{1});
}

TEST(Centrality, FavoursTheOpeningParagraphAndTheEarlierOfEquals) {
    // Two paragraphs of the same two sentences: those of the first rank
    // higher, and within a paragraph the earlier.
    const std::u16string text =
        u"Storms damaged harbour walls. Harbour walls need repair.\n\n"
        u"Storms damaged harbour walls. Harbour walls need repair.";
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    s.Summarize(text, 0.5);
    const std::vector<SentenceInfo>& sentences = s.sentences();
    ASSERT_EQ(sentences.size(), 4u);
    EXPECT_GT(sentences[0].Score, sentences[2].Score);
    EXPECT_GT(sentences[1].Score, sentences[3].Score);
}

TEST(Centrality, TakesSentencesInRankOrderPassingOverOneThatDoesNotFit) {
    // 24 words, so 50 % is a budget of 12. The long sentence (14 words)
    // never fits, the two short ones (3 and 6) do and are kept in text
    // order; the title would fit but is no candidate.
    const std::u16string text =
        u"Walls\n\n"
        u"Harbour walls fell. "
        u"Storm damage to the harbour walls and the harbour piers was severe this winter. "
        u"Council will mend harbour walls soon.";
    EXPECT_EQ(KeptOf(text, 0.5),
              (std::vector<std::u16string>{u"Harbour walls fell.",
                                           u"Council will mend harbour walls soon."}));
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    s.Summarize(text, 0.5);
    EXPECT_EQ(s.budget(), 12);
    EXPECT_EQ(s.TotalRealWordsInSummary, 9);
    EXPECT_EQ(s.chosenLevel(), -1);
    EXPECT_TRUE(s.scoreLevels().empty());
}

TEST(Centrality, NeverGoesOverTheBudgetAndFillsItAsFarAsWholeSentencesAllow) {
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    s.Summarize(Harbour, 0.5);
    for (int percent = 0; percent <= 100; ++percent) {
        s.Select(percent / 100.0);
        EXPECT_LE(s.TotalRealWordsInSummary, s.budget()) << percent;
        const int32_t left = s.budget() - s.TotalRealWordsInSummary;
        // No sentence left out, but for the title, would have fitted.
        for (const SentenceInfo& sentence : s.sentences()) {
            const auto begin = static_cast<int32_t>(s.WordSequence[sentence.FirstWord - 1].Start);
            const bool kept = std::ranges::any_of(
                s.keptSentences(), [&](const TextRange& k) { return k.Begin == begin; });
            if (!kept && sentence.Score >= 0) {
                EXPECT_GT(sentence.TotalRealWords, left) << percent << " %";
            }
        }
    }
}

TEST(Centrality, AssemblesAsTheFrequencyRankingDoes) {
    // Kept sentences of two paragraphs: the separator and the paragraph
    // break as under Frequency; the line break of the source.
    const std::u16string text =
        u"Storms damaged the harbour walls.\r\n\r\nThe council met.  Harbour walls\r\nneed repair.";
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    EXPECT_EQ(s.Summarize(text, 0.99),
              u"Storms damaged the harbour walls.  \r\n\r\nThe council met.  Harbour walls need "
              u"repair.");
}

TEST(Centrality, KeyWordsAreTheMostCentralStems) {
    // "harbour" is in three sentences, "wall" in two, every other word in
    // one: a word of one sentence makes no two sentences alike.
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Natural, Ranking::Centrality);
    s.Summarize(
        u"Storms hit our harbour. Harbour walls cracked. Divers checked each harbour wall. "
        u"A bakery sells bread. Children played football. Trains ran late.",
        0.5);
    EXPECT_EQ(s.keyWords(5), (std::vector<std::u16string>{u"harbour", u"walls"}));
}

TEST(Centrality, EmptyAndWordlessTextsKeepNothing) {
    for (const char16_t* text : {u"", u" \n\n ", u"42. 17!"})
        EXPECT_TRUE(KeptOf(text, 0.99).empty());
}

TEST(Centrality, LinesWithoutMarksCompeteWhenTheTextHasNothingElse) {
    // Notes without a period: each item its own paragraph, the central ones
    // kept; beside a sentence with a mark, the same lines are headings.
    const std::u16string notes = u"Buy harbour paint\n\nPaint harbour walls\n\nCall aunt Mary";
    EXPECT_EQ(KeptOf(notes, 0.67),
              (std::vector<std::u16string>{u"Buy harbour paint", u"Paint harbour walls"}));
    EXPECT_EQ(KeptOf(notes + u"\n\nPaint the harbour walls soon.", 0.67),
              std::vector<std::u16string>{u"Paint the harbour walls soon."});
}

TEST(Centrality, ListItemsCompeteBesideSentencesAndHeadingsDoNot) {
    // The items of a list say what the text has to say, periods or not; a
    // heading, numbered or not, is no candidate.
    const std::u16string text =
        u"2. Harbour work\nThe harbour walls need paint before the storms.\nShopping\n"
        u"- harbour paint for the walls\n- brushes for the harbour walls\n- bread for aunt Mary";
    EXPECT_EQ(KeptOf(text, 0.99),
              (std::vector<std::u16string>{u"The harbour walls need paint before the storms.",
                                           u"- harbour paint for the walls",
                                           u"- brushes for the harbour walls",
                                           u"- bread for aunt Mary"}));
}

}  // namespace
}  // namespace lintavo
