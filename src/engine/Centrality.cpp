#include "engine/Centrality.h"
#include "engine/SentenceEnds.h"

#include "engine/Language.h"
#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"
#include "engine/Unicode.h"

#include <libstemmer.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <unordered_map>

namespace lintavo {

namespace {

// UTF-8 for the stemmer; a lone surrogate becomes U+FFFD.
std::string Utf8(std::u16string_view word) {
    std::string out;
    icu::UnicodeString(false, reinterpret_cast<const UChar*>(word.data()),
                       static_cast<int32_t>(word.size()))
        .toUTF8String(out);
    return out;
}

struct StemmerDeleter {
    void operator()(sb_stemmer* stemmer) const { sb_stemmer_delete(stemmer); }
};

// The stem number of every word number, -1 for a word too short to tell a
// sentence apart (fewer than 3 letters where words are written apart, which
// leaves out most function words); and how many stems there are.
std::vector<int32_t> StemsOf(std::span<const std::u16string_view> forms, const char* algorithm,
                             int32_t& stemCount) {
    std::vector<int32_t> stems(forms.size(), -1);
    const std::unique_ptr<sb_stemmer, StemmerDeleter> stemmer(
        algorithm ? sb_stemmer_new(algorithm, "UTF_8") : nullptr);
    std::unordered_map<std::string, int32_t> numbers;
    for (std::size_t word = 1; word < forms.size(); ++word) {
        const std::size_t least = LeastLetters(Unicode::ScriptOfWord(forms[word])) < 5 ? 1 : 3;
        if (Unicode::LetterCount(forms[word]) < least) continue;
        std::string form = Utf8(forms[word]);
        if (stemmer) {
            const sb_symbol* stem =
                sb_stemmer_stem(stemmer.get(), reinterpret_cast<const sb_symbol*>(form.data()),
                                static_cast<int>(form.size()));
            if (stem)
                form.assign(reinterpret_cast<const char*>(stem),
                            static_cast<std::size_t>(sb_stemmer_length(stemmer.get())));
        }
        const auto [at, added] = numbers.try_emplace(std::move(form), stemCount);
        if (added) ++stemCount;
        stems[word] = at->second;
    }
    return stems;
}

// Whether a sentence whose last code unit is `last` ends without a mark that
// closes a sentence: then it is a title, a heading or an item of a list.
// The Snowball algorithm of a language; an unclear one is taken for English,
// as everywhere in the engine.
const char* StemmerOf(Language language) {
    switch (language) {
        case Language::Unclear:
        case Language::English:
            return "english";
        case Language::German:
            return "german";
        case Language::French:
            return "french";
        case Language::Spanish:
            return "spanish";
        case Language::Russian:
            return "russian";
        case Language::Greek:
            return "greek";
        case Language::Arabic:
            return "arabic";
        case Language::Hindi:
            return "hindi";
        default:
            return nullptr;
    }
}

bool Unclosed(char16_t last) {
    return std::u16string_view(u".?!\"')]:;\u2019\u201D\u2026\u3002\uFF01\uFF1F").find(last) ==
           std::u16string_view::npos;
}

// An item of a list (two or more lines in a row that begin with a list
// marker) is what the list has to say, with or without a closing mark; a
// numbered heading on its own ("2. Results") stays a heading.
void SetListItems(std::vector<uint8_t>& unclosed, const std::vector<uint8_t>& listItems) {
    for (std::size_t s = 0; s < unclosed.size(); ++s) {
        if (listItems[s] &&
            ((s > 0 && listItems[s - 1]) || (s + 1 < listItems.size() && listItems[s + 1])))
            unclosed[s] = 0;
    }
}

}  // namespace

CentralityRanking RankSentencesByCentrality(const CentralityText& text) {
    const std::size_t sentences = text.starts.empty() ? 0 : text.starts.size() - 1;
    CentralityRanking ranking;
    ranking.scores.assign(sentences, 0);
    if (sentences == 0) return ranking;
    // Lines without a closing mark are titles and headings in a text of
    // sentences, but all there is in a list or notes: there they compete.
    const bool anyClosed = std::ranges::any_of(text.unclosed, [](uint8_t u) { return u == 0; });
    const auto candidate = [&](std::size_t s) { return !anyClosed || text.unclosed[s] == 0; };

    int32_t stemCount = 0;
    const std::vector<int32_t> stemOf = StemsOf(text.wordForms, text.stemmer, stemCount);
    const auto stems = static_cast<std::size_t>(stemCount);

    // In how many sentences each stem occurs, and how often each word.
    std::vector<int32_t> documents(stems, 0);
    std::vector<int32_t> tokens(text.wordForms.size(), 0);
    {
        std::vector<int32_t> lastSentence(stems, -1);
        for (std::size_t s = 0; s < sentences; ++s) {
            for (auto at = text.starts[s]; at < text.starts[s + 1]; ++at) {
                const auto word =
                    static_cast<std::size_t>(text.words[static_cast<std::size_t>(at)]);
                ++tokens[word];
                const int32_t stem = stemOf[word];
                if (stem < 0) continue;
                int32_t& last = lastSentence[static_cast<std::size_t>(stem)];
                if (last != static_cast<int32_t>(s)) ++documents[static_cast<std::size_t>(stem)];
                last = static_cast<int32_t>(s);
            }
        }
    }

    // A stem in every sentence tells none apart; a stem in one sentence
    // weighs most. The one added keeps a stem of every sentence of a short
    // text from weighing nothing.
    const double n = static_cast<double>(sentences);
    std::vector<double> idf(stems, 0);
    for (std::size_t stem = 0; stem < stems; ++stem)
        idf[stem] = std::log((n + 1) / documents[stem]);

    // A sentence's vector: its distinct stems, each weighted by its count
    // and its rarity. Worked out again from the words whenever it is needed:
    // kept for every sentence, the vectors would take as much memory as the
    // words themselves.
    struct Term {
        int32_t stem;
        float weight;
    };
    std::vector<Term> vector;
    std::vector<int32_t> counts(stems, 0);
    const auto vectorOf = [&](std::size_t s) -> const std::vector<Term>& {
        vector.clear();
        for (auto at = text.starts[s]; at < text.starts[s + 1]; ++at) {
            const int32_t stem =
                stemOf[static_cast<std::size_t>(text.words[static_cast<std::size_t>(at)])];
            if (stem >= 0 && counts[static_cast<std::size_t>(stem)]++ == 0)
                vector.push_back({stem, 0});
        }
        for (Term& term : vector) {
            int32_t& count = counts[static_cast<std::size_t>(term.stem)];
            term.weight = static_cast<float>((1 + std::log(count)) *
                                             idf[static_cast<std::size_t>(term.stem)]);
            count = 0;
        }
        return vector;
    };

    // The unit vector of each sentence, and the sum of those of the
    // candidates. A title or heading is no candidate: it shares words with
    // much of the text without saying anything of its own.
    std::vector<double> sum(stems, 0);
    std::vector<double> ownSquares(stems, 0);  // of each stem's share in its sentences
    std::vector<float> norms(sentences, 0);
    for (std::size_t s = 0; s < sentences; ++s) {
        const std::vector<Term>& terms = vectorOf(s);
        double squares = 0;
        for (const Term& term : terms) squares += static_cast<double>(term.weight) * term.weight;
        norms[s] = static_cast<float>(std::sqrt(squares));
        if (norms[s] == 0 || !candidate(s)) continue;
        for (const Term& term : terms) {
            const double share = term.weight / norms[s];
            sum[static_cast<std::size_t>(term.stem)] += share;
            ownSquares[static_cast<std::size_t>(term.stem)] += share * share;
        }
    }

    // A sentence's centrality is its cosine similarity summed over the other
    // candidates: its unit vector times the sum, less 1 for itself. Being a
    // cosine, it does not grow with the sentence's length, so a long sentence
    // is not preferred for its many words when the budget counts them.
    //
    // Then the place: readers and writers put what matters first. The
    // sentences of the opening paragraph weigh four times as much (on papers
    // the introduction, on news the lead), and a weight that fades over the
    // first tens of sentences adds up to half again. Both were set by
    // measurement: on the papers the opening paragraph lifts ROUGE-2 from
    // 0.085 to 0.264; past a weight of four it gains nothing.
    constexpr double OpeningWeight = 4;
    constexpr double LeadWeight = 0.5;
    constexpr double LeadSpan = 10;  // sentences, for the lead weight to fall by e
    int32_t opening = -1;
    std::size_t candidates = 0;
    for (std::size_t s = 0; s < sentences; ++s) {
        if (!candidate(s)) {
            ranking.scores[s] = -1;
            continue;
        }
        if (opening < 0) opening = text.paragraphs[s];
        double centrality = 0;
        if (norms[s] > 0) {
            for (const Term& term : vectorOf(s))
                centrality += term.weight * sum[static_cast<std::size_t>(term.stem)];
            centrality = std::max(0.0, centrality / norms[s] - 1);
        }
        const double place =
            (text.paragraphs[s] == opening ? OpeningWeight : 1) *
            (1 + LeadWeight * std::exp(-static_cast<double>(candidates) / LeadSpan));
        ranking.scores[s] = centrality * place;
        ++candidates;
    }

    // The key words. The centralities of all candidates add up to the sum,
    // over the stems, of each stem's part in the similarity of two different
    // sentences: its total share squared less its shares in each sentence
    // squared. The stems with the largest part are what the text is about;
    // a stem of one sentence has none. Each is given by its most frequent
    // form.
    std::vector<int32_t> formOf(stems, 0);
    for (std::size_t word = 1; word < stemOf.size(); ++word) {
        const int32_t stem = stemOf[word];
        if (stem < 0) continue;
        int32_t& form = formOf[static_cast<std::size_t>(stem)];
        if (form == 0 || tokens[word] > tokens[static_cast<std::size_t>(form)])
            form = static_cast<int32_t>(word);
    }
    std::vector<int32_t> order;
    std::vector<double> part(stems, 0);
    for (std::size_t stem = 0; stem < stems; ++stem) {
        part[stem] = sum[stem] * sum[stem] - ownSquares[stem];
        // Rounding leaves a stem of one sentence a trace of a part.
        if (part[stem] > 1e-9 * sum[stem] * sum[stem]) order.push_back(static_cast<int32_t>(stem));
    }
    std::ranges::stable_sort(order, std::greater<>{},
                             [&](int32_t stem) { return part[static_cast<std::size_t>(stem)]; });
    for (const int32_t stem : order)
        ranking.keyWords.push_back(formOf[static_cast<std::size_t>(stem)]);
    return ranking;
}

void Summarizer::RankByCentrality() {
    Trap trap(reporter_, "in Quorvane.Summarizer.ScoreSentences ");
    ScoreLevels.clear();
    CentralWords.clear();
    RankOrder.clear();
    trap.step(100, [&] {
        const std::size_t count = keepTokens_ ? Sentences.size() : Finished.size();
        // What the ranking reads is let go before the order is made: a text
        // of many short sentences has a lot of it.
        CentralityRanking ranking;
        {
            std::vector<int32_t> words;
            std::vector<int32_t> starts{0};
            std::vector<int32_t> paragraphs;
            std::vector<uint8_t> unclosed;
            starts.reserve(count + 1);
            paragraphs.reserve(count);
            unclosed.reserve(count);
            // A line without a closing mark is a heading, unless it is one
            // of a list's items (SetListItems).
            std::vector<uint8_t> listItems;
            listItems.reserve(count);
            const auto lastUnitUnclosed = [&](std::size_t begin, std::size_t end) {
                listItems.push_back(SentenceEnds::ListMarkerEnd(Source, begin) != 0);
                return static_cast<uint8_t>(end > 0 && Unclosed(Source[end - 1]));
            };
            if (keepTokens_) {
                for (const SentenceInfo& sentence : Sentences) {
                    VisitWords(sentence, [&](int32_t def) {
                        if (def != 0) words.push_back(def);
                    });
                    starts.push_back(static_cast<int32_t>(words.size()));
                    paragraphs.push_back(sentence.Paragraph);
                    std::size_t begin = 0;
                    std::size_t end = 0;
                    if (sentence.LastWord >= sentence.FirstWord && sentence.LastWord > 0) {
                        const WordInstance& last =
                            WordSequence[static_cast<std::size_t>(sentence.LastWord - 1)];
                        begin =
                            WordSequence[static_cast<std::size_t>(sentence.FirstWord - 1)].Start;
                        end = last.Start + last.Length;
                    }
                    unclosed.push_back(lastUnitUnclosed(begin, end));
                }
            } else {
                std::size_t paragraph = 0;
                int64_t at = 0;
                for (std::size_t index = 0; index < count; ++index) {
                    at = std::min<int64_t>(at + Finished[index].Words,
                                           static_cast<int64_t>(WordIds.size()));
                    starts.push_back(static_cast<int32_t>(at));
                    FollowParagraphs(paragraph, index);
                    paragraphs.push_back(ParagraphStarts[paragraph].Paragraph);
                    const TextRange range = FinishedRange(index);
                    unclosed.push_back(lastUnitUnclosed(static_cast<std::size_t>(range.Begin),
                                                        static_cast<std::size_t>(range.End)));
                }
            }
            SetListItems(unclosed, listItems);
            std::vector<std::u16string_view> forms(static_cast<std::size_t>(Words.Count()) + 1);
            for (int32_t position = 1; position <= Words.Count(); ++position)
                forms[static_cast<std::size_t>(position)] = Words.Item(position).Token;

            ranking = RankSentencesByCentrality(
                {keepTokens_ ? std::span<const int32_t>(words) : std::span<const int32_t>(WordIds),
                 starts, paragraphs, unclosed, forms, StemmerOf(language_)});
        }
        for (std::size_t index = 0; index < count; ++index) {
            if (keepTokens_)
                Sentences[index].Score = ranking.scores[index];
            else
                Finished[index].Score = ranking.scores[index];
        }
        RankOrder.resize(count);
        std::iota(RankOrder.begin(), RankOrder.end(), 0);
        // Text order among equals, without the buffer a stable sort takes.
        std::ranges::sort(RankOrder, [&](int32_t a, int32_t b) {
            const double x = ranking.scores[static_cast<std::size_t>(a)];
            const double y = ranking.scores[static_cast<std::size_t>(b)];
            return x > y || (x == y && a < b);
        });
        CentralWords = std::move(ranking.keyWords);
    });
}

}  // namespace lintavo
