/*
 * Tests the Summarizer from both ends: how it splits UTF-16 text into tokens, sentences and
 * paragraphs, and which sentences it keeps within a word budget and how it joins them. Small
 * helpers turn the parsed model and the results into ASCII strings, so expectations are plain
 * literals and table cases get readable names. Most tests build a fresh Summarizer on a
 * RecordingReporter, call Summarize or SummarizeAndRelease, and then read its fields and
 * accessors. Tests that expect success also check that nothing was reported. Results of the
 * released and threaded readings are compared against a full single-threaded run of the same text.
 */
#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace lintavo {
namespace {

using namespace std::string_view_literals;

using testing::RecordingReporter;

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 128) {
            out += static_cast<char>(c);
        } else {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
    }
    return out;
}

// The parsed model in a compact form: every sentence as paragraph[tokens],
// a token followed by white space marked with "_", word tokens as written.
std::string Describe(const Summarizer& s) {
    // The output is rebuilt from the sentences' word ranges and WordSequence. It shows how the
    // text was split, not the text itself.
    std::string out;
    for (const SentenceInfo& sentence : s.sentences()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(sentence.Paragraph) + "[";
        // FirstWord and LastWord are 1-based, inclusive positions in WordSequence. Punctuation
        // tokens count as positions too, so "Hello, world." covers positions 1 to 4.
        for (int32_t j = sentence.FirstWord; j <= sentence.LastWord; ++j) {
            // The vector is 0-based while the positions are 1-based, hence j - 1.
            const WordInstance& w = s.WordSequence[static_cast<std::size_t>(j - 1)];
            if (j > sentence.FirstWord) out += ' ';
            out += Narrow(w.Token(s.source()));
            // The "_" shows only that white space followed the token, not what kind or how much of
            // it; a CR LF and a single space look the same here.
            if (w.FollowedByWhitespace) out += '_';
        }
        out += "]";
    }
    return out;
}

// A case's text on one line, as the test list shows it: control characters
// written as escapes, so that a line break cannot split the listing.
std::string Visible(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        switch (c) {
            case u'\r':
                out += "\\r";
                break;
            case u'\n':
                out += "\\n";
                break;
            case u'\t':
                out += "\\t";
                break;
            case u'\f':
                out += "\\f";
                break;
            // Other control characters, such as a form feed, are not escaped by Narrow because
            // they are below 128. They appear raw unless listed above.
            default:
                out += Narrow(std::u16string_view(&c, 1));
        }
    }
    return out;
}

// A table case's name: its position and the first words of its text
// ("3_Wait_what"), instead of a dump of the case's bytes.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // The index comes first, so names stay unique even when two texts start with the same words.
    // An empty text gives just "0".
    std::string name = std::to_string(info.index);
    bool wordStarts = true;
    // Only ASCII letters and digits go into the name; everything else, non-ASCII letters included,
    // only separates words. gtest accepts just letters, digits and "_" in parameter names.
    for (const char16_t* c = info.param.text; *c != 0; ++c) {
        const bool letterOrDigit =
            (*c >= u'a' && *c <= u'z') || (*c >= u'A' && *c <= u'Z') || (*c >= u'0' && *c <= u'9');
        if (letterOrDigit && wordStarts) {
            // The cut is checked only when a new word would start, so a word already begun is
            // finished past 24 characters. Then no later word is added.
            if (name.size() >= 24) break;  // whole words, a few of them
            name += '_';
        }
        if (letterOrDigit) name += static_cast<char>(*c);
        wordStarts = !letterOrDigit;
    }
    return name;
}

// text is what is summarized. model is the expected Describe output. words is the expected
// TotalRealWordsInSource. lastParagraph is the expected currentParagraph() after reading.
struct ParseCase {
    const char16_t* text;
    const char* model;
    int words;
    int lastParagraph;
};

// gtest uses this to print the parameter in failure messages, showing the text instead of a
// pointer value.
void PrintTo(const ParseCase& c, std::ostream* out) {
    *out << '"' << Visible(c.text) << '"';
}

class ParseTest : public ::testing::TestWithParam<ParseCase> {};

// Tokens and paragraphs are the same under both rules; the classic rule shows
// every mark closing its sentence.
TEST_P(ParseTest, BuildsTokensSentencesAndParagraphs) {
    // Summarizing at 1.0 keeps the whole model, so Describe can walk every sentence. A table case
    // must never trigger a report.
    RecordingReporter reporter;
    Summarizer s(reporter, SentenceRules::Classic);
    s.Summarize(GetParam().text, 1.0);
    EXPECT_EQ(Describe(s), GetParam().model);
    EXPECT_EQ(s.TotalRealWordsInSource, GetParam().words);
    EXPECT_EQ(s.currentParagraph(), GetParam().lastParagraph);
    EXPECT_TRUE(reporter.reports.empty());
}

// Real words are the ASCII-letter tokens. Digits, é, NBSP, form feed and each surrogate are tokens
// of their own but not words: "café abc123" has two words, caf and abc. Leading breaks do not
// advance the paragraph, so Heading is in paragraph 0. CR CR is not a paragraph break, but LF,
// blank-ish line, LF is. A trailing break still raises lastParagraph, so "First\n\nsecond\n\n"
// ends at 2 with only two sentences.
INSTANTIATE_TEST_SUITE_P(
    Tokenizer, ParseTest,
    ::testing::Values(ParseCase{u"", "", 0, 0}, ParseCase{u" \r\n\r\n\t ", "", 0, 0},
                      ParseCase{u"Hello, world.", "0[Hello ,_ world .]", 2, 0},
                      ParseCase{u"Wait... what?", "0[Wait .] 0[.] 0[._] 0[what ?]", 2, 0},
                      ParseCase{u"Pi is 3.14 today.", "0[Pi_ is_ 3 .] 0[14_ today .]", 3, 0},
                      ParseCase{u"He said \"Go.\" Then left.",
                                "0[He_ said_ \" Go .] 0[\"_ Then_ left .]", 5, 0},
                      ParseCase{u"don't well-known", "0[don ' t_ well - known]", 4, 0},
                      ParseCase{u"caf\u00e9 abc123", "0[caf \\u00E9_ abc 123]", 2, 0},
                      ParseCase{u"\r\n\r\nHeading\r\n\r\nBody text here.",
                                "0[Heading_] 1[Body_ text_ here .]", 4, 1},
                      ParseCase{u"One\r\ntwo.\r\rthree.", "0[One_ two ._] 0[three .]", 3, 0},
                      ParseCase{u"A.\n \t\nB.", "0[A ._] 1[B .]", 2, 1},
                      ParseCase{u"First\n\nsecond\n\n", "0[First_] 1[second_]", 2, 2},
                      ParseCase{u"End.\r\n\r\n", "0[End ._]", 1, 1},
                      ParseCase{u"a\u00a0b\fc", "0[a \\u00A0 b \f c]", 3, 0},
                      ParseCase{u"x\U0001F600y", "0[x \\uD83D \\uDE00 y]", 2, 0},
                      ParseCase{u"In 2021 we met", "0[In_ 2021_ we_ met]", 3, 0}),
    CaseName<ParseCase>);

// Every sentence of the text as SentenceText gives it, joined by " / ".
std::string SentencesOf(const char16_t* text, SentenceRules rules) {
    // Each call gets its own reporter and Summarizer, so the natural and classic runs in one case
    // share no state.
    RecordingReporter reporter;
    Summarizer s(reporter, rules);
    s.Summarize(text, 1.0);
    std::string out;
    for (const SentenceInfo& sentence : s.sentences()) {
        if (!out.empty()) out += " / ";
        out += Narrow(s.SentenceText(sentence));
    }
    EXPECT_TRUE(reporter.reports.empty());
    return out;
}

// natural and classic give the expected " / "-joined sentences under each rule set for the same
// text.
struct SentenceCase {
    const char16_t* text;
    const char* natural;
    const char* classic;
};

void PrintTo(const SentenceCase& c, std::ostream* out) {
    *out << '"' << Visible(c.text) << '"';
}

class SentenceRulesTest : public ::testing::TestWithParam<SentenceCase> {};

// Both rule sets read the same text. A mismatch names the rule set only through the expectation
// that failed.
TEST_P(SentenceRulesTest, EndsSentencesWhereTheRulesSay) {
    EXPECT_EQ(SentencesOf(GetParam().text, SentenceRules::Natural), GetParam().natural);
    EXPECT_EQ(SentencesOf(GetParam().text, SentenceRules::Classic), GetParam().classic);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, SentenceRulesTest,
    ::testing::Values(
        // A mark written before another character closes nothing.
        SentenceCase{u"Pi is 3.14 today. Next one.", "Pi is 3.14 today. / Next one.",
                     "Pi is 3. / 14 today. / Next one."},
        SentenceCase{u"Get www.example.com or v1.2.3 now. Or page?id=2 too.",
                     "Get www.example.com or v1.2.3 now. / Or page?id=2 too.",
                     "Get www. / example. / com or v1. / 2. / 3 now. / Or page? / id=2 too."},
        // The period of an abbreviation, in the letter case listed.
        SentenceCase{u"Dr. Smith came. He left.", "Dr. Smith came. / He left.",
                     "Dr. / Smith came. / He left."},
        SentenceCase{u"It took approx. 3 ms. See Fig. 2 and cf. Vols. One.",
                     "It took approx. 3 ms. / See Fig. 2 and cf. Vols. One.",
                     "It took approx. / 3 ms. / See Fig. / 2 and cf. / Vols. / One."},
        SentenceCase{u"Ask the DR. He knows.", "Ask the DR. / He knows.",
                     "Ask the DR. / He knows."},
        // A one-letter word's period, or a listed word's, before lower case.
        SentenceCase{u"We met in the U.S. in May. Then we left.",
                     "We met in the U.S. in May. / Then we left.",
                     "We met in the U. / S. / in May. / Then we left."},
        SentenceCase{u"Tomorrow at 9 a.m. sharp. Ok.", "Tomorrow at 9 a.m. sharp. / Ok.",
                     "Tomorrow at 9 a. / m. / sharp. / Ok."},
        SentenceCase{u"Pens, inks etc. and paper. Then etc. Next.",
                     "Pens, inks etc. and paper. / Then etc. / Next.",
                     "Pens, inks etc. / and paper. / Then etc. / Next."},
        SentenceCase{u"Met him in the U.S. Then left.", "Met him in the U.S. / Then left.",
                     "Met him in the U. / S. / Then left."},
        // Runs of marks and closers.
        SentenceCase{u"Wait... what? Yes!", "Wait... what? / Yes!", "Wait. / . / . / what? / Yes!"},
        SentenceCase{u"Wait... What? Yes!", "Wait... / What? / Yes!",
                     "Wait. / . / . / What? / Yes!"},
        SentenceCase{u"Really?! no way. \"Why?\" she asked. Fine.",
                     "Really?! no way. / \"Why?\" she asked. / Fine.",
                     "Really? / ! / no way. / \"Why? / \" she asked. / Fine."},
        SentenceCase{u"She said \"Go.\" Then left.", "She said \"Go.\" / Then left.",
                     "She said \"Go. / \" Then left."},
        SentenceCase{u"See (page 4.) Then more.", "See (page 4.) / Then more.",
                     "See (page 4. / ) Then more."},
        SentenceCase{u"It is late.\u201D He left.\u2019 \u00BBYes.\u00BB",
                     "It is late.\\u201D / He left.\\u2019 / \\u00BBYes.\\u00BB",
                     "It is late. / \\u201D He left. / \\u2019 \\u00BBYes. / \\u00BB"},
        SentenceCase{u"A closer alone ) or \" ends nothing. Done.",
                     "A closer alone ) or \" ends nothing. / Done.",
                     "A closer alone ) or \" ends nothing. / Done."},
        // A paragraph break closes any token; the end closes the last sentence.
        SentenceCase{u"End at quote.\u201D\n\nNext para.", "End at quote.\\u201D / Next para.",
                     "End at quote. / \\u201D / Next para."},
        SentenceCase{u"A.\r\n\r\nb starts lower.", "A. / b starts lower.", "A. / b starts lower."},
        SentenceCase{u"Heading\n\nDr. Who.", "Heading / Dr. Who.", "Heading / Dr. / Who."},
        SentenceCase{u"It ended here. 42 came next.", "It ended here. / 42 came next.",
                     "It ended here. / 42 came next."},
        SentenceCase{u"i went home after work. then i slept.",
                     "i went home after work. / then i slept.",
                     "i went home after work. / then i slept."},
        SentenceCase{u"Stop!see Go. Mr.", "Stop!see Go. / Mr.", "Stop! / see Go. / Mr."}),
    CaseName<SentenceCase>);

// Under the natural rules a line break ends a sentence before a list item
// and after a heading; a hard-wrapped line goes on. The classic rules end
// sentences at marks only.
INSTANTIATE_TEST_SUITE_P(
    Lines, SentenceRulesTest,
    ::testing::Values(
        SentenceCase{u"Notes\n- paint the fence\n- call the plumber\n* buy bread\n+ water it",
                     "Notes / - paint the fence / - call the plumber / * buy bread / + water it",
                     "Notes - paint the fence - call the plumber * buy bread + water it"},
        SentenceCase{u"Tasks\r\n\u2022 fix the bike\r\n\t\u2013 read the mail",
                     "Tasks / \\u2022 fix the bike / \\u2013 read the mail",
                     "Tasks \\u2022 fix the bike \\u2013 read the mail"},
        // The number's period belongs to its item.
        SentenceCase{u"Plan\n1. dig the beds\n2. sow the beans before winter\n3. Cut the hedge.",
                     "Plan / 1. dig the beds / 2. sow the beans before winter / 3. Cut the hedge.",
                     "Plan 1. / dig the beds 2. / sow the beans before winter 3. / Cut the "
                     "hedge."},
        SentenceCase{u"a) one\nB. Two\n10) ten\n  - nested\n\nIntro.\n\n12. Item",
                     "a) one / B. Two / 10) ten / - nested / Intro. / 12. Item",
                     "a) one B. / Two 10) ten - nested / Intro. / 12. / Item"},
        // Not list items: no space after the marker, a year, a decimal.
        SentenceCase{
            u"We use the flag\n-x or -y every day and once more on the weekend\n3.14 as pi.",
            "We use the flag -x or -y every day and once more on the weekend 3.14 as pi.",
            "We use the flag -x or -y every day and once more on the weekend 3. / 14 as pi."},
        SentenceCase{u"The club was founded in the spring of the year\n1998. Then it grew.",
                     "The club was founded in the spring of the year 1998. / Then it grew.",
                     "The club was founded in the spring of the year 1998. / Then it grew."},
        // A heading: at most 40 code units, no sentence-end mark at its end,
        // a capital letter or a digit next.
        SentenceCase{u"Results of the survey\nMost members came.\nTotals:\n42 voted.",
                     "Results of the survey / Most members came. / Totals: / 42 voted.",
                     "Results of the survey Most members came. / Totals: 42 voted."},
        SentenceCase{u"A line of exactly forty code units, so a\nHeading.\n\n"
                     u"A line of forty-one code units, no header\nHeading.",
                     "A line of exactly forty code units, so a / Heading. / A line of forty-one "
                     "code units, no header Heading.",
                     "A line of exactly forty code units, so a Heading. / A line of forty-one "
                     "code units, no header Heading."},
        SentenceCase{u"\u0418\u0442\u043E\u0433\u0438\n\u0412\u0441\u0435.",
                     "\\u0418\\u0442\\u043E\\u0433\\u0438 / \\u0412\\u0441\\u0435.",
                     "\\u0418\\u0442\\u043E\\u0433\\u0438 \\u0412\\u0441\\u0435."},
        // Hard-wrapped prose, and a short line that ends with a mark.
        SentenceCase{u"Dear all\nwelcome back. We met Dr.\nSmith there.",
                     "Dear all welcome back. / We met Dr. Smith there.",
                     "Dear all welcome back. / We met Dr. / Smith there."}),
    CaseName<SentenceCase>);

// Lookup ignores letter case, as "The" and "THE" show. It matches whole keys only: "th" and
// "yours" are absent, and so is the empty string.
TEST(Summarizer, HoldsTheNineteenStopWords) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    EXPECT_EQ(s.stopWords().Count(), 19);
    for (const char16_t* key : {u"the", u"The", u"THE", u"a", u"your", u"nor"}) {
        EXPECT_TRUE(Summarizer::ItemExists(s.stopWords(), key)) << Narrow(key);
    }
    for (const char16_t* key : {u"then", u"", u"yours", u"th"}) {
        EXPECT_FALSE(Summarizer::ItemExists(s.stopWords(), key)) << Narrow(key);
    }
    EXPECT_TRUE(reporter.reports.empty());
}

TEST(Summarizer, FilesEveryLetterCaseUnderOneLowerCaseWord) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    // Both spellings of "theorem" are filed under one lower-case entry, giving two entries for
    // five tokens.
    s.Summarize(u"The the THE theorem Theorem.", 1.0);
    ASSERT_EQ(s.words().Count(), 2);
    EXPECT_EQ(s.words().Item(1).Token, u"the");
    // The occurrences are 1-based positions in WordSequence, not counts: the three forms of "the"
    // are tokens 1 to 3.
    EXPECT_EQ(s.WordSequenceOccurances(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_TRUE(s.words().Item(1).ShouldIgnore);
    EXPECT_EQ(s.words().Item(2).Token, u"theorem");
    EXPECT_FALSE(s.words().Item(2).ShouldIgnore);
    // The entry's key is lower case, but the token itself still reads its original spelling from
    // the source through WordSequence.
    EXPECT_EQ(s.WordSequence[2].Token(s.source()), u"THE");
}

TEST(Summarizer, FindsLongWordsInAnyLetterCase) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(
        u"Internationalization internationalisation INTERNATIONALIZATION interNationalization.",
        1.0);
    // The z-spelling occurs three times in three letter cases; the s-spelling is the second entry.
    // Case folding merges only identical letters, not variant spellings.
    ASSERT_EQ(s.words().Count(), 2);
    EXPECT_EQ(s.words().Item(1).Occurrences(), 3);
    EXPECT_EQ(s.words().Item(2).Token, u"internationalisation");
    // Lookup folds the case of the key too, yet a key one letter short of an entry is not found.
    EXPECT_TRUE(Summarizer::ItemExists(s.words(), u"INTERNATIONALISATION"));
    EXPECT_FALSE(Summarizer::ItemExists(s.words(), u"internationalizatio"));
}

TEST(Summarizer, RecordsWhereEachWordOccurs) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(u"Alpha, beta. Alpha alpha.\n\nbeta", 1.0);
    ASSERT_EQ(s.words().Count(), 2);
    // Tokens are numbered across punctuation: Alpha 1, ',' 2, beta 3, '.' 4, Alpha 5, alpha 6, '.'
    // 7, beta 8. Sentence numbers are 1-based and run on across the paragraph break.
    EXPECT_EQ(s.WordSequenceOccurances(1), (std::vector<int32_t>{1, 5, 6}));
    EXPECT_EQ(s.SentenceOccurances(1), (std::vector<int32_t>{1, 2, 2}));
    EXPECT_EQ(s.WordSequenceOccurances(2), (std::vector<int32_t>{3, 8}));
    EXPECT_EQ(s.SentenceOccurances(2), (std::vector<int32_t>{1, 3}));
}

TEST(Summarizer, RanksByOccurrencesKeepingFirstAppearanceAmongEquals) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(
        u"alpha bravo charlie bravo alpha. bravo what what what what charlie. "
        u"bravo alpha charlie bravo.",
        1.0);
    std::vector<std::u16string> ranked;
    for (int32_t position : s.rankedWords()) ranked.push_back(s.words().Item(position).Token);
    // Occurrences are bravo 5, alpha 3, charlie 3 and what 4. what is still absent from the
    // ranking. alpha ties with charlie and comes first because it appears first.
    EXPECT_EQ(ranked, (std::vector<std::u16string>{u"bravo", u"alpha", u"charlie"}));
}

// n distinct ranked words, each once: the band is the ranks lo..hi.
std::u16string DistinctWords(int n) {
    // Names run "wordsaa", "wordsab", and so on. Both suffix letters stay in a..z for n up to 676,
    // so every word is distinct, each appears once, and the ranking is plain order of appearance.
    std::u16string text;
    for (int i = 0; i < n; ++i) {
        text += u"words";
        text += static_cast<char16_t>(u'a' + i / 26);
        text += static_cast<char16_t>(u'a' + i % 26);
        text += u' ';
    }
    return text;
}

TEST(Summarizer, MarksTheMiddleBandOfTheRanking) {
    // Each case gives the number of ranked words and the first and last ranks expected in the
    // band; first above last means no band. The table follows about 10% to 40% of the count with a
    // floor of 1: 100 words give 10 to 40, 75 give 8 to 30, 2 give rank 1 alone.
    struct {
        int ranked, first, last;
    } cases[] = {{0, 1, 0},  {1, 1, 0},   {2, 1, 1},   {5, 1, 2},    {14, 1, 6},
                 {15, 2, 6}, {25, 2, 10}, {75, 8, 30}, {100, 10, 40}};
    for (const auto& c : cases) {
        RecordingReporter reporter;
        Summarizer s(reporter);
        s.Summarize(DistinctWords(c.ranked), 1.0);
        ASSERT_EQ(static_cast<int>(s.rankedWords().size()), c.ranked);
        for (int rank = 1; rank <= c.ranked; ++rank) {
            // Ranks outside the band must be unmarked too, so a band too wide fails as well as one
            // too narrow.
            const bool inBand = rank >= c.first && rank <= c.last;
            EXPECT_EQ(s.words().Item(s.rankedWords()[rank - 1]).IsInScoreRange, inBand)
                << c.ranked << " ranked words, rank " << rank;
        }
    }
}

TEST(Summarizer, CountsBandPositionsNotDistinctWords) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    // ranked: apple (3), berry (1); the band is apple alone.
    s.Summarize(u"Apple, apple berry. Apple.", 1.0);
    ASSERT_EQ(s.sentences().size(), 2u);
    // Sentence 1 holds apple twice and scores 2 even though both hits are the same word.
    EXPECT_EQ(s.sentences()[0].TotalScoringWords, 2);
    EXPECT_EQ(s.sentences()[1].TotalScoringWords, 1);
}

TEST(Summarizer, WeightsSentencesByTheirParagraphsPlace) {
    struct {
        int paragraphs;
        const char16_t* ending;
        std::vector<std::string> scores;
    } cases[] = {
        // apple 3 × paragraphs, berry once per paragraph; the band is apple.
        {6, u"", {"20.00", "80.00", "60.00", "40.00", "60.00", "80.00"}},
        {2, u"", {"20.00", "26.67"}},      // 20 / 3, weighted 3 and 4
        {2, u"\n\n", {"13.33", "26.67"}},  // a closing break: paragraph 0 is the last but two
        {1, u"", {"13.33"}},               // 10 / 3, the one paragraph is the last
    };
    // Each paragraph is one four-word sentence. Any change in score comes from the paragraph's
    // place relative to currentParagraph, and the trailing break case shows that a closing break
    // counts as a further paragraph.
    for (const auto& c : cases) {
        std::u16string text;
        for (int p = 0; p < c.paragraphs; ++p)
            text += (p ? u"\n\n" : u"") + std::u16string(u"Apple apple apple berry.");
        text += c.ending;
        RecordingReporter reporter;
        Summarizer s(reporter);
        s.Summarize(text, 1.0);
        std::vector<std::string> scores;
        for (const SentenceInfo& sentence : s.sentences()) {
            // Scores are compared as two-decimal strings, so the expectations can be written as
            // rounded values without exact floating equality.
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, "%.2f", sentence.Score);
            scores.push_back(buffer);
        }
        EXPECT_EQ(scores, c.scores) << c.paragraphs << " paragraphs";
    }
}

// Paragraph 0 weighs 2 (the last but two), 1 weighs 4, 2 weighs 3; the band is
// apple alone. Scores 9.00, 0.00 and 27.00; words 3, 1 and 3.
constexpr char16_t ThreeParagraphs[] =
    u"Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.";

TEST(Summarizer, KeepsTheLargestSelectionThatFitsTheBudget) {
    struct {
        double percentage;
        const char16_t* summary;
        int words;
    } cases[] = {
        {1.00, u"Apple apple berry.  \r\n\r\nCherry.  \r\n\r\nApple berry berry.", 7},
        {0.85, u"Apple apple berry.  \r\n\r\nApple berry berry.",
         6},  // a total equal to the budget fits
        {0.80, u"Apple apple berry.  \r\n\r\nApple berry berry.", 6},
        {0.70, u"Apple berry berry.", 3},  // no separator before the first
        {0.40, u"Apple berry berry.", 3},
        {0.30, u"", 0},  // nothing fits
        {0.00, u"", 0},
    };
    for (const auto& c : cases) {
        RecordingReporter reporter;
        Summarizer s(reporter);
        // Seven real words, and levels 27, 9 and 0 keep 3, 6 and 7 of them. At 0.85 the budget is
        // 5.95, rounded to 6, and 6 words fit. At 0.70 it is 4.9, rounded to 5, and only the 27
        // sentence fits. At 0.30 it is 2.1, rounded to 2, and nothing fits.
        const std::u16string& result = s.Summarize(ThreeParagraphs, c.percentage);
        EXPECT_EQ(Narrow(result), Narrow(c.summary)) << c.percentage;
        // Summarize returns a reference to the Summary member, not a copy, so the result lives
        // only as long as the Summarizer and is overwritten by its next call.
        EXPECT_EQ(&result, &s.Summary);
        EXPECT_EQ(s.TotalRealWordsInSummary, c.words) << c.percentage;
        EXPECT_EQ(s.TotalRealWordsInSource, 7);
        // The levels are the distinct sentence scores from highest to lowest, and they do not
        // depend on the percentage.
        EXPECT_EQ(s.scoreLevels(), (std::vector<std::string>{"27.00", "9.00", "0.00"}));
        EXPECT_TRUE(reporter.reports.empty());
    }
}

// Kept sentences of one paragraph are joined by two spaces. A paragraph change adds two spaces and
// then two line breaks in the text's own break style, CR LF here. A break three lines long
// collapses to one paragraph break.
TEST(Summarizer, JoinsSentencesAndParagraphsWithTheirSeparators) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    EXPECT_EQ(Narrow(s.Summarize(u"Cats purr.   Dogs\r\n bark.\r\n\r\n\r\nBirds sing.", 1.0)),
              Narrow(u"Cats purr.  Dogs bark.  \r\n\r\nBirds sing."));
}

// With no letters there are no real words. The whole text is kept even at 1% and counts as zero
// words.
TEST(Summarizer, KeepsATextWithoutLettersWhole) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    EXPECT_EQ(Narrow(s.Summarize(u"1, 2. 3 - 4!", 0.01)), "1, 2.  3 - 4!");
    EXPECT_EQ(s.TotalRealWordsInSummary, 0);
}

// The trailing sentence has no mark but is still closed and kept. The stop word "the" counts as a
// real word, giving 6.
TEST(Summarizer, ClosesTheSentenceStillOpenAtTheEnd) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    EXPECT_EQ(Narrow(s.Summarize(u"First one. And the last one", 1.0)),
              "First one.  And the last one");
    EXPECT_EQ(s.TotalRealWordsInSummary, 6);
}

// Sentence lengths cycle through 1 to 17 words, and every fifth sentence ends with "!" and a
// paragraph break, so counts are checked across many sentences and paragraphs.
TEST(Summarizer, KeepsItsCountsConsistent) {
    std::u16string text;
    for (int i = 0; i < 300; ++i) {
        text += DistinctWords(i % 17 + 1);
        text += (i % 5 == 0) ? u"!\n\n" : u". ";
    }
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(text, 0.5);
    int sentenceWords = 0;
    int occurrences = 0;
    // Each real word must belong to exactly one sentence and one word entry. Both totals must
    // equal TotalRealWordsInSource.
    for (const SentenceInfo& sentence : s.sentences()) sentenceWords += sentence.TotalRealWords;
    for (const WordInfo& word : s.words()) occurrences += word.Occurrences();
    EXPECT_EQ(sentenceWords, s.TotalRealWordsInSource);
    EXPECT_EQ(occurrences, s.TotalRealWordsInSource);
    EXPECT_LE(s.TotalRealWordsInSummary, Summarizer::WordBudget(s.TotalRealWordsInSource, 0.5));
    EXPECT_GT(s.TotalRealWordsInSummary, 0);
}

TEST(Summarizer, GivesTheSameResultWhenCalledAgain) {
    RecordingReporter reporter;
    Summarizer fresh(reporter);
    Summarizer reused(reporter);
    // The earlier call leaves a different model behind. The second call must reset all of it,
    // including the paragraph counter, or its result would differ from a fresh instance.
    reused.Summarize(u"Something else entirely.\n\nWith two paragraphs.", 0.5);
    EXPECT_EQ(reused.Summarize(ThreeParagraphs, 0.85), fresh.Summarize(ThreeParagraphs, 0.85));
    EXPECT_EQ(reused.TotalRealWordsInSummary, fresh.TotalRealWordsInSummary);
    EXPECT_EQ(reused.currentParagraph(), fresh.currentParagraph());
}

// The rvalue overload takes the string over. The result is the same as for the borrowed text at
// 0.7, a budget of 5.
TEST(Summarizer, TakesOverAMovedText) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    std::u16string text = ThreeParagraphs;
    EXPECT_EQ(Narrow(s.Summarize(std::move(text), 0.7)), "Apple berry berry.");
}

// Texts whose summaries exercise every part of the result: paragraphs, runs of
// white space of every kind inside kept sentences, CR LF and LF breaks, an
// open last sentence, tokens that are not words, and one text long enough
// for many score levels.
std::vector<std::u16string> VariedTexts() {
    std::vector<std::u16string> texts = {
        u"",
        u"   \n\n  ",
        u"... !!! ???",
        ThreeParagraphs,
        u"Alpha  beta,\tgamma!\r\nDelta epsilon zeta.\r\n\r\nAlpha beta gamma again; "
        u"zeta 42 times.\r\n\r\n\r\nLast words without a mark",
        u"Mixed\rbreaks\nhere. Another\r\n\nsentence, alpha alpha. Final alpha beta.",
    };
    // 120 sentences of 3 to 9 words drawn from ten words, "the" and "of" among them. Some gaps are
    // two spaces, every fourth sentence ends with "?", and every ninth is followed by a paragraph
    // break, so scores spread over many levels.
    std::u16string longText;
    const char16_t* words[] = {u"river", u"stone", u"harbour", u"light", u"keeper",
                               u"storm", u"wall",  u"the",     u"of",    u"boat"};
    for (int sentence = 0; sentence < 120; ++sentence) {
        for (int word = 0; word <= sentence % 7 + 2; ++word) {
            if (word > 0) longText += (sentence + word) % 5 == 0 ? u"  " : u" ";
            longText += words[(sentence * 3 + word * word) % 10];
        }
        longText += sentence % 4 == 0 ? u"?" : u".";
        longText += sentence % 9 == 8 ? u"\n\n" : u" ";
    }
    texts.push_back(longText);
    return texts;
}

TEST(Summarizer, ReleasingTheModelGivesTheSameResult) {
    for (const std::u16string& text : VariedTexts()) {
        for (const double percentage : {0.0, 0.1, 0.25, 0.5, 0.75, 0.99, 1.0}) {
            RecordingReporter reporter;
            Summarizer full(reporter);
            Summarizer lean(reporter);
            const std::u16string summary = full.Summarize(text, percentage);
            // The released text is a copy, because text is needed for the next percentage and the
            // failure message.
            EXPECT_EQ(lean.SummarizeAndRelease(std::u16string(text), percentage), summary)
                << Narrow(text) << " at " << percentage;
            EXPECT_EQ(lean.TotalRealWordsInSource, full.TotalRealWordsInSource);
            EXPECT_EQ(lean.TotalRealWordsInSummary, full.TotalRealWordsInSummary);
            EXPECT_EQ(lean.keptSentences(), full.keptSentences());
            EXPECT_EQ(lean.chosenLevel(), full.chosenLevel());
            EXPECT_EQ(lean.budget(), full.budget());
            EXPECT_EQ(lean.scoreLevels(), full.scoreLevels());
            EXPECT_EQ(lean.keyWords(5), full.keyWords(5));
            EXPECT_EQ(lean.lineBreak(), full.lineBreak());
            // After release the token and sentence tables are emptied, while every result above
            // must match the full run.
            EXPECT_TRUE(lean.WordSequence.empty());
            EXPECT_TRUE(lean.sentences().empty());
            EXPECT_TRUE(reporter.reports.empty());
        }
    }
}

// `head`, `gap` and `tail`, with sentences before head and letters after tail
// so that the middle of the text falls on head's last code unit: a text cut in
// two at a paragraph break is cut at `gap`.
std::u16string CutAtTheMiddle(std::u16string_view head, std::u16string_view gap,
                              std::u16string_view tail) {
    // The text must be long enough before head for the padding below to be non-negative. That
    // needs headEnd at least gap + tail + 9, since " Padding" is eight units.
    std::u16string text;
    while (text.size() < gap.size() + tail.size() + 16) text += u"Opening words come first. ";
    text += head;
    const std::size_t headEnd = text.size();
    text += gap;
    text += tail;
    text += u" Padding";
    // After this append the text is 2 × headEnd − 1 units long. The final period makes it exactly
    // 2 × headEnd, so half its length is headEnd, the offset where gap starts.
    text.append(2 * headEnd - 1 - text.size(), u'a');
    text += u'.';
    return text;
}

TEST(Summarizer, ReadingOnSeveralThreadsGivesTheSameResult) {
    // On one core the threaded reading would not split, and the comparison would test nothing new.
    if (std::thread::hardware_concurrency() < 2) GTEST_SKIP() << "one core: read on one thread";
    std::vector<std::u16string> texts = VariedTexts();
    // The second thread starts after the gap, the way a fresh reading starts.
    texts.push_back(CutAtTheMiddle(u"The harbour keeper slept.", u"\n\n",
                                   u"Lantern lantern harbour."));  // a tie: harbour first
    texts.push_back(CutAtTheMiddle(u"We met Dr.", u"\n\n", u"Smith at noon. smith is late."));
    texts.push_back(CutAtTheMiddle(u"Tools, etc.", u"\r\n\r\n", u"and more tools here."));
    texts.push_back(CutAtTheMiddle(u"She asked \"why?\"", u"\n  \n", u"(no answer) came."));
    texts.push_back(CutAtTheMiddle(u"Words without a mark", u" \n\t\n ", u"more words go on"));
    texts.push_back(CutAtTheMiddle(u"An ellipsis...", u"\n\n\n", u"then lower case."));
    texts.push_back(CutAtTheMiddle(u"Version 3", u"\n\n", u".14 is out. e.g. now."));
    for (const SentenceRules rules : {SentenceRules::Natural, SentenceRules::Classic}) {
        for (const std::u16string& text : texts) {
            for (const double percentage : {0.1, 0.5, 0.75, 1.0}) {
                RecordingReporter reporter;
                Summarizer full(reporter, rules);
                Summarizer threaded(reporter, rules);
                // A threshold of 0 requests threaded reading for texts of any length.
                threaded.SetParallelParseFrom(0);
                const std::u16string summary = full.Summarize(text, percentage);
                EXPECT_EQ(threaded.SummarizeAndRelease(std::u16string(text), percentage), summary)
                    << Narrow(text) << " at " << percentage;
                EXPECT_EQ(threaded.TotalRealWordsInSource, full.TotalRealWordsInSource);
                EXPECT_EQ(threaded.TotalRealWordsInSummary, full.TotalRealWordsInSummary);
                EXPECT_EQ(threaded.keptSentences(), full.keptSentences());
                EXPECT_EQ(threaded.chosenLevel(), full.chosenLevel());
                EXPECT_EQ(threaded.scoreLevels(), full.scoreLevels());
                EXPECT_EQ(threaded.keyWords(20), full.keyWords(20));
                EXPECT_EQ(threaded.words().Count(), full.words().Count());
                EXPECT_EQ(threaded.currentParagraph(), full.currentParagraph());
                EXPECT_EQ(threaded.lineBreak(), full.lineBreak());
                EXPECT_TRUE(reporter.reports.empty());
            }
        }
    }
}

// A full Summarize after a released one must rebuild the token and sentence tables, not keep them
// empty.
TEST(Summarizer, KeepsTheWholeModelAfterReleasingAnEarlierOne) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.SummarizeAndRelease(std::u16string(ThreeParagraphs), 0.5);
    s.Summarize(ThreeParagraphs, 0.5);
    EXPECT_FALSE(s.WordSequence.empty());
    EXPECT_FALSE(s.sentences().empty());
}

// The summary joins a sentence's words with one space for every run of white
// space, wherever the run falls among the units read at a time.
TEST(Summarizer, SummaryHasOneSpaceForEachRunWhereverItFalls) {
    // Each kind of white-space run is placed after a first word of 1 to 19 units and before a
    // second of 1, 4, 7 or 10. The boundary falls at many offsets relative to how the reader
    // splits the text.
    for (const std::u16string_view run : {u" "sv, u"  "sv, u"\t"sv, u" \n"sv, u"\r\n   "sv}) {
        for (std::size_t before = 1; before <= 19; ++before) {
            for (std::size_t after = 1; after <= 10; after += 3) {
                const std::u16string first = u"A" + std::u16string(before - 1, u'b');
                const std::u16string second(after, u'c');
                std::u16string text = first;
                text += run;
                text += second;
                text += u" " + first + u"  d.";
                RecordingReporter reporter;
                Summarizer s(reporter);
                s.SetParallelParseFrom(0);
                // The expected text has one space for each run. The double space before "d." must
                // also shrink to one.
                EXPECT_EQ(s.SummarizeAndRelease(std::move(text), 1.0),
                          first + u" " + second + u" " + first + u" d.")
                    << Narrow(run) << " after " << before;
            }
        }
    }
}

// Tokens not followed by white space, such as "Alpha" before ",", are joined directly. A mixed tab
// and CR LF run becomes one space. The open last sentence is rebuilt without a mark.
TEST(Summarizer, RebuildsASentenceWithOneSpaceForEachRunOfWhiteSpace) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    s.Summarize(u"Alpha,  beta\t\r\ngamma.  Next one", 1.0);
    ASSERT_EQ(s.sentences().size(), 2u);
    EXPECT_EQ(s.SentenceText(s.sentences()[0]), u"Alpha, beta gamma.");
    EXPECT_EQ(s.SentenceText(s.sentences()[1]), u"Next one");
}

// A CR LF pair is found wherever it falls, and a CR or LF alone is no pair.
TEST(Summarizer, FindsACrLfPairAnywhereInTheText) {
    // Moving the pair across 200 offsets puts it at every alignment a block-wise search could
    // meet. The same Summarizer is reused, so each call must set lineBreak afresh.
    for (std::size_t at = 0; at < 200; ++at) {
        RecordingReporter reporter;
        Summarizer s(reporter);
        std::u16string text(at, u'a');
        s.Summarize(text + u"\r\nb.", 1.0);
        EXPECT_EQ(s.lineBreak(), u"\r\n") << at;
        // CR and LF separated by a space, or LF before CR, are no pair, so the break falls back to
        // LF.
        s.Summarize(text + u"\r \nb.\r", 1.0);
        EXPECT_EQ(s.lineBreak(), u"\n") << at;
        s.Summarize(text + u"\n\rb.", 1.0);
        EXPECT_EQ(s.lineBreak(), u"\n") << at;
    }
}

// 7 × 0.5 = 3.5 gives 4 and 5 × 0.5 = 2.5 gives 2, both even. The double 45 × 0.7 falls just below
// 31.5, so it gives 31 before any tie rule applies.
TEST(Summarizer, RoundsTheBudgetHalfToEven) {
    struct {
        int words;
        double percentage;
        int budget;
    } cases[] = {{7, 0.5, 4},          {5, 0.5, 2},   {9, 0.25, 2},
                 {45, 70 / 100.0, 31}, {10, 1.0, 10}, {10, 0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Summarizer::WordBudget(c.words, c.percentage), c.budget)
            << c.words << " × " << c.percentage;
    }
}

TEST(Summarizer, ReportsAnImpossibleBudgetAndGoesOn) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    // The budget cannot be formed from 1e300, so the summary is empty and one report is made. The
    // text has still been read, which shows that reading came before the budget was checked.
    EXPECT_EQ(s.Summarize(u"Several words here.", 1e300), u"");
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].origin, "in Quorvane.Summarizer.Summarize ");
    EXPECT_EQ(reporter.reports[0].line, 116);
    EXPECT_EQ(s.TotalRealWordsInSource, 3);
}

TEST(Summarizer, RefusesATextTooLongForItsPositions) {
    RecordingReporter reporter;
    Summarizer s(reporter);
    const char16_t one = u'x';
    // Never read: the length alone is refused.
    const std::u16string_view huge(&one, Summarizer::MaximumLength + 1);
    EXPECT_EQ(s.Summarize(huge, 0.75), u"");
    ASSERT_EQ(reporter.reports.size(), 1u);
    EXPECT_EQ(reporter.reports[0].origin, "in Quorvane.Summarizer.Summarize ");
    EXPECT_EQ(reporter.reports[0].line, 110);
    EXPECT_NE(reporter.reports[0].description.find("too long"), std::string::npos);
    EXPECT_EQ(s.TotalRealWordsInSource, 0);
}

// The reservations are made for at most this many sentences; every mark that
// ends one must count, alone (the short tail) and many times over (the blocks
// the count runs in).
TEST(Summarizer, CountsEverySentenceMarkBeforeReading) {
    // Each sample closes sentences with marks other than ASCII ".?!", so a count that knew only
    // the ASCII marks would fall short.
    constexpr std::u16string_view texts[] = {
        u"短い文です。次の文！三つ目？",
        u"ｿｳﾃﾞｽ｡ﾅﾙﾎﾄﾞ｡",
        u"هل هذا سؤال؟ نعم هو كذلك؟ ",
        u"यह एक वाक्य है। यह दूसरा है॥ ",
        u"Τι κάνεις; Καλά είμαι\u037E Τέλος. ",
        u"Wow\u203C Really\u2047 Sure\u2048 Fine\u2049 ",
    };
    for (const std::u16string_view sample : texts) {
        for (const int copies : {1, 40}) {
            std::u16string text;
            for (int i = 0; i < copies; ++i) text += sample;
            RecordingReporter reporter;
            Summarizer s(reporter);
            s.Summarize(text, 0.5);
            // Each sample holds at least two sentences, so 40 copies must give at least 80.
            EXPECT_GE(s.sentences().size(), static_cast<std::size_t>(2 * copies)) << Visible(text);
            // MostSentences is the upper bound used for reservations, so it may exceed the count
            // but never fall below it.
            EXPECT_GE(SummarizerInternals::MostSentences(text), s.sentences().size())
                << Visible(text);
        }
    }
}

TEST(StringProcessing, TestsEveryCharacter) {
    using namespace StringProcessing;
    // An empty string passes, since no character fails the test. IsAlpha accepts ASCII letters
    // only.
    EXPECT_TRUE(IsAlpha(u""));
    EXPECT_TRUE(IsAlpha(u"AbcZz"));
    EXPECT_FALSE(IsAlpha(u"ab1"));
    EXPECT_FALSE(IsAlpha(u"\u00e9"));
    EXPECT_TRUE(IsDigits(u"0129"));
    EXPECT_FALSE(IsDigits(u"\u0661"));  // Arabic-Indic one
    // With true, letter case must match: "a" is not "A". With false, case is ignored.
    EXPECT_TRUE(ContainsOnly(u"!?.", u".?!", true));
    EXPECT_FALSE(ContainsOnly(u"a", u"A", true));
    EXPECT_TRUE(ContainsOnly(u"a", u"A", false));
}

}  // namespace
}  // namespace lintavo
