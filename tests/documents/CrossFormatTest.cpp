// One text saved in every format reads as the same words and condenses to the
// same summary.

#include "documents/Document.h"

#include "DocumentFixtures.h"
#include "RecordingReporter.h"
#include "TempFolderTest.h"
#include "batch/OneFileJob.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lintavo {
namespace {

using testing::Bytes;

// Eight paragraphs, the first a short heading; each format below wraps them in its own markup.
const std::vector<std::string> kParagraphs = {
    "The Reading Room of Saltmere",
    "The reading room above the old fish market opened in the spring of 1894, when the harbour "
    "master gave two rooms and forty shelves to the town. Nobody expected the fishermen to read, "
    "yet the ledger shows that they borrowed more books than the clerks did in the first winter.",
    "Most of the early books were sea charts, almanacs and accounts of voyages. The librarian, a "
    "retired schoolteacher named Ada Penhallow, bought novels with her own money and lent them "
    "without writing them down. Her habit cost the room many books, but it won the room many "
    "readers.",
    "In 1911 a storm broke the windows of the market and soaked half of the shelves. The town "
    "council argued for a month about whether a reading room was worth repairing at all. The "
    "fishermen settled the question by carrying the dry books up the hill to the chapel, where "
    "they stayed for three years.",
    "The chapel years changed the room. Children came after school, because the chapel was warm "
    "and the minister did not mind noise. When the books returned to the market in 1914, the "
    "children followed them, and the room kept a corner of low shelves that it still has today.",
    "During the war the room lent books to the crews of the patrol boats. A crew would take a "
    "crate of forty books to sea and bring it back weeks later, often with pages stained by salt "
    "and oil. The librarian kept a list of the crates, and every crate came home.",
    "After the war the council finally paid for the room, and a proper catalogue was written. "
    "The catalogue counted eleven thousand books, a piano, two globes and a stuffed gannet that "
    "nobody could explain. The gannet is still there, above the door of the reading room.",
    "Today the room is open six days a week and lends books, charts and music. It has a "
    "computer for every table, but the fishermen still come in the evening to read the weather "
    "and the almanacs. The ledger of 1894 lies in a glass case beside the door, open at its first "
    "page.",
};

// Puts separator between parts only, never before the first part or after the last.
std::string Joined(const std::string& separator, const std::vector<std::string>& parts) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : separator) + part;
    return joined;
}

// Lines of at most 70 characters, as a page would set them.
std::vector<std::string> Wrapped(const std::string& paragraph) {
    // lines starts with one empty line, so the first word needs no special case. A word longer
    // than 70 characters still goes alone on a line rather than being split.
    std::vector<std::string> lines{""};
    std::size_t at = 0;
    while (at < paragraph.size()) {
        std::size_t end = paragraph.find(' ', at);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(at, end - at);
        // A new line starts only when the current one holds something and adding a space and the
        // word would pass 70; "at = end + 1" then skips that space.
        if (!lines.back().empty() && lines.back().size() + 1 + word.size() > 70) lines.push_back("");
        lines.back() += (lines.back().empty() ? "" : " ") + word;
        at = end + 1;
    }
    return lines;
}

std::string Rtf() {
    // Paragraphs go in unescaped, which works only because none holds a brace or a backslash.
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Georgia;}}{\\info{\\title Saltmere}}";
    for (const std::string& paragraph : kParagraphs) rtf += "\\pard " + paragraph + "\\par\n";
    return rtf + "}";
}

std::string Html() {
    // The first paragraph becomes the h1 heading and the rest become paragraphs, so the heading
    // must read back as a paragraph of its own.
    std::string html = "<!DOCTYPE html><html><head><title>Saltmere</title></head><body><h1>" +
                       kParagraphs[0] + "</h1>";
    for (std::size_t index = 1; index < kParagraphs.size(); ++index)
        html += "<p>" + kParagraphs[index] + "</p>\n";
    return html + "</body></html>";
}

std::string Pdf() {
    // Two pages: paragraphs 0 to 3 on the first and 4 to 7 on the second, each as its wrapped
    // lines.
    std::vector<std::vector<std::vector<std::string>>> pages(2);
    for (std::size_t index = 0; index < kParagraphs.size(); ++index)
        pages[index < 4 ? 0 : 1].push_back(Wrapped(kParagraphs[index]));
    return testing::MakePdf(pages, "Saltmere");
}

class CrossFormatTest : public testing::TempFolderTest {};

TEST_F(CrossFormatTest, EveryFormatGivesTheSameWordsAndTheSameSummary) {
    // The expected words: the paragraphs separated by one blank line, which every format must
    // yield exactly.
    const std::string plain = Joined("\n\n", kParagraphs);
    const struct {
        QString name;
        std::string bytes;
    } files[] = {
        {"saltmere.txt", plain},
        {"saltmere.html", Html()},
        {"saltmere.md", "# " + Joined("\n\n", kParagraphs) + "\n"},
        {"saltmere.rtf", Rtf()},
        {"saltmere.docx", testing::MakeDocx(kParagraphs, "Saltmere")},
        {"saltmere.odt", testing::MakeOdt(kParagraphs, "Saltmere")},
        {"saltmere.epub", testing::MakeEpub({{kParagraphs.begin(), kParagraphs.begin() + 4},
                                             {kParagraphs.begin() + 4, kParagraphs.end()}},
                                            "Saltmere")},
        {"saltmere.pdf", Pdf()},
    };
    testing::RecordingReporter reporter;
    std::optional<Condensed> reference;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name.toStdString());
        Document document = ReadDocument(Write(file.name, Bytes(file.bytes)));
        EXPECT_EQ(QString::fromStdU16String(document.Text).toStdString(), plain);
        // The text was compared above, so it can be moved into the summary.
        Condensed condensed = CondenseCounted(std::move(document.Text), 30, reporter);
        // The first file, plain text, becomes the reference the others are compared with.
        if (!reference) {
            reference = condensed;
            continue;
        }
        // Word counts may differ by up to a fiftieth of the reference, rounded down by integer
        // division; the condensed text must match exactly.
        EXPECT_LE(std::abs(condensed.SourceWords - reference->SourceWords),
                  reference->SourceWords / 50);
        EXPECT_EQ(condensed.ResultText, reference->ResultText);
    }
    // None of the reads or summaries may report a problem.
    EXPECT_TRUE(reporter.reports.empty());
}

}  // namespace
}  // namespace lintavo
