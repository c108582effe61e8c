/*
 * Checks how documents are recognised and read end to end. It covers DetectFormat on files written
 * to a temporary folder; the text, title and encoding that ReadDocument gives for each format; and
 * the FileError reason given for each refused file. The fixtures supply the bytes, and ReasonFor
 * turns a failed read into its reason string. One test swaps the two reader settings declared
 * extern here, the pdftotext program and its time limit, and puts them back before it ends.
 */
#include "documents/Document.h"

#include "DocumentFixtures.h"
#include "TempFolderTest.h"
#include "documents/Readers.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>

#include <sys/resource.h>
#include <unistd.h>

namespace lintavo::documents {
// Namespace-scope variables of the PDF reader, declared here so a test can point it at another
// program and a shorter limit.
extern std::string PdfToTextProgram;
extern std::chrono::milliseconds PdfTimeLimit;
}  // namespace lintavo::documents

namespace lintavo {
namespace {

using testing::Bytes;
using testing::MakeDocx;
using testing::MakeEpub;
using testing::MakeOdt;
using testing::MakePdf;
using testing::MakeZip;

class DocumentTest : public testing::TempFolderTest {
  protected:
    // Returns the reason of the FileError a read throws, after checking that the error names the
    // path read. Returns "no error" when the read succeeds. Other exception types are not caught.
    std::string ReasonFor(const QString& path) {
        try {
            ReadDocument(path);
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), path);
            return error.reason().toStdString();
        }
        return "no error";
    }
};

// Converts a Document's std::u16string text into a QString for comparing with literals.
QString Utf8Of(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

TEST_F(DocumentTest, TellsTheFormatByContentFirstAndNameSecond) {
    // The cases show content ranking above the name. HTML or PDF bytes without an extension, RTF
    // under .doc and DOCX under .zip are still found. A plain zip, and binary bytes under .md,
    // fall back to text. Only .txt forces text whatever the content.
    const std::string docx = MakeDocx({"words"}, "");
    const struct {
        QString name;
        QByteArray bytes;
        DocumentFormat format;
    } cases[] = {
        {"page.html", "<!DOCTYPE html><html><body><p>x</p></body></html>", DocumentFormat::Html},
        {"page", "<!DOCTYPE html><html><body><p>x</p></body></html>", DocumentFormat::Html},
        {"notes.md", "# Notes\n\nSome words.\n", DocumentFormat::Markdown},
        {"letter.rtf", "{\\rtf1\\ansi words}", DocumentFormat::Rtf},
        {"letter.doc", "{\\rtf1\\ansi words}", DocumentFormat::Rtf},
        {"report.pdf", Bytes(MakePdf({{{"words"}}})), DocumentFormat::Pdf},
        {"report", Bytes(MakePdf({{{"words"}}})), DocumentFormat::Pdf},
        {"report.docx", Bytes(docx), DocumentFormat::Docx},
        {"report.zip", Bytes(docx), DocumentFormat::Docx},
        {"minutes.odt", Bytes(MakeOdt({"words"}, "")), DocumentFormat::Odt},
        {"book.epub", Bytes(MakeEpub({{"words"}}, "")), DocumentFormat::Epub},
        {"book.bin", Bytes(MakeEpub({{"words"}}, "")), DocumentFormat::Epub},
        // A .txt is read as text whatever it holds.
        {"page.txt", "<!DOCTYPE html><html><body><p>x</p></body></html>", DocumentFormat::Text},
        {"report.txt", Bytes(MakePdf({{{"words"}}})), DocumentFormat::Text},
        {"plain", "Just some words.\n", DocumentFormat::Text},
        {"archive.zip", Bytes(MakeZip({{"a.txt", "x"}})), DocumentFormat::Text},
        {"fake.md", QByteArray("\x00\x01\x02\x03 binary", 11), DocumentFormat::Text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectFormat(Write(c.name, c.bytes)), c.format) << c.name.toStdString();
    // A missing file and a folder are not errors here; both come back as text.
    EXPECT_EQ(DetectFormat(Path("missing.pdf")), DocumentFormat::Text);
    EXPECT_EQ(DetectFormat(dir_.path()), DocumentFormat::Text);
}

TEST_F(DocumentTest, ReadsATextFileExactlyAsTheTextReaderDoes) {
    // The lone 0xE9 byte followed by a space is not valid UTF-8, so the text reader falls back to
    // Windows-1252, and the tags stay as plain words.
    const QByteArray bytes("caf\xE9 <b>not markup</b>\r\n\r\nline two");
    const QString path = Write("old.txt", bytes);
    const Document document = ReadDocument(path);
    const WholeText text = ReadWholeTextFile(path);
    EXPECT_EQ(document.Format, DocumentFormat::Text);
    EXPECT_EQ(document.Text, text.Text);
    EXPECT_EQ(document.Encoding, TextEncoding::Windows1252);
    // The length is given so the zero byte stays in the file, and a zero byte makes the file
    // binary.
    EXPECT_EQ(ReasonFor(Write("image.txt", QByteArray("ab\0cd", 5))), BinaryFile);
}

TEST_F(DocumentTest, ReadsEachFormatWithItsTitleAsUtf8) {
    const struct {
        QString name;
        QByteArray bytes;
        QString format;
        QString text;
        QString title;
    } cases[] = {
        {"a.html", "<title>T</title><p>Caf\xC3\xA9 one.</p><p>Two.</p>", "HTML", "Café one.\n\nTwo.", "T"},
        {"a.md", "# T\n\nCaf\xC3\xA9 one.\n", "Markdown", "T\n\nCafé one.", "T"},
        {"a.rtf", "{\\rtf1{\\info{\\title T}}Caf\\'e9 one.\\par Two.}", "RTF", "Café one.\n\nTwo.", "T"},
        {"a.docx", Bytes(MakeDocx({"Café one.", "Two."}, "T")), "DOCX", "Café one.\n\nTwo.", "T"},
        {"a.odt", Bytes(MakeOdt({"Café one.", "Two."}, "T")), "ODT", "Café one.\n\nTwo.", "T"},
        {"a.epub", Bytes(MakeEpub({{"Café one."}, {"Two."}}, "T")), "EPUB", "Café one.\n\nTwo.", "T"},
        {"a.pdf", Bytes(MakePdf({{{"Caf\xE9 one."}}, {{"Two."}}}, "T")), "PDF", "Café one.\n\nTwo.", "T"},
    };
    // Every non-text format reports UTF-8. Paragraphs, EPUB chapters and PDF pages all come back
    // separated by a blank line. The PDF case writes a Latin-1 byte because MakePdf's font reads
    // each byte as one character.
    for (const auto& c : cases) {
        const Document document = ReadDocument(Write(c.name, c.bytes));
        EXPECT_EQ(FormatName(document.Format), c.format);
        EXPECT_EQ(Utf8Of(document.Text), c.text) << c.name.toStdString();
        EXPECT_EQ(document.Title, c.title) << c.name.toStdString();
        EXPECT_EQ(document.Encoding, TextEncoding::Utf8);
    }
}

TEST_F(DocumentTest, PdfJoinsLinesIntoParagraphs) {
    // Three lines, the first ending in a hyphen, must come back as one paragraph with the hyphen
    // and the line ends gone.
    const Document document = ReadDocument(Write(
        "long.pdf", Bytes(MakePdf({{{"The first para-", "graph runs over", "three lines."},
                                    {"A second one follows."}}}))));
    EXPECT_EQ(Utf8Of(document.Text).toStdString(),
              "The first paragraph runs over three lines.\n\nA second one follows.");
}

TEST_F(DocumentTest, BadPdfsAreRefusedWithTheirReason) {
    const QString plain = Write("plain.pdf", Bytes(MakePdf({{{"Secret words."}}})));
    const QString encrypted = Path("encrypted.pdf");
    // qpdf must be on the path; ASSERT ends the test if it cannot make the encrypted copy.
    ASSERT_EQ(QProcess::execute("qpdf", {"--encrypt", "user", "owner", "256", "--", plain, encrypted}), 0);
    EXPECT_EQ(ReasonFor(encrypted), EncryptedPdf);
    // Two pages with no paragraphs hold only drawn boxes, which is refused as a scan.
    EXPECT_EQ(ReasonFor(Write("scan.pdf", Bytes(MakePdf({{}, {}})))), ScannedPdf);
    EXPECT_EQ(ReasonFor(Write("broken.pdf", "%PDF-1.4\nnothing more")), DamagedPdf);
}

TEST_F(DocumentTest, MissingOrHangingPdftotextIsAnErrorOfTheFile) {
    const QString pdf = Write("fine.pdf", Bytes(MakePdf({{{"Words."}}})));
    // Both settings are saved before being changed. The EXPECTs in between never return early, so
    // a failing check does not skip putting them back.
    const std::string program = documents::PdfToTextProgram;
    const auto limit = documents::PdfTimeLimit;
    documents::PdfToTextProgram = "/nonexistent/pdftotext";
    EXPECT_EQ(ReasonFor(pdf), PdfToTextMissing);
    // exec replaces the shell with sleep, so the 30-second process is the very child the reader
    // started and must stop.
    const QString slow = Write("slow.sh", "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(slow, QFile::ReadOwner | QFile::ExeOwner);
    documents::PdfToTextProgram = slow.toStdString();
    documents::PdfTimeLimit = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReasonFor(pdf), PdfToTextTooSlow);
    // Far less than the script's 30 seconds, which shows the reader ends the child at the limit
    // instead of waiting for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    documents::PdfToTextProgram = program;
    documents::PdfTimeLimit = limit;
}

TEST_F(DocumentTest, DamagedContainersAndBombsAreRefused) {
    EXPECT_EQ(ReasonFor(Write("broken.docx", "PK\x03\x04 and nothing")), DamagedContainer);
    // 8 << 20 is 8 MiB of spaces, which deflates to very little. Expecting ArchiveTooLarge means
    // that much expanded text already passes the reader's limit.
    EXPECT_EQ(ReasonFor(Write("bomb.docx", Bytes(MakeZip({{"[Content_Types].xml", "<Types/>"},
                                                          {"word/document.xml",
                                                           std::string(8 << 20, ' ')}})))),
              ArchiveTooLarge);
}

// A container is read whole to be looked into: a huge one is refused from
// its first block instead (sparse files of 2 GiB, only their start on disk).
TEST_F(DocumentTest, RefusesAHugeContainerBeforeReadingIt) {
    // Each file starts with real bytes and is then extended to 2 GiB, off_t{2} << 30 = 2147483648
    // bytes. The added part reads as zeros, so none of the files is taken as a container and
    // reading ends with BinaryFile.
    const std::pair<QString, QByteArray> cases[] = {
        {"huge.docx", Bytes(MakeDocx({"words"}, ""))},
        {"huge.zip", Bytes(MakeDocx({"words"}, ""))},
        {"huge.epub", QByteArray("not a zip\0", 10)},
    };
    for (const auto& [name, start] : cases) {
        const QString path = Write(name, start);
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t{2} << 30), 0);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        EXPECT_EQ(DetectFormat(path), DocumentFormat::Text) << name.toStdString();
        EXPECT_EQ(ReasonFor(path), BinaryFile) << name.toStdString();
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is the peak resident size, in kilobytes on Linux, so dividing by 1024 gives
        // MiB. Growth under 100 MiB shows the 2 GiB file was never loaded whole.
        EXPECT_LT((after.ru_maxrss - before.ru_maxrss) / 1024, 100) << name.toStdString();
    }
}

}  // namespace
}  // namespace lintavo
