#include "engine/SentenceEnds.h"

#include "engine/Unicode.h"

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

}  // namespace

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
