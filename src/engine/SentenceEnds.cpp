#include "engine/SentenceEnds.h"

#include "engine/Unicode.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace lintavo {

namespace {

using namespace std::string_view_literals;

// Words whose period may be followed by more of the same sentence in lower
// case ("etc. and"); a capital after them starts a new sentence.
constexpr std::array ContinuingWords{u"etc"sv,  u"al"sv,   u"ca"sv,  u"esp"sv,
                                     u"incl"sv, u"resp"sv, u"misc"sv};

// Words whose period never ends a sentence ("Dr. Smith"), in the letter case
// in which they are written.
constexpr std::array Abbreviations{
    u"Mr"sv,  u"Mrs"sv,  u"Ms"sv,  u"Dr"sv,  u"Prof"sv, u"Sr"sv,     u"Jr"sv, u"St"sv,
    u"Mt"sv,  u"Rev"sv,  u"Fr"sv,  u"Gen"sv, u"Col"sv,  u"Capt"sv,   u"Lt"sv, u"Sgt"sv,
    u"Gov"sv, u"Sen"sv,  u"Rep"sv, u"Hon"sv, u"Fig"sv,  u"Figs"sv,   u"Eq"sv, u"Eqs"sv,
    u"Vol"sv, u"Vols"sv, u"Ch"sv,  u"Sec"sv, u"fig"sv,  u"figs"sv,   u"eq"sv, u"eqs"sv,
    u"vol"sv, u"vols"sv, u"pp"sv,  u"vs"sv,  u"cf"sv,   u"approx"sv, u"viz"sv};

template <std::size_t N>
bool IsOneOf(std::u16string_view word, const std::array<std::u16string_view, N>& words) {
    return std::ranges::find(words, word) != words.end();
}

// Whether `previous`, written directly before the token, is a word in Greek
// letters: there ";" is the question mark.
bool AfterGreekWord(const ParsedToken* previous, std::u16string_view text) {
    return previous != nullptr && previous->Def != 0 && !previous->FollowedByWhitespace &&
           Unicode::ScriptOfWord(previous->Token(text)) == Unicode::Script::Greek;
}

constexpr bool IsSpaceOrTab(char16_t c) {
    return c == u' ' || c == u'\t';
}

// What may begin a heading's next line.
bool IsCapitalOrDigit(char32_t c) {
    if (c < 0x80) return (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
    const int8_t type = u_charType(static_cast<UChar32>(c));
    return type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER ||
           type == U_DECIMAL_DIGIT_NUMBER;
}

}  // namespace

// Only the white space after a token may hold a line break: it tells where
// the next line begins, and whether the break ends the sentence.
bool SentenceEnds::AtWhiteSpace(bool closes, std::size_t tokenEnd, std::u16string_view text,
                                std::size_t next) {
    if (std::find(text.begin() + tokenEnd, text.begin() + next, u'\n') == text.begin() + next)
        return closes;
    const std::size_t lineLength = tokenEnd - lineStart_;
    StartLine(text, next);
    if (closes || next >= text.size()) return closes;
    if (markerEnd_ != 0) return true;
    return lineLength <= LongestHeading && !IsMark(text[tokenEnd - 1]) &&
           IsCapitalOrDigit(Unicode::At(text.data(), next, text.size()).value);
}

std::size_t SentenceEnds::ListMarkerEnd(std::u16string_view text, std::size_t at) {
    const std::size_t size = text.size();
    if (at >= size) return 0;
    const char16_t c = text[at];
    if (c == u'-' || c == u'*' || c == u'+' || c == u'\u2022' || c == u'\u2013')
        return at + 1 < size && IsSpaceOrTab(text[at + 1]) ? at + 1 : 0;
    // A number of up to three digits, so that a year at the start of a
    // wrapped line ("in\n1998. Then") still ends its sentence; or one letter.
    std::size_t end = at;
    while (end < size && end - at < 4 && text[end] >= u'0' && text[end] <= u'9') ++end;
    if (end == at || end - at > 3) {
        const Unicode::CodePoint letter = Unicode::At(text.data(), at, size);
        if (Unicode::KindOf(letter.value) != Unicode::Kind::Letter) return 0;
        end = at + letter.units;
    }
    if (end + 1 < size && (text[end] == u'.' || text[end] == u')') && IsSpaceOrTab(text[end + 1]))
        return end + 1;
    return 0;
}

// The token may be a mark or a closer: it extends the run before it, or starts
// one, or is neither and ends any run.
bool SentenceEnds::ClosesRun(const ParsedToken& token, const ParsedToken* previous,
                             std::u16string_view text, std::size_t next) {
    const char16_t c = text[token.Start];
    const bool attached = previous != nullptr && !previous->FollowedByWhitespace;
    const bool isMark = IsMark(c) || (c == u';' && AfterGreekWord(previous, text));
    const bool extends = runLength_ > 0 && attached;
    if (!isMark && !IsCloser(c) && !(IsCloserAfterMark(c) && extends && runHasMark_)) {
        runLength_ = 0;
        return false;
    }
    if (extends) {
        ++runLength_;
        runHasMark_ = runHasMark_ || isMark;
        runHasWideMark_ = runHasWideMark_ || IsWideMark(c);
    } else {
        runLength_ = 1;
        runHasMark_ = isMark;
        runHasWideMark_ = IsWideMark(c);
        wordBeforeRun_ = attached && previous->Def != 0 ? *previous : ParsedToken{};
    }
    if (!runHasMark_) return false;
    const bool last = next >= text.size();
    if (!token.FollowedByWhitespace && !last) {
        // Only a run of an ideographic or full-width mark ends where it ends.
        if (!runHasWideMark_ || IsMarkOrCloser(text[next]) || IsCloserAfterMark(text[next]))
            return false;
        return true;
    }

    const bool singlePeriod = runLength_ == 1 && c == u'.';
    const std::u16string_view word = singlePeriod ? wordBeforeRun_.Token(text) : u"";
    const bool lowerCaseNext =
        !last && Unicode::IsLowerCase(Unicode::At(text.data(), next, text.size()).value);
    if (lowerCaseNext && (runLength_ > 1 || word.size() == 1 || IsOneOf(word, ContinuingWords))) {
        return false;
    }
    return !IsOneOf(word, Abbreviations);
}

}  // namespace lintavo
