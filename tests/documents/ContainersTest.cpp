/*
 * Tests the readers for zip-based documents: DOCX, ODT and EPUB text and titles, ContainerKind's
 * choice from a container's entries, and the ways a damaged archive, an oversized one, or one
 * using XML entities is refused. Fixtures build each container in memory. ErrorOf turns a reader's
 * DocumentError into its message, so failures compare as plain strings against DamagedContainer,
 * ArchiveTooLarge or XmlEntities. Paragraphs come back joined by one blank line, and a break
 * inside a paragraph becomes a single newline.
 */
#include "documents/Readers.h"

#include "DocumentFixtures.h"
#include "documents/Document.h"

#include <QString>

#include <gtest/gtest.h>

namespace lintavo::documents {
namespace {

using testing::MakeDocx;
using testing::MakeEpub;
using testing::MakeOdt;
using testing::MakeZip;

// Returns the DocumentError message, or "no error" when read returns; any other exception escapes
// and fails the test.
std::string ErrorOf(const std::function<Extracted(std::string_view)>& read, const std::string& bytes) {
    try {
        read(bytes);
    } catch (const DocumentError& error) {
        return error.what();
    }
    return "no error";
}

TEST(DocxTest, GivesParagraphsTitleAndCellsButNotDeletionsOrFieldCodes) {
    // Each table cell is its own paragraph. Runs join with no gap, a tab reads as a space and a
    // break as a newline. Deleted text and field instructions are dropped, and xml:space keeps the
    // trailing space of "Split ".
    const std::string body =
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell one</w:t></w:r></w:p></w:tc>"
        "<w:tc><w:p><w:r><w:t>cell two</w:t></w:r></w:p></w:tc></w:tr></w:tbl>"
        "<w:p><w:r><w:t xml:space=\"preserve\">Split </w:t></w:r><w:r><w:t>ru</w:t></w:r>"
        "<w:r><w:t>ns</w:t><w:tab/><w:t>joined</w:t><w:br/><w:t>here</w:t></w:r>"
        "<w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
        "<w:r><w:instrText>HYPERLINK \"x\"</w:instrText></w:r></w:p>";
    const Extracted extracted =
        ReadDocx(MakeDocx({"A Heading", "Fish &amp; chips <3."}, "The Report", body));
    // The given paragraph text comes back unchanged, "&amp;" and "<" included.
    EXPECT_EQ(extracted.Text,
              "A Heading\n\nFish &amp; chips <3.\n\ncell one\n\ncell two\n\nSplit runs joined\nhere");
    EXPECT_EQ(extracted.Title, "The Report");
}

// A container holding only a content-types entry and the body, which is enough for ReadDocx.
std::string DocxOfBody(const std::string& documentXml) {
    return MakeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", documentXml}});
}

const std::string kOpenBody =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
const std::string kCloseBody = "</w:body></w:document>";

// Some 3 MB of paragraphs, many pieces of the expanded entry; `expected` is
// their text.
std::string LongBody(std::string& expected) {
    std::string body;
    // Each paragraph is about 100 bytes of markup and words; expected gets the same words joined
    // by blank lines, with no separator before the first.
    for (int i = 0; i < 30000; ++i) {
        const std::string words = "paragraph " + std::to_string(i) + " of the long body";
        body +=
            "<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr><w:r><w:t>" + words + "</w:t></w:r></w:p>";
        expected += (i == 0 ? "" : "\n\n") + words;
    }
    return body;
}

// The body is read as it is expanded, in pieces that end anywhere: a run's
// text is whole however the parser hands it over, and what follows the root
// element is not looked at.
TEST(DocxTest, ReadsTheBodyAsItComesInPieces) {
    // The comment disappears while the CDATA text joins the run as it stands. Everything after the
    // root's end, even text that is not XML, is ignored.
    EXPECT_EQ(
        ReadDocx(DocxOfBody(kOpenBody + "<w:p><w:r><w:t>x<!-- note -->z <![CDATA[a <b>]]></w:t>"
                                        "</w:r></w:p></w:body></w:document><after/>junk"))
            .Text,
        "xz a <b>");
    std::string expected;
    const std::string body = LongBody(expected);
    EXPECT_EQ(ReadDocx(DocxOfBody(kOpenBody + body + kCloseBody)).Text, expected);
    // The UTF-16 reader must give the same text as the UTF-8 one for the same large body.
    EXPECT_EQ(ReadDocxAsUtf16(DocxOfBody(kOpenBody + body + kCloseBody)).Utf16,
              QString::fromStdString(expected).toStdU16String());
    // A body that never closes its root fails as a damaged container.
    EXPECT_EQ(ErrorOf(ReadDocx, DocxOfBody(kOpenBody + body)), DamagedContainer);
}

// A large body is expanded on a second thread, ahead of the parser: a parser
// that fails at the first piece stops the expanding, and damage the archive
// finds only at its end comes after the words before it were read.
TEST(DocxTest, ALargeBodyFailsWhereverItsFaultIsFound) {
    std::string expected;
    const std::string body = LongBody(expected);
    // A mismatched end tag in the very first paragraph, ahead of the whole long body.
    EXPECT_EQ(ErrorOf(ReadDocx, DocxOfBody(kOpenBody + "<w:p></w:q>" + body + kCloseBody)),
              DamagedContainer);
    EXPECT_EQ(ErrorOf(ReadDocx, DocxOfBody("<!DOCTYPE w:document [<!ENTITY e \"x\">]>" + kOpenBody +
                                           body + kCloseBody)),
              XmlEntities);
    // Stored, so that one letter of the last paragraph can be changed: the
    // XML stays whole, the entry's checksum no longer fits.
    std::string stored = MakeZip(
        {{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", kOpenBody + body + kCloseBody}},
        true);
    // The last "long body" belongs to the last paragraph, so the damage lies at the very end of
    // the entry.
    const std::size_t last = stored.rfind("long body");
    ASSERT_NE(last, std::string::npos);
    stored[last] = 'L';
    EXPECT_EQ(ErrorOf(ReadDocx, stored), DamagedContainer);
}

TEST(OdtTest, GivesParagraphsHeadingsAndTitleButNotNotes) {
    const std::string body =
        "<text:h text:outline-level=\"1\">Part Two</text:h>"
        "<text:p>Words<text:s text:c=\"3\"/>apart<text:tab/>and<text:line-break/>below"
        "<text:note><text:note-body><text:p>a footnote</text:p></text:note-body></text:note>.</text:p>"
        "<text:list><text:list-item><text:p>an item</text:p></text:list-item></text:list>";
    const Extracted extracted = ReadOdt(MakeOdt({"Opening words."}, "Minutes", body));
    // text:s with a count still gives one space, a tab a space and a line break a newline. The
    // footnote's paragraph is left out, and the heading and the list item are paragraphs of their
    // own.
    EXPECT_EQ(extracted.Text, "Opening words.\n\nPart Two\n\nWords apart and\nbelow.\n\nan item");
    EXPECT_EQ(extracted.Title, "Minutes");
}

TEST(EpubTest, ReadsChaptersInSpineOrder) {
    const Extracted extracted =
        ReadEpub(MakeEpub({{"Chapter one begins.", "It goes on."}, {"Chapter two ends."}}, "A Book"));
    // Paragraphs of consecutive chapters are separated just as those within one chapter are.
    EXPECT_EQ(extracted.Text, "Chapter one begins.\n\nIt goes on.\n\nChapter two ends.");
    EXPECT_EQ(extracted.Title, "A Book");
}

TEST(ContainerKindTest, TellsTheFormatByTheContainersOwnEntries) {
    EXPECT_EQ(ContainerKind(MakeDocx({"x"}, "")), "docx");
    EXPECT_EQ(ContainerKind(MakeOdt({"x"}, "")), "odt");
    EXPECT_EQ(ContainerKind(MakeEpub({{"x"}}, "")), "epub");
    // A zip without the entries of a known format, and bytes that only begin like a zip, both give
    // an empty kind.
    EXPECT_EQ(ContainerKind(MakeZip({{"notes.txt", "plain"}})), "");
    EXPECT_EQ(ContainerKind("PK\x03\x04 not really"), "");
}

struct FailureCase {
    const char* name;
    std::function<Extracted(std::string_view)> read;
    std::string bytes;
    std::string reason;
};

// Names the case in gtest's messages instead of printing its bytes.
void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class ContainerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ContainerFailureTest, IsRefusedWithItsReason) {
    EXPECT_EQ(ErrorOf(GetParam().read, GetParam().bytes), GetParam().reason);
}

// Ten megabytes of one letter deflate to a few kilobytes: far past a hundred times.
std::string Bomb() {
    return MakeZip({{"[Content_Types].xml", "<Types/>"},
                    {"word/document.xml", std::string(10 << 20, 'a')}});
}

// A body that declares the given entities and uses &e; inside a run.
std::string WithEntities(const std::string& declarations) {
    return MakeZip({{"[Content_Types].xml", "<Types/>"},
                    {"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE d [" + declarations +
                                              "]><w:document xmlns:w=\"w\"><w:body><w:p><w:r>"
                                              "<w:t>&e;</w:t></w:r></w:p></w:body></w:document>"}});
}

// Each instance is named after its case's name field. Both an entity with a SYSTEM identifier and
// one expanding other entities are refused alike with XmlEntities.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContainerFailureTest,
    ::testing::Values(
        FailureCase{"not_a_zip", ReadDocx, "PK\x03\x04 broken", DamagedContainer},
        FailureCase{"truncated_zip", ReadOdt, MakeOdt({"words"}, "").substr(0, 60), DamagedContainer},
        FailureCase{"missing_body", ReadDocx, MakeZip({{"[Content_Types].xml", "<Types/>"}}),
                    DamagedContainer},
        FailureCase{"broken_xml", ReadDocx,
                    MakeZip({{"word/document.xml", "<w:document><w:body>"}}), DamagedContainer},
        FailureCase{"zip_bomb", ReadDocx, Bomb(), ArchiveTooLarge},
        FailureCase{"external_entity", ReadDocx,
                    WithEntities("<!ENTITY e SYSTEM \"file:///etc/passwd\">"), XmlEntities},
        FailureCase{"expanding_entity", ReadDocx,
                    WithEntities("<!ENTITY a \"aaaaaaaa\"><!ENTITY e \"&a;&a;&a;&a;&a;&a;\">"),
                    XmlEntities},
        FailureCase{"epub_without_package", ReadEpub,
                    MakeZip({{"mimetype", "application/epub+zip"},
                             {"META-INF/container.xml", "<container/>"}}),
                    DamagedContainer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lintavo::documents
