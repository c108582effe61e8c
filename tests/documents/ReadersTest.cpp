/*
 * Tests the extraction layer beneath ReadDocument. It covers the ParagraphText builder, which
 * collapses white space and sets line and paragraph breaks; the HTML, Markdown and RTF readers;
 * and PdfLinesToText, which rebuilds paragraphs from lines with form feeds at page ends. Each
 * reader takes bytes as a string_view and returns an Extracted holding Text and Title, or Utf16 in
 * place of Text when built as UTF-16. Table cases are Case values run through ExpectReads and
 * named in gtest after Case::name.
 */
#include "documents/Readers.h"

#include "documents/Document.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

namespace lintavo::documents {
namespace {

// One table row: a name that becomes the test's name, then the input bytes and the expected text
// and title.
struct Case {
    const char* name;
    std::string input;
    std::string text;
    std::string title;
};

// Lets gtest print a failing parameter by its name instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

void ExpectReads(const std::function<Extracted(std::string_view)>& read, const Case& c) {
    const Extracted extracted = read(c.input);
    EXPECT_EQ(extracted.Text, c.text) << c.name;
    EXPECT_EQ(extracted.Title, c.title) << c.name;
}

TEST(ParagraphTextTest, CollapsesSpaceKeepsTheStrongestBreakAndSpellsOutLigatures) {
    ParagraphText text;
    // A break before any text, spaces at the ends and a final break leave nothing at either end. A
    // line break followed by a paragraph end gives the paragraph break, the stronger of the two.
    text.EndParagraph();
    text.Add("  The \t ﬁrst\n");
    text.Add("para\u00ADgraph ");
    text.LineBreak();
    text.Add(" ");
    text.EndParagraph();
    text.Add("ﬄ ends ");
    text.EndParagraph();
    // Both ligatures come out as separate f letters, and the soft hyphen inside "paragraph"
    // disappears.
    EXPECT_EQ(text.Take(), "The first paragraph\n\nffl ends");
}

// The text is scanned eight bytes at a time: white space, soft hyphens and
// ligatures must be found at every place in such a word, and a single space
// at either end of one must stay single.
TEST(ParagraphTextTest, FindsWhatItChangesAtEveryPlaceOfAWord) {
    // Seven characters and a space per group put each word boundary eight bytes apart, 33 bytes in
    // all.
    const std::string plain = "abcdefg hijklmn opqrstu vwxyz12 3";
    // Each run of white space one space, none at either end.
    const auto collapsed = [](const std::string& text) {
        std::string out;
        bool space = false;
        for (const char c : text) {
            if (c == ' ' || c == '\t' || c == '\n') {
                space = !out.empty();
                continue;
            }
            if (space) out += ' ';
            out += c;
            space = false;
        }
        return out;
    };
    struct Insert {
        std::string bytes;
        std::string reads;  // as plain text around which the spaces collapse
    };
    // A double space, a tab and a space-newline-space run each collapse to one space, the soft
    // hyphen vanishes and the ligature reads fi. The last insert's two bytes are not white space
    // to the lambda, so they stay, with the space before them.
    const Insert inserts[] = {{"  ", " "},
                              {"\t", " "},
                              {" \n ", " "},
                              {"\xC2\xAD", ""},
                              {"\xEF\xAC\x81", "fi"},
                              {" \xC2\xA0", " \xC2\xA0"}};
    // All 34 positions, 0 through 33, times six inserts give 204 cases, covering every offset
    // within an eight-byte block and both ends.
    for (std::size_t at = 0; at <= plain.size(); ++at) {
        for (const Insert& insert : inserts) {
            ParagraphText text;
            text.Add(plain.substr(0, at) + insert.bytes + plain.substr(at));
            EXPECT_EQ(text.Take(), collapsed(plain.substr(0, at) + insert.reads + plain.substr(at)))
                << "at " << at << " inserting " << insert.reads;
        }
    }
}

// Built as UTF-16, the text is decoded in blocks as it grows: no character
// may be cut in two where a block ends, whatever its length in UTF-8.
TEST(ParagraphTextTest, GivesTheSameTextAsUtf16InBlocks) {
    ParagraphText utf8;
    ParagraphText utf16(TextForm::Utf16);
    // Pieces with one-, two-, three- and four-byte UTF-8 characters, the last needing a surrogate
    // pair in UTF-16, so block ends fall inside characters of every length.
    const char* pieces[] = {"word ", "caf\u00e9", "\u2500\u2500", "\U0001D11E", "  ", "\uFB01ne"};
    for (int i = 0; i < 100000; ++i) {
        // Whenever i % 6 is 5 the ligature piece is taken. Otherwise (i * 7) % 5 steps through
        // pieces 0 to 4, so i = 1 takes piece 2 and i = 3 takes piece 1.
        const char* piece = pieces[i % 6 == 5 ? 5 : (i * 7) % 5];
        utf8.Add(piece);
        utf16.Add(piece);
        // A paragraph end every 997 pieces, the first before any text, so breaks also land at
        // varied places.
        if (i % 997 == 0) {
            utf8.EndParagraph();
            utf16.EndParagraph();
        }
    }
    Extracted extracted;
    utf16.TakeInto(extracted);
    const std::string text = utf8.Take();
    // More than 200000 bytes of UTF-8 makes sure many block boundaries are crossed.
    ASSERT_GT(text.size(), std::size_t{200000});
    EXPECT_EQ(extracted.Utf16, QString::fromStdString(text).toStdU16String());
    EXPECT_EQ(extracted.Text, "");
}

class HtmlTest : public ::testing::TestWithParam<Case> {};

TEST_P(HtmlTest, GivesTheWordsInParagraphs) {
    ExpectReads(ReadHtml, GetParam());
    // The same words built as UTF-16, as a page is read to be condensed.
    const Extracted utf16 = ReadHtmlAsUtf16(GetParam().input);
    EXPECT_EQ(utf16.Utf16, QString::fromStdString(GetParam().text).toStdU16String());
    EXPECT_EQ(utf16.Text, "");
    EXPECT_EQ(utf16.Title, GetParam().title);
}

// Among the cases: references without a semicolon are decoded, &notit; reads as ¬it;, &#0; and
// &#xD800; give the replacement character, and unknown names are kept. Svg, button and select
// content is hidden until a p breaks out of the svg. Script and textarea content is hidden, while
// xmp and plaintext show raw text, plaintext running to the very end. A title inside the body is
// read as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlTest,
    ::testing::Values(
        Case{"paragraphs_headings_and_title",
             "<html><head><title> The  river </title><style>p{color:red}</style></head><body>"
             "<h1>Upstream</h1><p>Boats go <b>up</b> the river.</p><p>They come\nback down.</p>",
             "Upstream\n\nBoats go up the river.\n\nThey come back down.", "The river"},
        Case{"scripts_comments_and_link_targets_dropped",
             "<p>Read <a href=\"http://example.org/manual\">the manual</a><!-- hidden words -->"
             "<script>var secret = 1;</script> first.</p>",
             "Read the manual first.", ""},
        Case{"entities_decoded",
             "<p>Fish &amp; chips &lt;3 caf&eacute; &#8212; done&nbsp;now</p>",
             "Fish & chips <3 café \u2014 done\u00A0now", ""},
        Case{"lists_and_table_cells_in_reading_order",
             "<ul><li>one</li><li>two</li></ul><table><tr><td>a1</td><td>b1</td></tr>"
             "<tr><td>a2</td><td>b2</td></tr></table>",
             "one\n\ntwo\n\na1\n\nb1\n\na2\n\nb2", ""},
        Case{"line_breaks_kept", "<p>first line<br>second line</p>", "first line\nsecond line", ""},
        Case{"windows_1252_bytes", "<p>caf\xE9 \x93quoted\x94</p>", "café \u201Cquoted\u201D", ""},
        Case{"end_tags_that_close_nothing_and_cells_outside_a_table_do_not_break",
             "<p>one</div> two <td>three</p>four", "one two three\n\nfour", ""},
        Case{"references_as_browsers_read_them",
             "<p>&copy 2024 &#150; caf&eacute &amp &notit; &#x1F600; &#0; &bogus; &#xD800;</p>",
             "© 2024 \u2013 café & ¬it; 😀 \uFFFD &bogus; \uFFFD", ""},
        Case{"comments_and_declarations_of_every_form",
             "<p>a<!-->b<!--->c<!-- x -- y -->d<?php echo 1; ?>e<!DOCTYPE x>f</>g</ 1>h</p>",
             "abcdefgh", ""},
        Case{"drawings_buttons_and_menus_hidden_until_the_page_goes_on",
             "<p>see<svg><text>drawn</text></svg> the <button>Click</button><select><option>x"
             "</select>form<svg><g>hidden<p>back</p><math/>on",
             "see the form\n\nback\n\non", ""},
        Case{"raw_text_shown_or_hidden",
             "<div><xmp><b>shown</b></xmp><textarea><p>typed</textarea><script>if (a </scripts> b) "
             "{}</script>after<plaintext><p>rest</plaintext>",
             "<b>shown</b>after<p>rest</plaintext>", ""},
        Case{"a_title_in_the_body_is_text",
             "<head><title>Head</title><noscript><link></noscript></head><body><p>x</p>"
             "<title>Body &amp; soul</title>",
             "x\n\nBody & soul", "Head"},
        Case{"quoted_attributes_and_self_closing_tags",
             "<p title=\"a > b\" data-x='c > d' hidden>quoted</p><p/>after<br/>line</br>two"
             "<img alt=\"not text\">",
             "quoted\n\nafter\nline\ntwo", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// 3000 divs that are never closed still give their text.
TEST(HtmlDepthTest, ThousandsOfNestedElementsAreRead) {
    std::string html;
    for (int i = 0; i < 3000; ++i) html += "<div>";
    html += "deep words";
    EXPECT_EQ(ReadHtml(html).Text, "deep words");
}

// Each element costs the same however deep it lies: a page nested hundreds
// of thousands deep is read in one pass.
TEST(HtmlDepthTest, HundredsOfThousandsOfNestedElementsAreReadInOnePass) {
    // 300000 copies of four nested elements come to about 12.6 million bytes of tags. The word
    // inside the svg is hidden, and only the paragraph after all of them is read.
    constexpr int kDepth = 300000;
    std::string html;
    for (int i = 0; i < kDepth; ++i) html += "<div><span><svg><g>";
    html += "hidden";
    for (int i = 0; i < kDepth; ++i) html += "</g></svg></span></div>";
    html += "<p>after";
    EXPECT_EQ(ReadHtml(html).Text, "after");
}

class MarkdownTest : public ::testing::TestWithParam<Case> {};

TEST_P(MarkdownTest, GivesTheWordsInParagraphs) {
    ExpectReads(ReadMarkdown, GetParam());
}

// A first heading is both the first paragraph and the title. Link targets, images and fenced code
// are dropped. The front matter's title field is taken and its other lines skipped. Entities are
// decoded, and text inside an HTML block is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownTest,
    ::testing::Values(
        Case{"heading_is_title_and_paragraph",
             "# The Harbour\n\nShips *wait* for the\ntide.\n\n## Later\n\nThey sail.\n",
             "The Harbour\n\nShips wait for the tide.\n\nLater\n\nThey sail.", "The Harbour"},
        Case{"link_targets_images_and_code_fences_dropped",
             "See [the guide](https://example.org/guide \"Guide\") now.\n\n"
             "![a picture of a cat](cat.png)\n\n```sh\nrm -rf build\n```\n\nUse `make` twice.\n",
             "See the guide now.\n\nUse make twice.", ""},
        Case{"list_items_apart",
             "- apples are red\n- pears are green\n\n> quoted words\n",
             "apples are red\n\npears are green\n\nquoted words", ""},
        Case{"front_matter_title",
             "---\ntitle: \"Notes on Rivers\"\ndate: 2024\n---\nWater flows &amp; falls.\n",
             "Water flows & falls.", "Notes on Rivers"},
        Case{"html_block_text_kept", "<div>\n<p>Inside a block.</p>\n</div>\n\nAfter it.\n",
             "Inside a block.\n\nAfter it.", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class RtfTest : public ::testing::TestWithParam<Case> {};

TEST_P(RtfTest, GivesTheWordsInParagraphs) {
    ExpectReads(ReadRtf, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfTest,
    ::testing::Values(
        Case{"paragraphs_and_tables_skipped",
             "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
             "{\\colortbl;\\red255\\green0\\blue0;}{\\stylesheet{\\s0 Normal;}}"
             "{\\info{\\title The Mill}{\\author Someone}}"
             "\\pard\\plain\\b Wheels\\b0  turn.\\par\nWater {\\i falls}.\\par}",
             "Wheels turn.\n\nWater falls.", "The Mill"},
        Case{"code_page_bytes_and_escapes",
             "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\{braces\\} back\\\\slash\\emdash end\\par}",
             "café {braces} back\\slash\u2014end", ""},
        Case{"unicode_with_fallback",
             "{\\rtf1\\uc1 Gr\\u252?n {\\uc2\\u8364\\'80\\'80} and \\u-10179?\\u-8704?.}",
             "Grün € and 😀.", ""},
        Case{"fields_keep_their_result_and_ignorable_destinations_skip",
             "{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt the "
             "site}} {\\*\\unknowndest junk words}today.\\line Next\\tab line.}",
             "See the site today.\nNext line.", ""},
        Case{"binary_and_pictures_skipped",
             "{\\rtf1 Before {\\pict\\pngblip 89504e47}\\bin3 {}x after.}", "Before after.", ""},
        Case{"unbalanced_groups", "}}{\\rtf1 {{{ words \\", "words", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PdfLinesTest, JoinsLinesHyphenatedWordsAndPages) {
    const Extracted extracted = PdfLinesToText(
        "First line of a para-\ngraph and a well-\nKnown name.\n\nSecond para\xEF\xAC\x81nal.\n\fThird "
        "on a new page.\n\n\f");
    // A hyphen at a line end is dropped when the next line starts lower-case (para-/graph). Before
    // a capital (well-/Known) it is kept and followed by a space. The ligature is spelled out, a
    // page end counts as a paragraph break, and the empty last page adds nothing.
    EXPECT_EQ(extracted.Text,
              "First line of a paragraph and a well- Known name.\n\nSecond parafinal.\n\nThird on a "
              "new page.");
}

}  // namespace
}  // namespace lintavo::documents
