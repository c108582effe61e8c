#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include <algorithm>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace lintavo {

namespace {

using namespace StringProcessing;
using SummarizerInternals::MostSentences;

// Tells threads waiting for it whether to go ahead, once. A decision never
// taken is a no, so that nobody waits for ever.
class GoAhead {
  public:
    // Returns the decision.
    bool Decide(bool go) {
        if (!decided_) {
            go_ = go;
            decided_ = true;
            latch_.count_down();
        }
        return go_;
    }
    bool Wait() {
        latch_.wait();
        return go_;
    }
    // Decides no when it goes, unless a decision was taken.
    struct NoUnlessDecided {
        GoAhead& goAhead;
        ~NoUnlessDecided() { goAhead.Decide(false); }
    };

  private:
    std::latch latch_{1};
    bool go_ = false;
    bool decided_ = false;
};

// Where to cut a text into `count` stretches that can be read apart: each
// stretch after the first begins with the first token after a paragraph
// break. The token before such a break ends its sentence under either rules,
// and the token after it is read the same way whatever came before, so every
// stretch starts in the state a fresh reading starts in. Fewer cuts when the
// text has fewer breaks.
std::vector<std::size_t> ParagraphCuts(std::u16string_view text, std::size_t count) {
    std::vector<std::size_t> cuts{0};
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t p = std::max(cuts.back() + 1, text.size() / count * i);
        while (p < text.size()) {
            while (p < text.size() && !IsWhiteSpace(text[p])) ++p;
            // A run of white space that a token ends right before.
            const bool afterToken = p > 0 && p < text.size() && !IsWhiteSpace(text[p - 1]);
            int lineFeeds = 0;
            for (; p < text.size() && IsWhiteSpace(text[p]); ++p) lineFeeds += text[p] == u'\n';
            if (afterToken && lineFeeds >= 2 && p < text.size()) break;
        }
        if (p >= text.size()) break;
        cuts.push_back(p);
    }
    cuts.push_back(text.size());
    return cuts;
}

}  // namespace

// Reads the text on as many threads as the machine has cores, up to four:
// a part of its own for each stretch after the first, taken in afterwards.
// Returns false, having read nothing, when the text is too short to share out
// or a part could not be read; the caller then reads it on its own.
bool Summarizer::ParseInParallel() {
    // The length first: asking for the cores reads a file each time, which
    // shows on a batch of many short texts.
    if (Source.size() < parallelFrom_) return false;
    const std::size_t threads = std::min(4u, std::thread::hardware_concurrency());
    if (threads < 2) return false;
    const std::vector<std::size_t> cuts = ParagraphCuts(Source, threads);
    if (cuts.size() < 3) return false;
    const auto stretch = [&](std::size_t i) {
        return std::u16string_view(Source).substr(cuts[i], cuts[i + 1] - cuts[i]);
    };

    struct Part {
        RecordingReporter errors;
        std::unique_ptr<Summarizer> summarizer;
        bool read = false;
    };
    std::vector<Part> parts(cuts.size() - 2);
    // Each thread first counts the most sentences its stretch can hold. While
    // a part is taken in, its sentences are held twice: worth it for prose,
    // not for a text of sentences a few characters long, which is then read
    // on one thread after all.
    std::vector<std::size_t> most(cuts.size() - 1, 0);
    std::latch counted(static_cast<std::ptrdiff_t>(most.size()));
    GoAhead goAhead;
    bool firstRead = false;
    try {
        std::vector<std::jthread> workers;
        // Goes before the workers do, which may be waiting for the decision.
        const GoAhead::NoUnlessDecided undecided{goAhead};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            parts[i].summarizer = std::make_unique<Summarizer>(parts[i].errors, rules_);
            Summarizer* const part = parts[i].summarizer.get();
            part->keepTokens_ = false;
            part->stop_ = stop_;
            workers.emplace_back([&, i, part] {
                most[i + 1] = MostSentences(stretch(i + 1));
                counted.count_down();
                if (!goAhead.Wait()) return;
                part->Parse(Source, cuts[i + 1], cuts[i + 2], most[i + 1]);
                part->FinishSentences();
                parts[i].read = true;
            });
        }
        most[0] = MostSentences(stretch(0));
        counted.arrive_and_wait();
        std::size_t mostSentences = 0;
        for (const std::size_t count : most) mostSentences += count;
        if (!goAhead.Decide(mostSentences <= Source.size() / 16)) return false;
        // Room for every word and sentence of the text: the parts' are added
        // to them, and growing the tables then would hold them twice.
        WordIds.reserve((Source.size() + 1) / 2);
        Finished.reserve(mostSentences);
        if (!Parse(Source, 0, cuts[1], most[0])) {
            // A token that could not be read ends the reading, as it does
            // when the text is read as one: the rest is left unread.
            return true;
        }
        firstRead = true;
    } catch (const std::exception&) {
        // No thread to spare, or no memory for a part.
    }
    if (stopped()) return true;  // nothing more is to be done with what was read
    const bool complete = firstRead && std::ranges::all_of(parts, [](const Part& part) {
                              return part.read && part.errors.reports.empty();
                          });
    if (!complete) {
        // Started afresh: the text is read again as one, reporting what fails.
        ClearParse();
        return false;
    }
    Trap trap(reporter_, "in Quorvane.Summarizer.Parse ");
    for (Part& part : parts) {
        if (!trap.step(114, [&] { Absorb(*part.summarizer); })) break;
    }
    return true;
}

// Appends a part that read the stretch after everything read so far. Its words
// keep their order of first appearance after the words already known, and its
// paragraphs are counted on from the last one here.
void Summarizer::Absorb(Summarizer& part) {
    FinishSentences();
    std::vector<int32_t> wordOf(static_cast<std::size_t>(part.Words.Count()) + 1, 0);
    for (int32_t position = 1; position <= part.Words.Count(); ++position) {
        const WordInfo& word = part.Words.Item(position);
        int32_t here = Words.PositionOf(word.Token);
        if (here == 0) {
            WordInfo added = word;
            added.OccurrenceCount = 0;
            here = Words.Add(std::move(added), word.Token);
        }
        Words.Item(here).OccurrenceCount += word.OccurrenceCount;
        wordOf[static_cast<std::size_t>(position)] = here;
    }
    for (const int32_t word : part.WordIds)
        WordIds.push_back(wordOf[static_cast<std::size_t>(word)]);
    part.WordIds = std::vector<int32_t>();

    const auto finishedBefore = static_cast<int32_t>(Finished.size());
    Finished.insert(Finished.end(), part.Finished.begin(), part.Finished.end());
    part.Finished = std::vector<FinishedSentence>();
    for (const ParagraphStart& start : part.ParagraphStarts)
        ParagraphStarts.push_back(
            {start.First + finishedBefore, start.Paragraph + CurrentParagraph});
    CurrentParagraph += part.CurrentParagraph;
    TotalRealWordsInSource += part.TotalRealWordsInSource;
    CrLf = CrLf || part.CrLf;
}

}  // namespace lintavo
