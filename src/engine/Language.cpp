#include "engine/Language.h"

#include "engine/StopWordLists.h"

#include <span>
#include <string>
#include <unordered_set>

namespace lintavo {

namespace {

using Unicode::Script;

constexpr std::size_t LanguageCount = static_cast<std::size_t>(Language::Thai) + 1;

struct Names {
    std::string_view code;
    std::string_view name;
};
constexpr std::array<Names, LanguageCount> AllNames{{{"", ""},
                                                     {"en", "English"},
                                                     {"de", "German"},
                                                     {"fr", "French"},
                                                     {"es", "Spanish"},
                                                     {"ru", "Russian"},
                                                     {"el", "Greek"},
                                                     {"ja", "Japanese"},
                                                     {"zh", "Chinese"},
                                                     {"ko", "Korean"},
                                                     {"ar", "Arabic"},
                                                     {"hi", "Hindi"},
                                                     {"th", "Thai"}}};

// Modern Greek is written with accents that the Greek list leaves out: its
// words are compared without them.
bool ComparesWithoutMarks(Language language) {
    return language == Language::Greek;
}

// Looked up by view: a lookup per distinct word of every text makes no copy.
struct WordHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view word) const noexcept {
        return std::hash<std::u16string_view>()(word);
    }
};
using WordSet = std::unordered_set<std::u16string, WordHash, std::equal_to<>>;

WordSet MakeSet(std::u16string_view words, bool withoutMarks) {
    WordSet set;
    std::size_t start = 0;
    while (start < words.size()) {
        std::size_t space = words.find(u' ', start);
        if (space == std::u16string_view::npos) space = words.size();
        std::u16string key = Unicode::FoldCase(words.substr(start, space - start));
        set.insert(withoutMarks ? Unicode::WithoutMarks(key) : std::move(key));
        start = space + 1;
    }
    return set;
}

// The list each language's stop words are read from; English tells with its
// longer list and ignores only the short one.
std::u16string_view TellingList(Language language) {
    switch (language) {
        case Language::English:
            return StopWordLists::EnglishTelling;
        case Language::German:
            return StopWordLists::German;
        case Language::French:
            return StopWordLists::French;
        case Language::Spanish:
            return StopWordLists::Spanish;
        case Language::Russian:
            return StopWordLists::Russian;
        case Language::Greek:
            return StopWordLists::Greek;
        case Language::Japanese:
            return StopWordLists::Japanese;
        case Language::Chinese:
            return StopWordLists::Chinese;
        default:
            return {};
    }
}

// The languages with a list whose words are written in each script.
std::span<const Language> Candidates(Script script) {
    static constexpr Language latin[] = {Language::English, Language::German, Language::French,
                                         Language::Spanish};
    static constexpr Language cyrillic[] = {Language::Russian};
    static constexpr Language greek[] = {Language::Greek};
    static constexpr Language cjk[] = {Language::Japanese, Language::Chinese};
    switch (script) {
        case Script::Latin:
            return latin;
        case Script::Cyrillic:
            return cyrillic;
        case Script::Greek:
            return greek;
        case Script::Han:
        case Script::Kana:
            return cjk;
        default:
            return {};
    }
}

struct Lists {
    std::array<WordSet, LanguageCount> telling;
    WordSet englishKept;
    // Every word of the lists of the languages written in Latin letters, and
    // of those written in Chinese characters or kana: a word in none of them
    // (most words of a text) is looked up once, not once per language.
    WordSet latin;
    WordSet cjk;
};

const Lists& StopLists() {
    static const Lists lists = [] {
        Lists made;
        for (std::size_t i = 0; i < LanguageCount; ++i) {
            const auto language = static_cast<Language>(i);
            made.telling[i] = MakeSet(TellingList(language), ComparesWithoutMarks(language));
        }
        made.englishKept = MakeSet(StopWordLists::EnglishKept, false);
        const auto join = [&](Script script) {
            WordSet all;
            for (const Language language : Candidates(script)) {
                const WordSet& list = made.telling[static_cast<std::size_t>(language)];
                all.insert(list.begin(), list.end());
            }
            return all;
        };
        made.latin = join(Script::Latin);
        made.cjk = join(Script::Han);
        return made;
    }();
    return lists;
}

bool InList(const WordSet& set, std::u16string_view key, Language language) {
    if (set.empty()) return false;
    if (ComparesWithoutMarks(language)) return set.contains(Unicode::WithoutMarks(key));
    return set.contains(key);
}

// Fewer words than this, and a text's language is not clear.
constexpr int64_t FewestWords = 10;

}  // namespace

std::string_view LanguageCode(Language language) {
    return AllNames[static_cast<std::size_t>(language)].code;
}

std::string_view LanguageName(Language language) {
    return AllNames[static_cast<std::size_t>(language)].name;
}

void LanguageDetector::Add(std::u16string_view key, int32_t occurrences) {
    const Script script = Unicode::ScriptOfWord(key);
    words_[static_cast<std::size_t>(script)] += occurrences;
    const Lists& lists = StopLists();
    if (script == Script::Latin && !lists.latin.contains(key)) return;
    if ((script == Script::Han || script == Script::Kana) && !lists.cjk.contains(key)) return;
    for (const Language language : Candidates(script)) {
        const auto index = static_cast<std::size_t>(language);
        if (InList(lists.telling[index], key, language)) hits_[index] += occurrences;
    }
}

Language LanguageDetector::Decide() const {
    const auto words = [&](Script script) { return words_[static_cast<std::size_t>(script)]; };
    // Chinese and Japanese share the ideographs: the two are one block of
    // words here, told apart by the kana.
    Script main = Script::Other;
    int64_t most = 0;
    for (std::size_t i = 0; i < words_.size(); ++i) {
        const auto script = static_cast<Script>(i);
        if (script == Script::Other || script == Script::Kana) continue;
        const int64_t count =
            script == Script::Han ? words(Script::Han) + words(Script::Kana) : words_[i];
        if (count > most) {
            most = count;
            main = script;
        }
    }
    if (most < FewestWords) return Language::Unclear;
    switch (main) {
        case Script::Hangul:
            return Language::Korean;
        case Script::Arabic:
            return Language::Arabic;
        case Script::Devanagari:
            return Language::Hindi;
        case Script::Thai:
            return Language::Thai;
        default:
            break;
    }
    // A language of the script is clear when its stop words are a fair share
    // of the script's words, and more than any other language's; a tie goes
    // to the first, English for the Latin script.
    Language best = Language::Unclear;
    int64_t bestHits = 0;
    for (const Language language : Candidates(main)) {
        const int64_t hits = hits_[static_cast<std::size_t>(language)];
        if (hits > bestHits) {
            best = language;
            bestHits = hits;
        }
    }
    if (bestHits < 3 || bestHits * 50 < most) return Language::Unclear;
    if (main == Script::Han) {
        // Japanese writes its endings and particles in kana, Chinese none.
        return words(Script::Kana) * 10 >= most ? Language::Japanese : Language::Chinese;
    }
    return best;
}

std::size_t LeastLetters(Script script) {
    switch (script) {
        case Script::Han:
        case Script::Kana:
        case Script::Hangul:
            return 2;
        case Script::Thai:
            return 3;
        default:
            return 5;
    }
}

bool IsIgnored(std::u16string_view key, Language language) {
    const Lists& lists = StopLists();
    if (language == Language::Unclear || language == Language::English) {
        // The very rule of an English text, code unit for code unit; words
        // of other letters count their letters.
        bool ascii = true;
        for (const char16_t c : key) ascii = ascii && c < 0x80;
        if (ascii) return key.size() < 5 || lists.englishKept.contains(key);
    }
    if (Unicode::LetterCount(key) < LeastLetters(Unicode::ScriptOfWord(key))) return true;
    if (language == Language::Unclear || language == Language::English)
        return lists.englishKept.contains(key);
    return InList(lists.telling[static_cast<std::size_t>(language)], key, language);
}

}  // namespace lintavo
