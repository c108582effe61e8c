#pragma once

#include "engine/Records.h"
#include "engine/SentenceRules.h"

#include <cstddef>
#include <string_view>

namespace lintavo {

// Decides, token by token in text order, which tokens close their sentence.
//
// Under the natural rules a sentence ends after a run of marks and closing
// brackets or quotation marks, written together, that holds a sentence-end
// mark and is followed by white space or the end of the text (an ideographic
// or full-width mark needs neither), unless the run is
// the period of an abbreviation, or an ellipsis, a one-letter word's period
// ("U.S.", "e.g.") and the like followed by a word in lower case. So "3.14",
// "www.example.com", "Dr. Smith" and "e.g. for" stay inside one sentence,
// and "Go." keeps its closing quotation mark.
//
// A single line break also ends a sentence under the natural rules where a
// reader sees one end: before a list item ("- ", "* ", "+ ", "• ",
// "– ", or a number or a single letter with "." or ")", then a space),
// and after a heading, a short line with no sentence-end mark above a line
// that begins with a capital letter or a digit. A list item's marker ("3.")
// ends nothing. Any other line break is where a hard-wrapped line was cut:
// the sentence goes on.
class SentenceEnds {
  public:
    explicit SentenceEnds(SentenceRules rules) : rules_(rules) {}

    // Where a line is longest and still a heading, in code units from its
    // first token to its last: wider than a title, narrower than lines
    // wrapped at 60 columns or more, whose breaks must not end sentences.
    static constexpr std::size_t LongestHeading = 40;

    // The reading begins with the token at `at`, at the start of a line.
    void StartLine(std::u16string_view text, std::size_t at) {
        lineStart_ = at;
        markerEnd_ = rules_ == SentenceRules::Natural ? ListMarkerEnd(text, at) : 0;
    }

    // `token` is the token just read, `previous` the one before it (none for
    // the first), `next` the position of the next token's first code unit
    // (the text's length when there is none).
    // Inline: it runs once per token, and most tokens are words.
    bool Closes(const ParsedToken& token, const ParsedToken* previous, bool endsParagraph,
                std::u16string_view text, std::size_t next) {
        if (rules_ == SentenceRules::Classic) return token.IsSentenceEnd;
        bool closes = endsParagraph;
        if (token.Length != 1 || !MayEndRun(text[token.Start])) {
            runLength_ = 0;
        } else if (ClosesRun(token, previous, text, next) && token.Start >= markerEnd_) {
            closes = true;
        }
        // Most tokens are followed by one space or by nothing: no line ends.
        const std::size_t tokenEnd = token.Start + token.Length;
        if (next == tokenEnd || (next == tokenEnd + 1 && text[tokenEnd] == u' ')) return closes;
        return AtWhiteSpace(closes, tokenEnd, text, next);
    }

    // The marks that end a sentence: ". ? !", the ideographic and full-width
    // ones, the doubled ones, the Arabic question mark, the Devanagari dandas
    // and the Greek question mark. Only ". ? !" under the classic rules.
    static constexpr bool IsMark(char16_t c) {
        if (c < 0x80) return c == u'.' || c == u'?' || c == u'!';
        return IsWideMark(c) || c == u'\u203C' || c == u'\u2047' || c == u'\u2048' ||
               c == u'\u2049' || c == u'\u061F' || c == u'\u0964' || c == u'\u0965' ||
               c == u'\u037E';
    }
    // Marks of scripts that put no space after them: they end their sentence
    // whatever follows the run they close.
    static constexpr bool IsWideMark(char16_t c) {
        return c == u'\u3002' || c == u'\uFF01' || c == u'\uFF1F' || c == u'\uFF61';
    }
    static constexpr bool IsCloser(char16_t c) {
        if (c < 0x80) return c == u'"' || c == u'\'' || c == u')' || c == u']' || c == u'}';
        return c == u'\u201D' || c == u'\u2019' || c == u'\u00BB' || c == u'\u203A' ||
               c == u'\u300D' || c == u'\u300F' || c == u'\uFF09' || c == u'\u3015' ||
               c == u'\u3011' || c == u'\u300B' || c == u'\u3009' || c == u'\uFF02' ||
               c == u'\uFF07' || c == u'\uFF3D' || c == u'\uFF5D';
    }
    // What opens a quotation in most languages but closes one in German
    // ("„So.“", "»So.«"): a closer only after a mark in the same run.
    static constexpr bool IsCloserAfterMark(char16_t c) {
        return c == u'\u201C' || c == u'\u00AB' || c == u'\u2039';
    }
    static constexpr bool IsMarkOrCloser(char16_t c) { return IsMark(c) || IsCloser(c); }
    // What the natural rules look at more closely: also ";" (after a Greek
    // word) and the quotation marks that close only after a mark.
    static constexpr bool MayEndRun(char16_t c) {
        return IsMarkOrCloser(c) || c == u';' || IsCloserAfterMark(c);
    }

    // Where the list item's marker that begins at `at` ends, or 0 when no
    // list item begins there.
    static std::size_t ListMarkerEnd(std::u16string_view text, std::size_t at);

  private:
    bool AtWhiteSpace(bool closes, std::size_t tokenEnd, std::u16string_view text,
                      std::size_t next);
    bool ClosesRun(const ParsedToken& token, const ParsedToken* previous, std::u16string_view text,
                   std::size_t next);

    SentenceRules rules_;
    // The run of marks and closers that ends at the current token.
    int runLength_ = 0;
    bool runHasMark_ = false;
    bool runHasWideMark_ = false;
    // The word written directly before the run; Length 0 when there is none.
    ParsedToken wordBeforeRun_{};
    // The first token of the current line, and the end of its list item's
    // marker (0 when it has none).
    std::size_t lineStart_ = 0;
    std::size_t markerEnd_ = 0;
};

}  // namespace lintavo
