#include "cli/JsonText.h"

#include <simdjson.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using lintavo::AppendJsonString;

// Overload resolution picks the UTF-16 form of AppendJsonString here and the UTF-8 form in
// JsonFromUtf8.
std::string Json(std::u16string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

std::string JsonFromUtf8(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

TEST(JsonTextTest, EscapesEveryControlCharacter) {
    const char* named[32] = {};
    named[0x08] = "\\b";
    named[0x09] = "\\t";
    named[0x0A] = "\\n";
    named[0x0C] = "\\f";
    named[0x0D] = "\\r";
    for (char16_t c = 0; c < 0x20; ++c) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
        const std::string expected = std::string("\"a") + (named[c] ? named[c] : hex) + "b\"";
        // Both overloads must escape every control character identically.
        EXPECT_EQ(Json(std::u16string{u'a', c, u'b'}), expected) << "U+" << hex;
        EXPECT_EQ(JsonFromUtf8(std::string{'a', static_cast<char>(c), 'b'}), expected)
            << "U+" << hex;
    }
}

// Slash and DEL pass through unescaped, and code points are written as raw UTF-8 of two to four
// bytes. A surrogate that is not a high unit followed by a low one becomes U+FFFD (EF BF BD), one
// per unit.
TEST(JsonTextTest, WritesEachKindOfCharacter) {
    const struct {
        std::u16string_view text;
        std::string_view json;
    } cases[] = {
        {u"", R"("")"},
        {u"plain text", R"("plain text")"},
        {u"say \"hi\"", R"("say \"hi\"")"},
        {u"C:\\dir\\", R"("C:\\dir\\")"},
        {u"a/b \x7F", "\"a/b \x7F\""},                          // no need to escape these
        {u"caf\u00E9 \u20AC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // two and three bytes
        {u"\U0001F600!", "\"\xF0\x9F\x98\x80!\""},              // a surrogate pair, four bytes
        {u"\u2028\u2029", R"("\u2028\u2029")"},
        {u"a\xD800"
         u"b",
         "\"a\xEF\xBF\xBD"
         "b\""},                                            // lone high surrogate
        {u"a\xDC00", "\"a\xEF\xBF\xBD\""},                  // lone low surrogate
        {u"\xDC00\xD800", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a pair in the wrong order
    };
    for (const auto& [text, json] : cases) EXPECT_EQ(Json(text), json);
}

// Each byte that cannot start or continue a valid sequence becomes its own U+FFFD. The overlong
// pair gives two, the encoded surrogate three, the two-byte truncation two before "x", and the
// sequence above U+10FFFF four.
TEST(JsonTextTest, ReplacesEachBadUtf8ByteOfAName) {
    const struct {
        std::string_view bytes;
        std::string_view json;
    } cases[] = {
        {"caf\xC3\xA9.txt", "\"caf\xC3\xA9.txt\""},
        {"a\xFF"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong slash
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
        {"\xE2\x82"
         "x",
         "\"\xEF\xBF\xBD\xEF\xBF\xBD"
         "x\""},  // cut short
        {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xF0\x9F\x98\x80\"", "\"\xF0\x9F\x98\x80\\\"\""},
    };
    for (const auto& [bytes, json] : cases) EXPECT_EQ(JsonFromUtf8(bytes), json);
    // ValidUtf8 applies the same replacement without adding quotes or escapes.
    EXPECT_EQ(lintavo::ValidUtf8("a\xFF\xF0\x9F\x98\x80"), "a\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

// Whatever we write, a JSON parser reads back as the text we meant.
TEST(JsonTextTest, ReadsBackAsTheSameText) {
    std::u16string text;
    // Covers all of ASCII, including every control character, followed by two-, three- and
    // four-byte characters.
    for (char16_t c = 0; c < 0x80; ++c) text += c;
    text += u"\u00E9\u0416\u4E2D\uFFFD\u2028\U0001F600\U0010FFFF";
    std::string json = Json(text);
    simdjson::dom::parser parser;
    std::string_view back;
    // simdjson parses from a padded_string, and the top-level value is read as a string_view of
    // the decoded bytes.
    ASSERT_EQ(parser.parse(simdjson::padded_string(json)).get(back), simdjson::SUCCESS) << json;
    EXPECT_EQ(lintavo::Utf16FromUtf8(back), text);
}

TEST(JsonTextTest, DecodesUtf8ToUtf16) {
    EXPECT_EQ(lintavo::Utf16FromUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"),
              u"a\u00E9\u20AC\U0001F600");
    EXPECT_EQ(lintavo::Utf16FromUtf8("a\xFF"), u"a\uFFFD");
}

// CodePointRanges maps UTF-16 code-unit ranges to code points: each surrogate pair before a
// boundary lowers it by one. For {10, 22}, two pairs come before 10, giving 8; one more lies
// inside, so the end is 22 - 3 = 19. {23, 27} becomes {20, 24}.
TEST(JsonTextTest, CountsRangesInCodePoints) {
    // Two astral characters before the second range and one inside it.
    const std::u16string text = u"One. \U0001F600\U0001F601 Two \U0001F602 here. End.";
    const std::vector<lintavo::TextRange> ranges{{0, 4}, {10, 22}, {23, 27}};
    ASSERT_EQ(text.substr(10, 12), u"Two \U0001F602 here.");
    ASSERT_EQ(text.substr(23, 4), u"End.");
    const std::vector<lintavo::CodePointRange> expected{{0, 4}, {8, 19}, {20, 24}};
    EXPECT_EQ(lintavo::CodePointRanges(text, ranges), expected);
    EXPECT_TRUE(lintavo::CodePointRanges(text, {}).empty());
}

}  // namespace
