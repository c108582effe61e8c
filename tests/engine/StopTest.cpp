#include "engine/Summarizer.h"

#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stop_token>
#include <string>

namespace lintavo {
namespace {

using testing::RecordingReporter;

// Paragraphs of a few sentences each, long enough to be read on threads when
// the summarizer is told to.
std::u16string Paragraphs() {
    std::u16string text;
    for (int paragraph = 0; paragraph < 60; ++paragraph) {
        text += u"The ferry leaves the harbour at dawn with " +
                std::u16string(static_cast<std::size_t>(paragraph % 7 + 1), u'x') +
                u" crates. Gulls follow the ferry past the lighthouse. The river is calm today.\n\n";
    }
    return text;
}

struct StopCase {
    const char* name;
    Ranking ranking;
    bool threaded;  // read on several threads where the machine has them
    std::function<void(Summarizer&, std::u16string&&)> summarize;
};

// A stop asked for before the summary begins is seen at the first token: no
// word is read and nothing is kept. A token never stopped changes nothing.
TEST(Stop, ASummaryCalledOffReadsNothingAndKeepsNothing) {
    const auto release = [](Summarizer& s, std::u16string&& text) {
        s.SummarizeAndRelease(std::move(text), 0.5);
    };
    const StopCase cases[] = {
        {"tokens kept", Ranking::Frequency, false,
         [](Summarizer& s, std::u16string&& text) { s.Summarize(text, 0.5); }},
        {"released, read as one", Ranking::Frequency, false, release},
        {"released, read on threads", Ranking::Frequency, true, release},
        {"for selection", Ranking::Frequency, true,
         [](Summarizer& s, std::u16string&& text) {
             s.SummarizeForSelection(std::move(text), 0.5);
         }},
        {"centrality", Ranking::Centrality, false, release},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingReporter reporter;
        const auto run = [&](std::stop_token stop) {
            auto s = std::make_unique<Summarizer>(reporter, SentenceRules::Natural, c.ranking);
            if (c.threaded) s->SetParallelParseFrom(0);
            if (stop.stop_possible()) s->SetStopToken(std::move(stop));
            c.summarize(*s, Paragraphs());
            return s;
        };
        const auto plain = run({});
        std::stop_source never;
        const auto going = run(never.get_token());
        EXPECT_GT(going->TotalRealWordsInSource, 0);
        EXPECT_FALSE(going->keptSentences().empty());
        EXPECT_EQ(going->Summary, plain->Summary);
        EXPECT_EQ(going->keptSentences(), plain->keptSentences());
        EXPECT_FALSE(going->stopped());

        std::stop_source called;
        called.request_stop();
        const auto off = run(called.get_token());
        EXPECT_TRUE(off->stopped());
        EXPECT_EQ(off->TotalRealWordsInSource, 0);
        EXPECT_TRUE(off->keptSentences().empty());
        EXPECT_TRUE(off->Summary.empty());
        EXPECT_TRUE(reporter.reports.empty());
    }
}

}  // namespace
}  // namespace lintavo
