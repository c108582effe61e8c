/*
 * Checks language detection, the stop-word test, Unicode classification and folding, and the
 * dictionary word breaker. Words splits a text the way the natural rules do: a run of letters
 * becomes one case-folded word, and a run of a script written without spaces is handed to a
 * WordBreaker, which cuts it into several words. Detect counts those words and gives each distinct
 * word, with its count, to a LanguageDetector before asking for one decision. The Unicode tests
 * pin down the kinds and run ends that Words depends on. The breaker tests require that reusing
 * one breaker never changes its cuts.
 */
#include "engine/Language.h"
#include "engine/Unicode.h"
#include "engine/WordBreaker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace lintavo {
namespace {

using Unicode::Kind;

// Short texts of our own, one per language, on one subject.
struct Sample {
    Language language;
    std::u16string_view text;
};
// Twelve samples, each paired with the language it must be detected as, in Latin, Cyrillic, Greek,
// Arabic, Devanagari, Han, kana, Hangul and Thai script.
constexpr Sample Samples[] = {
    {Language::English,
     u"The new release of the system brings a faster installer. It also keeps the old settings "
     u"of every user who upgrades from the previous version, and it asks them nothing."},
    {Language::German,
     u"Die neue Version des Systems bringt ein schnelleres Installationsprogramm. Sie behält "
     u"auch die alten Einstellungen jedes Benutzers, der von der vorigen Version kommt, und "
     u"fragt ihn nichts."},
    {Language::French,
     u"La nouvelle version du système apporte un installateur plus rapide. Elle garde aussi "
     u"les anciens réglages de chaque utilisateur qui vient de la version précédente, et ne "
     u"lui demande rien."},
    {Language::Spanish,
     u"La nueva versión del sistema trae un instalador más rápido. También conserva los "
     u"ajustes antiguos de cada usuario que viene de la versión anterior, y no le pregunta "
     u"nada."},
    {Language::Russian,
     u"Новая версия системы приносит более быстрый установщик. Она также сохраняет старые "
     u"настройки каждого пользователя, который переходит с предыдущей версии, и ничего у "
     u"него не спрашивает."},
    {Language::Greek,
     u"Η νέα έκδοση του συστήματος φέρνει ένα πιο γρήγορο πρόγραμμα εγκατάστασης. Κρατά "
     u"επίσης τις παλιές ρυθμίσεις κάθε χρήστη που έρχεται από την προηγούμενη έκδοση, και "
     u"δεν τον ρωτά τίποτα."},
    {Language::Japanese,
     u"システムの新しい版は、より速いインストーラを持っています。前の版から来たすべての利用者"
     u"の古い設定も保ち、何も尋ねません。"},
    {Language::Chinese,
     u"系统的新版本带来了更快的安装程序。它也保留了从上一个版本升级的每个用户的旧设置，"
     u"而且什么都不问他们。"},
    {Language::Korean,
     u"시스템의 새 버전은 더 빠른 설치 프로그램을 제공합니다. 이전 버전에서 업그레이드하는 "
     u"모든 사용자의 기존 설정도 그대로 유지하며 아무것도 묻지 않습니다."},
    {Language::Arabic,
     u"الإصدار الجديد من النظام يقدم برنامج تثبيت أسرع. ويحتفظ أيضا بالإعدادات القديمة لكل "
     u"مستخدم يأتي من الإصدار السابق، ولا يسأله عن شيء."},
    {Language::Hindi,
     u"सिस्टम का नया संस्करण एक तेज़ इंस्टॉलर लाता है। यह पिछले संस्करण से आने वाले हर "
     u"उपयोगकर्ता की पुरानी सेटिंग्स भी रखता है, और उससे कुछ नहीं पूछता।"},
    {Language::Thai,
     u"รุ่นใหม่ของระบบมีโปรแกรมติดตั้งที่เร็วขึ้น และยังเก็บการตั้งค่าเดิมของผู้ใช้ทุกคนที่มาจาก"
     u"รุ่นก่อนหน้า โดยไม่ถามอะไรเลย"},
};

// The words of a text as the natural rules cut them, case folded.
std::vector<std::u16string> Words(std::u16string_view text) {
    std::vector<std::u16string> words;
    WordBreaker breaker;
    std::vector<std::size_t> ends;
    for (std::size_t at = 0; at < text.size();) {
        const Unicode::CodePoint point = Unicode::At(text.data(), at, text.size());
        const Kind kind = Unicode::KindOf(point.value);
        // Digits, marks, punctuation and spaces are skipped one code point at a time, and units is
        // 2 for a surrogate pair. A mark that follows a letter never reaches this point, because
        // WordEnd takes it into the letter's word.
        if (kind != Kind::Letter && kind != Kind::Spaceless) {
            at += point.units;
            continue;
        }
        // WordEnd stops where the kind changes. "Linux用の設定" therefore gives a letter run and a
        // separate spaceless run, as the WordsTakeTheirMarks test shows.
        const std::size_t end = Unicode::WordEnd(text.data(), at, text.size(), kind);
        if (kind == Kind::Letter) {
            words.push_back(Unicode::FoldCase(text.substr(at, end - at)));
        } else {
            // Cut fills ends with offsets relative to the run, so each word spans from the
            // previous end to this one, shifted by at. For example, "ภาษาไทย" with ends {4, 7}
            // yields words of 4 and 3 units.
            breaker.Cut(text.substr(at, end - at), ends);
            std::size_t from = 0;
            for (const std::size_t to : ends) {
                words.push_back(Unicode::FoldCase(text.substr(at + from, to - from)));
                from = to;
            }
        }
        at = end;
    }
    return words;
}

// Identical folded words are merged first, so the detector sees each word once with its count. The
// std::map makes the order of Add calls alphabetical and the same on every run.
Language Detect(std::u16string_view text) {
    std::map<std::u16string, int32_t> counts;
    for (const std::u16string& word : Words(text)) ++counts[word];
    LanguageDetector detector;
    for (const auto& [word, count] : counts) detector.Add(word, count);
    return detector.Decide();
}

// Language names are compared instead of enum values, so a failure prints which language was
// detected and which was expected.
TEST(LanguageTest, EachSampleIsToldItsLanguage) {
    for (const Sample& sample : Samples) {
        EXPECT_EQ(LanguageName(Detect(sample.text)), LanguageName(sample.language))
            << "sample in " << LanguageName(sample.language);
    }
}

// A three-word sentence, an empty text and a list of Latin names with no stop words all give the
// detector too little to decide.
TEST(LanguageTest, ShortOrUnknownTextsAreUnclear) {
    EXPECT_EQ(Detect(u"Lintavo condenses files."), Language::Unclear);
    EXPECT_EQ(Detect(u""), Language::Unclear);
    // Latin words without the stop words of any list.
    EXPECT_EQ(Detect(u"Kiribati Tuvalu Nauru Vanuatu Samoa Tonga Fiji Palau Niue Tokelau Wallis "
                     u"Futuna Pitcairn"),
              Language::Unclear);
}

// Codes are two letters, and Unclear has the empty code.
TEST(LanguageTest, CodesAndNames) {
    EXPECT_EQ(LanguageCode(Language::German), "de");
    EXPECT_EQ(LanguageCode(Language::Chinese), "zh");
    EXPECT_EQ(LanguageName(Language::Greek), "Greek");
    EXPECT_EQ(LanguageCode(Language::Unclear), "");
}

// Each case gives a key, the language it is checked under, and whether IsIgnored must report it as
// ignored. The cases show both a length rule, counted in letters or characters, and the stop-word
// lists of each language.
TEST(LanguageTest, IgnoredWords) {
    struct Case {
        std::u16string_view key;
        Language language;
        bool ignored;
    };
    const Case cases[] = {
        // English and unclear texts: the short list and 5 code units.
        {u"house", Language::English, false},
        {u"tree", Language::English, true},
        {u"which", Language::English, false},
        {u"which", Language::Unclear, false},
        // The stop words of a language, however long.
        {u"zwischen", Language::German, true},
        {u"zwischen", Language::English, false},
        {u"während", Language::German, true},
        {u"dass", Language::German, true},  // the list's "daß", folded
        {u"installation", Language::German, false},
        {u"cette", Language::French, true},
        {u"nuestras", Language::Spanish, true},
        {u"только", Language::Russian, true},
        {u"система", Language::Russian, false},
        // Greek compares without its accents.
        {u"αυτό", Language::Greek, true},
        {u"σύστημα", Language::Greek, false},
        // Letters, not code units: five letters with a combining accent.
        {u"cafe\u0301s", Language::French, false},
        {u"cafe\u0301", Language::French, true},
        // Ideographs and kana: one character is too short, two will do.
        {u"系", Language::Chinese, true},
        {u"系统", Language::Chinese, false},
        {u"这", Language::Chinese, true},
        {u"設定", Language::Japanese, false},
        {u"です", Language::Japanese, true},
        {u"설정", Language::Korean, false},
        {u"ระบบ", Language::Thai, false},
    };
    // The message names the language and the key's length in code units, not the key itself.
    for (const Case& c : cases) {
        EXPECT_EQ(IsIgnored(c.key, c.language), c.ignored)
            << std::string(LanguageName(c.language)) << " word of " << c.key.size() << " units";
    }
}

// Asked twice: the second answer comes from what the first found out.
TEST(UnicodeTest, Kinds) {
    struct Case {
        char32_t point;
        Kind kind;
    };
    // Hangul counts as a letter because Korean is written with spaces. Han, kana, the prolonged
    // sound mark and Thai are spaceless. The ideographic full stop, a noncharacter and a
    // private-use point are Other. Digits of other scripts are still Digit.
    constexpr Case cases[] = {
        {U'a', Kind::Letter},
        {U'7', Kind::Digit},
        {U'.', Kind::Other},
        {U'é', Kind::Letter},
        {U'Ж', Kind::Letter},
        {U'ع', Kind::Letter},
        {U'\u0301', Kind::Mark},
        {U'\u0663', Kind::Digit},  // Arabic-Indic three
        {U'\uFF15', Kind::Digit},  // full-width five
        {U'漢', Kind::Spaceless},
        {U'か', Kind::Spaceless},
        {U'ー', Kind::Spaceless},
        {U'ก', Kind::Spaceless},
        {U'한', Kind::Letter},
        {U'\U00020000', Kind::Spaceless},
        {U'。', Kind::Other},
        {U'\uFFFF', Kind::Other},
        {U'\uE000', Kind::Other},  // private use
    };
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            EXPECT_EQ(Unicode::KindOf(c.point), c.kind)
                << "U+" << std::hex << static_cast<std::uint32_t>(c.point) << ", round " << round;
        }
    }
    // IsLowerCase is true only for a lower-case letter: the capital and the uncased ideograph both
    // give false.
    EXPECT_TRUE(Unicode::IsLowerCase(U'т'));
    EXPECT_FALSE(Unicode::IsLowerCase(U'Т'));
    EXPECT_FALSE(Unicode::IsLowerCase(U'漢'));
}

TEST(UnicodeTest, WordsTakeTheirMarksAndStopAtAnotherKind) {
    const std::u16string_view text = u"cafe\u0301 Linux用の設定 x\U0001D400y";
    // The text is c a f e U+0301 at 0–4, a space at 5, "Linux" at 6–10, four spaceless characters
    // at 11–14, a space at 15, then x, a two-unit letter and y at 16–19. The accent at 4 belongs
    // to the word, so the first word ends at the space, 5.
    EXPECT_EQ(Unicode::WordEnd(text.data(), 0, text.size(), Kind::Letter), 5u);
    // "Linux" ends at 11, where the first spaceless character begins a different kind.
    EXPECT_EQ(Unicode::WordEnd(text.data(), 6, text.size(), Kind::Letter), 11u);
    EXPECT_EQ(Unicode::WordEnd(text.data(), 11, text.size(), Kind::Spaceless), 15u);
    // A letter beyond the first plane is two code units of one word.
    EXPECT_EQ(Unicode::WordEnd(text.data(), 16, text.size(), Kind::Letter), text.size());
}

TEST(UnicodeTest, FullCaseFolding) {
    // Full folding turns ß into two letters, so both spellings give the same key.
    EXPECT_EQ(Unicode::FoldCase(u"Straße"), u"strasse");
    EXPECT_EQ(Unicode::FoldCase(u"STRASSE"), u"strasse");
    // Capital sigma folds to the same letter as both the medial and the final lower-case form.
    EXPECT_EQ(Unicode::FoldCase(u"ΣΟΦΟΣ"), Unicode::FoldCase(u"σοφος"));
    EXPECT_EQ(Unicode::FoldCase(u"Привет"), u"привет");
    EXPECT_EQ(Unicode::FoldCase(u"ASCII Only"), u"ascii only");
    EXPECT_EQ(Unicode::LetterCount(u"cafe\u0301"), 4u);
    EXPECT_EQ(Unicode::WithoutMarks(u"αυτό"), u"αυτο");
}

// Cut replaces the contents of ends with end offsets, and the last offset equals the run's length.
// An empty run still gives the single end 0.
TEST(WordBreakerTest, CutsRunsWrittenWithoutSpaces) {
    WordBreaker breaker;
    std::vector<std::size_t> ends;
    breaker.Cut(u"系统的新版本", ends);
    EXPECT_GT(ends.size(), 1u);
    EXPECT_EQ(ends.back(), 6u);
    breaker.Cut(u"ภาษาไทย", ends);
    EXPECT_EQ(ends, (std::vector<std::size_t>{4, 7}));
    breaker.Cut(u"", ends);
    EXPECT_EQ(ends, (std::vector<std::size_t>{0}));
}

// Runs met again are cut from memory: the cuts must be the dictionary's,
// whatever came between, for short runs, one-character runs and runs too long
// to keep.
TEST(WordBreakerTest, CutsARunMetAgainAsTheFirstTime) {
    // A run of at least 300 code units, built by repeating one Thai phrase.
    std::u16string longRun;
    while (longRun.size() < 300) longRun += u"รุ่นใหม่ของระบบมีโปรแกรมติดตั้งที่เร็วขึ้น";
    const std::u16string_view runs[] = {
        u"系统的新版本", u"新しいリリースでは", u"ภาษาไทย", u"語", u"\U00020B9F", u"\U00020B9F語",
        u"インストーラー", longRun, u"システムの新しい版は速いインストーラーをもたらす",
    };
    // The reference cuts come from a fresh breaker for each run, so no earlier run can affect
    // them.
    std::vector<std::vector<std::size_t>> first;
    for (const std::u16string_view run : runs) {
        WordBreaker fresh;
        first.emplace_back();
        fresh.Cut(run, first.back());
    }
    // A single ideograph is one word of one unit.
    EXPECT_EQ(first[3], (std::vector<std::size_t>{1}));
    // A character beyond the first plane is one word of two code units.
    EXPECT_EQ(first[4], (std::vector<std::size_t>{2}));
    EXPECT_EQ(first[7].back(), longRun.size());
    // The long run must be cut into many words, not left as one piece.
    EXPECT_GT(first[7].size(), 20u);
    WordBreaker shared;
    std::vector<std::size_t> ends;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < std::size(runs); ++i) {
            // Round 1 goes backwards, so each run follows a different predecessor than in rounds 0
            // and 2.
            const std::size_t at = round == 1 ? std::size(runs) - 1 - i : i;
            shared.Cut(runs[at], ends);
            EXPECT_EQ(ends, first[at]) << "run " << at << ", round " << round;
        }
    }
}

}  // namespace
}  // namespace lintavo
