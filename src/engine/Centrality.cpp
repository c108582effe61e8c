#include "engine/Centrality.h"

#include "engine/Summarizer.h"
#include "engine/SummarizerInternals.h"

#include <libstemmer.h>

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
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        char32_t c = word[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < word.size() && word[i + 1] >= 0xDC00 &&
            word[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (word[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

struct StemmerDeleter {
    void operator()(sb_stemmer* stemmer) const { sb_stemmer_delete(stemmer); }
};

// The stem number of every word number, -1 for a word too short to tell a
// sentence apart; and how many stems there are.
std::vector<int32_t> StemsOf(std::span<const std::u16string_view> forms, int32_t& stemCount) {
    std::vector<int32_t> stems(forms.size(), -1);
    const std::unique_ptr<sb_stemmer, StemmerDeleter> stemmer(sb_stemmer_new("english", "UTF_8"));
    std::unordered_map<std::string, int32_t> numbers;
    for (std::size_t word = 1; word < forms.size(); ++word) {
        if (forms[word].size() < 3) continue;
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
bool Unclosed(char16_t last) {
    return std::u16string_view(u".?!\"')]:;\u2019\u201D\u2026\u3002\uFF01\uFF1F").find(last) ==
           std::u16string_view::npos;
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
    const std::vector<int32_t> stemOf = StemsOf(text.wordForms, stemCount);
    const auto stems = static_cast<std::size_t>(stemCount);

    // Each sentence's distinct stems with their counts, and in how many
    // sentences each stem occurs.
    struct Term {
        int32_t stem;
        float weight;
    };
    std::vector<Term> terms;
    std::vector<std::size_t> termStarts(sentences + 1, 0);
    std::vector<int32_t> slot(stems, -1);  // where in terms the stem is, for this sentence
    std::vector<int32_t> documents(stems, 0);
    std::vector<int32_t> tokens(text.wordForms.size(), 0);
    for (std::size_t s = 0; s < sentences; ++s) {
        termStarts[s] = terms.size();
        for (auto at = text.starts[s]; at < text.starts[s + 1]; ++at) {
            const int32_t word = text.words[static_cast<std::size_t>(at)];
            ++tokens[static_cast<std::size_t>(word)];
            const int32_t stem = stemOf[static_cast<std::size_t>(word)];
            if (stem < 0) continue;
            int32_t& where = slot[static_cast<std::size_t>(stem)];
            if (where >= 0 && static_cast<std::size_t>(where) >= termStarts[s]) {
                terms[static_cast<std::size_t>(where)].weight += 1;
            } else {
                where = static_cast<int32_t>(terms.size());
                terms.push_back({stem, 1});
                ++documents[static_cast<std::size_t>(stem)];
            }
        }
    }
    termStarts[sentences] = terms.size();

    // A stem in every sentence tells none apart; a stem in one sentence
    // weighs most. The one added keeps a stem of every sentence of a short
    // text from weighing nothing.
    const double n = static_cast<double>(sentences);
    std::vector<double> idf(stems, 0);
    for (std::size_t stem = 0; stem < stems; ++stem)
        idf[stem] = std::log((n + 1) / documents[stem]);

    // The unit vector of each sentence, and the sum of those of the
    // candidates. A title or heading is no candidate: it shares words with
    // much of the text without saying anything of its own.
    std::vector<double> sum(stems, 0);
    std::vector<double> ownSquares(stems, 0);  // of each stem's share in its sentences
    std::vector<double> norms(sentences, 0);
    for (std::size_t s = 0; s < sentences; ++s) {
        double squares = 0;
        for (std::size_t t = termStarts[s]; t < termStarts[s + 1]; ++t) {
            Term& term = terms[t];
            term.weight = static_cast<float>((1 + std::log(term.weight)) *
                                             idf[static_cast<std::size_t>(term.stem)]);
            squares += static_cast<double>(term.weight) * term.weight;
        }
        norms[s] = std::sqrt(squares);
        if (norms[s] == 0 || !candidate(s)) continue;
        for (std::size_t t = termStarts[s]; t < termStarts[s + 1]; ++t) {
            const double share = terms[t].weight / norms[s];
            sum[static_cast<std::size_t>(terms[t].stem)] += share;
            ownSquares[static_cast<std::size_t>(terms[t].stem)] += share * share;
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
            for (std::size_t t = termStarts[s]; t < termStarts[s + 1]; ++t)
                centrality += terms[t].weight * sum[static_cast<std::size_t>(terms[t].stem)];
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
        std::vector<int32_t> words;
        std::vector<int32_t> starts{0};
        std::vector<int32_t> paragraphs;
        std::vector<uint8_t> unclosed;
        starts.reserve(count + 1);
        paragraphs.reserve(count);
        unclosed.reserve(count);
        const auto lastUnitUnclosed = [&](std::size_t end) {
            return static_cast<uint8_t>(end > 0 && Unclosed(Source[end - 1]));
        };
        if (keepTokens_) {
            for (const SentenceInfo& sentence : Sentences) {
                VisitWords(sentence, [&](int32_t def) {
                    if (def != 0) words.push_back(def);
                });
                starts.push_back(static_cast<int32_t>(words.size()));
                paragraphs.push_back(sentence.Paragraph);
                std::size_t end = 0;
                if (sentence.LastWord >= sentence.FirstWord && sentence.LastWord > 0) {
                    const WordInstance& last =
                        WordSequence[static_cast<std::size_t>(sentence.LastWord - 1)];
                    end = last.Start + last.Length;
                }
                unclosed.push_back(lastUnitUnclosed(end));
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
                unclosed.push_back(
                    lastUnitUnclosed(static_cast<std::size_t>(FinishedRange(index).End)));
            }
        }
        std::vector<std::u16string_view> forms(static_cast<std::size_t>(Words.Count()) + 1);
        for (int32_t position = 1; position <= Words.Count(); ++position)
            forms[static_cast<std::size_t>(position)] = Words.Item(position).Token;

        CentralityRanking ranking = RankSentencesByCentrality(
            {keepTokens_ ? std::span<const int32_t>(words) : std::span<const int32_t>(WordIds),
             starts, paragraphs, unclosed, forms});
        for (std::size_t index = 0; index < count; ++index) {
            if (keepTokens_)
                Sentences[index].Score = ranking.scores[index];
            else
                Finished[index].Score = ranking.scores[index];
        }
        RankOrder.resize(count);
        std::iota(RankOrder.begin(), RankOrder.end(), 0);
        std::ranges::stable_sort(RankOrder, std::greater<>{}, [&](int32_t index) {
            return ranking.scores[static_cast<std::size_t>(index)];
        });
        CentralWords = std::move(ranking.keyWords);
    });
}

}  // namespace lintavo
