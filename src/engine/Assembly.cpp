#include "engine/StringProcessing.h"
#include "engine/Summarizer.h"

#include <bit>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lintavo {

namespace {

using StringProcessing::IsWhiteSpace;

constexpr char16_t SentenceSeparator[] = u"  ";

// Where the next run of white space that is not a single space begins in
// [at, end): the first tab, CR or LF, or the first space followed by white
// space; `end` when there is none. A run always begins with such a unit, so
// the runs that joining changes are found without stopping at every space.
inline const char16_t* NextIrregularRun(const char16_t* at, const char16_t* end) {
#if defined(__SSE2__)
    // Eight units at a time, with the unit after each of them.
    const __m128i space = _mm_set1_epi16(u' ');
    const auto whiteSpace = [&](__m128i units) {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, space),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\t'))),
                            _mm_or_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(u'\r')),
                                         _mm_cmpeq_epi16(units, _mm_set1_epi16(u'\n'))));
    };
    for (; end - at > 8; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i spaces = _mm_cmpeq_epi16(units, space);
        const __m128i white = whiteSpace(units);
        const __m128i irregular =
            _mm_or_si128(_mm_andnot_si128(spaces, white), _mm_and_si128(spaces, whiteSpace(next)));
        const auto mask = static_cast<unsigned>(_mm_movemask_epi8(irregular));
        if (mask != 0) return at + std::countr_zero(mask) / 2;
    }
#endif
    for (; at != end; ++at) {
        if (*at == u' ' ? at + 1 != end && IsWhiteSpace(at[1]) : IsWhiteSpace(*at)) return at;
    }
    return end;
}

// The text of a stretch of tokens: every run of white space between them
// becomes one space. A token never holds white space, so this is the tokens
// joined as SentenceText joins them.
void AppendJoined(std::u16string& out, std::u16string_view text) {
    // Copied in pieces between the runs that change: most runs are a single
    // space already.
    const char16_t* const end = text.data() + text.size();
    const char16_t* piece = text.data();
    for (const char16_t* run = NextIrregularRun(piece, end); run != end;
         run = NextIrregularRun(piece, end)) {
        out.append(piece, run);
        out += u' ';
        piece = run;
        while (piece != end && IsWhiteSpace(*piece)) ++piece;
    }
    out.append(piece, end);
}

}  // namespace

const std::u16string& Summarizer::AssembleSummary() {
    Trap trap(reporter_, "in Quorvane.Summarizer.Summarize ");
    Summary.clear();
    std::size_t size = 0;
    for (const TextRange& range : Kept)
        size += static_cast<std::size_t>(range.End - range.Begin) + 6;
    // With a little room to spare, a caller can put a heading in front of the
    // summary without copying it.
    trap.step(128, [&] { Summary.reserve(size + 64); });

    const std::u16string_view lineBreak = this->lineBreak();
    int32_t lastParagraph = 0;                                // 122
    for (std::size_t kept = 0; kept < Kept.size(); ++kept) {  // 132 .. 136
        const int32_t paragraph = KeptParagraphs[kept];
        trap.step(144, [&] {
            if (!Summary.empty()) Summary += SentenceSeparator;
        });
        if (paragraph != lastParagraph) {  // 146
            lastParagraph = paragraph;     // 148
            if (!Summary.empty())
                trap.step(152, [&] {
                    Summary += lineBreak;
                    Summary += lineBreak;
                });
        }
        const TextRange range = Kept[kept];
        trap.step(154, [&] {
            AppendJoined(Summary, std::u16string_view(Source).substr(
                                      static_cast<std::size_t>(range.Begin),
                                      static_cast<std::size_t>(range.End - range.Begin)));
        });
    }
    return Summary;
}

std::u16string Summarizer::SentenceText(const SentenceInfo& sentence) const {
    std::u16string out;
    const auto last =
        std::min<std::size_t>(static_cast<std::size_t>(sentence.LastWord), WordSequence.size());
    for (std::size_t i = static_cast<std::size_t>(sentence.FirstWord); i <= last; ++i) {
        const WordInstance& token = WordSequence[i - 1];
        out += token.Token(Source);
        if (token.FollowedByWhitespace && i < last) out += u' ';
    }
    return out;
}

}  // namespace lintavo
