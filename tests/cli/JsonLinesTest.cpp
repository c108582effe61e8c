/*
 * Tests the JSON Lines front end. RecordCondenser turns one input line into one output line:
 * either the record's id, word counts, keywords, language, optional sentence offsets and summary,
 * or an error line plus a standard-error message. LineReader feeds it numbered lines from several
 * sources in turn. Each Condense case goes through one helper that fixes the options and the
 * line's numbering. Expected output is therefore built from the shared Text, Digest and Summary
 * pieces.
 */
#include "cli/JsonLines.h"

#include "batch/OneFileJob.h"

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using lintavo::InputLine;
using lintavo::JsonLinesOptions;
using lintavo::LineReader;
using lintavo::RecordCondenser;

// At 70 % this keeps only the last paragraph, from code unit 33 to 53.
constexpr char Text[] = R"(Apple apple berry.\r\n\r\nCherry.\r\n\r\nApple  berry\r\nberry.)";
// Output between the id and the summary. The 7 words are the three Apple/apple, three berry and
// one Cherry of Text. The 3 kept are those of the last paragraph. A text this short gets a null
// language.
constexpr char Digest[] =
    R"("words": 7, "kept": 3, "keywords": ["apple", "berry", "cherry"], "language": null, )";
// The raw string keeps the escape characters, so the summary's source is the last paragraph with
// the CR LF escapes decoded by the JSON parser. Its double space and line break come out as single
// spaces.
constexpr char Summary[] = R"("summary": "Apple berry berry."})";

std::string Condense(const std::string& line, bool offsets = false,
                     std::string* message = nullptr) {
    JsonLinesOptions options;
    options.length = 70;
    options.offsets = offsets;
    RecordCondenser condenser(options);
    // The fields are the raw bytes, the running line number, the line within its source and the
    // source name, as LineReader fills them below.
    lintavo::LineOutcome outcome = condenser(InputLine{line, 4, 2, "in.jsonl"});
    if (message) *message = outcome.message;
    return outcome.json;
}

TEST(JsonLinesTest, CondensesARecordAndEchoesItsIdAsWritten) {
    const struct {
        std::string id;  // as written in the input; empty for none
    } cases[] = {{""},
                 {R"("a\"b")"},
                 {"1.50"},
                 {"123456789012345678901234567890"},
                 {R"({"k": [1, 2], "s": "\u00e9"})"},
                 {"null"},
                 {"[ ]"}};
    for (const auto& [id] : cases) {
        // With no id the output starts straight at "words", so the expected line is "{" followed
        // by the digest.
        const std::string idField = id.empty() ? "" : R"("id": )" + id + ", ";
        std::string message;
        EXPECT_EQ(Condense("{" + idField + R"("other": [true], "text": ")" + Text + "\"}", false,
                           &message),
                  "{" + idField + Digest + Summary + "\n")
            << id;
        // A record that condenses writes nothing to standard error.
        EXPECT_EQ(message, "");
    }
}

// Offsets are half-open. In the decoded text the last paragraph starts at 33 and runs 20
// characters (5 + 2 + 5 + 2 + 6), so it ends at 53.
TEST(JsonLinesTest, GivesSentenceOffsetsInCodePointsOnRequest) {
    EXPECT_EQ(Condense(std::string(R"({"text": ")") + Text + "\"}", true),
              std::string("{") + Digest + R"("sentences": [[33, 53]], )" + Summary + "\n");
    // An astral character counts once, and an escape as the character it stands for.
    EXPECT_EQ(Condense(std::string(R"({"text": "\ud83d\ude00\t)") + Text + "\"}", true),
              std::string("{") + Digest + R"("sentences": [[35, 55]], )" + Summary + "\n");
    // Four raw UTF-8 bytes make one astral character. With the space after them they shift both
    // offsets by 2, the same as the escaped pair and the tab above.
    EXPECT_EQ(Condense(std::string("{\"text\": \"\xF0\x9F\x98\x80 ") + Text + "\"}", true),
              std::string("{") + Digest + R"("sentences": [[35, 55]], )" + Summary + "\n");
}

// Three long sentences in different scripts and languages are each matched to a language code. A
// four-word text gets null.
TEST(JsonLinesTest, TellsTheLanguageOfEachRecord) {
    const struct {
        std::string text;
        std::string language;  // as written in the output
    } cases[] = {
        {"The keeper of the lighthouse had a habit of counting the ships that passed at night, "
         "and he wrote their names in a book that he kept by the lamp.",
         R"("en")"},
        {"Der W\u00e4rter des Leuchtturms hatte die Gewohnheit, die Schiffe zu z\u00e4hlen, die in "
         "der Nacht vorbeifuhren, und er schrieb ihre Namen in ein Buch.",
         R"("de")"},
        {"\u0421\u0442\u043e\u0440\u043e\u0436 \u043c\u0430\u044f\u043a\u0430 "
         "\u0441\u0447\u0438\u0442\u0430\u043b \u043a\u043e\u0440\u0430\u0431\u043b\u0438 "
         "\u043d\u043e\u0447\u044c\u044e, \u0438 \u043e\u043d \u0437\u0430\u043f\u0438"
         "\u0441\u044b\u0432\u0430\u043b \u0438\u0445 \u0432 \u043a\u043d\u0438\u0433"
         "\u0443, \u0438 \u043e\u043d \u0431\u044b\u043b \u0443 \u043b\u0430\u043c\u043f"
         "\u044b \u0438 \u043d\u0435 \u0441\u043f\u0430\u043b.",
         R"("ru")"},
        {"Too few words.", "null"},
    };
    for (const auto& [text, language] : cases) {
        const std::string out = Condense(R"({"text": ")" + text + "\"}");
        // Only the language field is checked here, so the rest of each record may vary.
        EXPECT_NE(out.find(R"("language": )" + language + ", "), std::string::npos) << out;
    }
}

// Checks run in the order the cases show: JSON validity, then an object, then a "text" string,
// then its UTF-8, and lastly the length limit tested below. An id is echoed in the error line once
// the object parses, even a huge number or an array. It is not echoed when the line is not valid
// JSON (the "01" case). The key match is case-sensitive, so "Text" does not count.
TEST(JsonLinesTest, TurnsABadLineIntoAnErrorLine) {
    const struct {
        std::string line;
        std::string json;
        std::string reason;  // on standard error
    } cases[] = {
        {"not json", R"({"line": 4, "error": "not valid JSON"})", "not valid JSON"},
        {R"({"text": "a", "x": [1, 2})", R"({"line": 4, "error": "not valid JSON"})",
         "not valid JSON"},
        {R"({"text": "a"} {})", R"({"line": 4, "error": "not valid JSON"})", "not valid JSON"},
        {R"(["text", "a"])", R"({"line": 4, "error": "not a JSON object"})", "not a JSON object"},
        {R"("text")", R"({"line": 4, "error": "not a JSON object"})", "not a JSON object"},
        {R"({"id": 7})", R"({"line": 4, "id": 7, "error": "no \"text\" string"})",
         "no \"text\" string"},
        {R"({"id": "x", "text": null})", R"({"line": 4, "id": "x", "error": "no \"text\" string"})",
         "no \"text\" string"},
        {R"({"id": 1e999, "text": 5})",
         R"({"line": 4, "id": 1e999, "error": "no \"text\" string"})", "no \"text\" string"},
        {R"({"Text": "a"})", R"({"line": 4, "error": "no \"text\" string"})", "no \"text\" string"},
        {"{\"id\": [1], \"text\": \"caf\xE9\"}",
         R"({"line": 4, "id": [1], "error": "invalid UTF-8"})", "invalid UTF-8"},
        {"{\"text\": \"\xC0\xAF\"}", R"({"line": 4, "error": "invalid UTF-8"})", "invalid UTF-8"},
        // Numbers beyond a double are read another way, which must not let bad JSON through.
        {R"({"id": 01, "text": "a", "n": 1e999})", R"({"line": 4, "error": "not valid JSON"})",
         "not valid JSON"},
        {R"({"text": "a", "n": [1e999, 1.]})", R"({"line": 4, "error": "not valid JSON"})",
         "not valid JSON"},
        {R"({"text": "a", "n": 1e999, "s": "\q"})", R"({"line": 4, "error": "not valid JSON"})",
         "not valid JSON"},
        {R"({"text": "a", "n": 1e999} x)", R"({"line": 4, "error": "not valid JSON"})",
         "not valid JSON"},
        {R"([1e999])", R"({"line": 4, "error": "not a JSON object"})", "not a JSON object"},
        {R"({"id": -2E+999, "text": {"n": 1e999}})",
         R"({"line": 4, "id": -2E+999, "error": "no \"text\" string"})", "no \"text\" string"},
    };
    for (const auto& [line, json, reason] : cases) {
        std::string message;
        EXPECT_EQ(Condense(line, false, &message), json + "\n") << line;
        // The message names the source and its own line number, not the running number used in the
        // JSON.
        EXPECT_EQ(message, "lintavo-cli: in.jsonl: line 2: " + reason) << line;
    }
}

// The fixture provides a temporary folder with Write and Path helpers.
class LineReaderTest : public lintavo::testing::TempFolderTest {};

TEST_F(LineReaderTest, ReadsLinesOfEverySourceInTurnAndSkipsBlankOnes) {
    const std::string longLine(200000, 'x');  // longer than one read
    Write("a.jsonl", QByteArray("\xEF\xBB\xBF"
                                "one\r\n\n  \t\ntwo\n") +
                         longLine.c_str() + "\n");
    Write("b.jsonl",
          "\xEF\xBB\xBF"
          "three\n\xEF\xBB\xBF"
          "four");
    LineReader reader({Path("a.jsonl").toStdString(), Path("missing").toStdString(),
                       Path("b.jsonl").toStdString()});
    struct Seen {
        std::string bytes;
        uint64_t number;
        uint64_t inSource;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    while (std::optional<InputLine> line = reader.next())
        seen.push_back({line->bytes, line->number, line->lineInSource});
    const std::vector<Seen> expected{{"one\r", 1, 1},
                                     {"two", 4, 4},
                                     {longLine, 5, 5},
                                     {"three", 6, 1},
                                     {"\xEF\xBB\xBF"
                                      "four",
                                      7, 2}};  // a mark only at the start
    EXPECT_TRUE(seen == expected);
    EXPECT_EQ(seen.size(), expected.size());
    // One unreadable source marks the whole reader as failed even though the other sources were
    // read.
    EXPECT_TRUE(reader.failed());
    // The error pairs the path with the system's text for the failed open, under the same
    // "lintavo-cli: " prefix as record errors.
    EXPECT_EQ(reader.takeErrors(),
              std::vector<std::string>{"lintavo-cli: " + Path("missing").toStdString() +
                                       ": No such file or directory"});
}

}  // namespace

namespace {

// A text past the engine's limit fails as in the text results, instead of
// coming back as an empty summary.
TEST(JsonLinesTest, RefusesATextTooLongToCondense) {
    // The limit is a mutable global. It is saved here and put back right after the one call, so
    // later tests see the usual limit.
    const std::size_t longest = lintavo::LongestTextToCondense;
    lintavo::LongestTextToCondense = 20;
    std::string message;
    const std::string json =
        Condense(R"({"id": 3, "text": "Twenty-one characters"})", false, &message);
    lintavo::LongestTextToCondense = longest;
    const std::string reason =
        "The text is too long to condense: 21 characters, at most 20 are possible";
    // The engine's reason becomes the error text verbatim, and the parsed id 3 is still echoed.
    EXPECT_EQ(json, R"({"line": 4, "id": 3, "error": ")" + reason + "\"}\n");
    EXPECT_EQ(message, "lintavo-cli: in.jsonl: line 2: " + reason);
    // This call runs after the limit is restored, so an ordinary short text condenses without an
    // "error" key.
    EXPECT_EQ(Condense(R"({"text": "Twenty characters..."})").find("error"), std::string::npos);
}

}  // namespace
