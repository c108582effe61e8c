// Times Summarizer::Summarize on English-like texts of 1, 4 and 16 MB made up
// in memory. The texts follow a Zipf-like word distribution, so common words
// repeat the way they do in prose and the word table grows as in real use.
// Bytes per second that stay level from size to size mean linear scaling.

#include "engine/ErrorReporter.h"
#include "engine/Summarizer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A small, fast generator with a fixed seed, so every run sees the same texts.
class SplitMix64 {
  public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) {
        return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Uniform in [0, 1).
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

  private:
    std::uint64_t state_;
};

class TextGenerator {
  public:
    explicit TextGenerator(std::uint64_t seed) : random_(seed) {
        constexpr int kVocabulary = 30000;
        words_.reserve(kVocabulary);
        cumulative_.reserve(kVocabulary);
        double total = 0.0;
        for (int rank = 0; rank < kVocabulary; ++rank) {
            // Frequent words are short, rare ones longer, as in English.
            const int longest = std::min(12, 3 + rank / 300);
            const int length = random_.between(1, std::max(1, longest));
            std::u16string word;
            for (int i = 0; i < length; ++i)
                word.push_back(static_cast<char16_t>(u'a' + random_.between(0, 25)));
            words_.push_back(std::move(word));
            total += 1.0 / (rank + 1.0);
            cumulative_.push_back(total);
        }
        for (double& c : cumulative_) c /= total;
    }

    // At least `size` characters: paragraphs of 3 to 8 sentences of 5 to 30
    // words, paragraphs apart by an empty line.
    std::u16string make(std::size_t size) {
        std::u16string text;
        text.reserve(size + 1024);
        while (text.size() < size) {
            if (!text.empty()) text += u"\r\n\r\n";
            const int sentences = random_.between(3, 8);
            for (int s = 0; s < sentences; ++s) {
                if (s > 0) text += u' ';
                const int words = random_.between(5, 30);
                for (int w = 0; w < words; ++w) {
                    if (w > 0) text += u' ';
                    const std::size_t start = text.size();
                    text += pickWord();
                    if (w == 0)
                        text[start] = static_cast<char16_t>(text[start] - u'a' + u'A');
                    else if (w + 1 < words && random_.between(0, 19) == 0)
                        text += u',';
                }
                const int mark = random_.between(0, 19);
                text += mark < 17 ? u'.' : mark < 19 ? u'?' : u'!';
            }
        }
        return text;
    }

  private:
    const std::u16string& pickWord() {
        const double u = random_.unit();
        const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
        const auto rank = std::min<std::size_t>(it - cumulative_.begin(), words_.size() - 1);
        return words_[rank];
    }

    SplitMix64 random_;
    std::vector<std::u16string> words_;
    std::vector<double> cumulative_;
};

// One text per size, made on first use and kept for all the runs.
const std::u16string& TextOfSize(std::size_t megabytes) {
    static std::map<std::size_t, std::u16string> texts;
    auto it = texts.find(megabytes);
    if (it == texts.end()) {
        TextGenerator generator(0x4C696E7461766FULL + megabytes);
        it = texts.emplace(megabytes, generator.make(megabytes * 1024 * 1024)).first;
    }
    return it->second;
}

class CountingReporter : public lintavo::ErrorReporter {
  public:
    void ReportError(std::string_view origin, std::string_view description, int line) override {
        if (errors++ == 0)
            first = std::string(origin) + ": " + std::string(description) + " (step " +
                    std::to_string(line) + ")";
    }
    int errors = 0;
    std::string first;
};

void BM_Summarize(benchmark::State& state) {
    const std::u16string& text = TextOfSize(static_cast<std::size_t>(state.range(0)));
    CountingReporter reporter;
    std::size_t summaryLength = 0;
    for (auto _ : state) {
        lintavo::Summarizer summarizer(reporter);
        const std::u16string& summary = summarizer.Summarize(std::u16string_view(text), 0.75);
        benchmark::DoNotOptimize(summary.data());
        summaryLength = summary.size();
    }
    if (reporter.errors > 0) {
        state.SkipWithError(reporter.first.c_str());
        return;
    }
    // The text is ASCII, so each character is one byte of the file it stands for.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["chars_kept"] =
        static_cast<double>(summaryLength) / static_cast<double>(text.size());
}

// What the preview does for each slider step: the model of a 1 MB text, kept
// for selecting only, selects again for another share. Arg 0: frequency,
// 1: centrality.
void BM_SelectAgain(benchmark::State& state) {
    const std::u16string& text = TextOfSize(1);
    const auto ranking =
        state.range(0) == 0 ? lintavo::Ranking::Frequency : lintavo::Ranking::Centrality;
    CountingReporter reporter;
    lintavo::Summarizer summarizer(reporter, lintavo::SentenceRules::Natural, ranking);
    summarizer.SummarizeForSelection(std::u16string(text), 0.5);
    int percent = 1;
    for (auto _ : state) {
        summarizer.Select(percent / 100.0);
        benchmark::DoNotOptimize(summarizer.keptSentences().data());
        percent = percent % 99 + 1;
    }
    if (reporter.errors > 0) state.SkipWithError(reporter.first.c_str());
    state.SetLabel(ranking == lintavo::Ranking::Frequency ? "frequency" : "centrality");
}

}  // namespace

BENCHMARK(BM_SelectAgain)->Name("SelectAgain/1MB")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Summarize)
    ->Name("Summarize/MB")
    ->Arg(1)
    ->Arg(4)
    ->Arg(16)
    ->Unit(benchmark::kMillisecond);
