#pragma once

// The readers behind ReadDocument, each on bytes in memory so that tests and
// fuzz targets reach them without files.

#include <QStringDecoder>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lintavo::documents {

// A document that gives no text; what() is the reason the user reads.
class DocumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A document's words and title, both UTF-8; or, when a reader was asked for
// UTF-16, its words in Utf16 and Text empty.
struct Extracted {
    std::string Text;
    std::string Title;
    std::u16string Utf16 = {};
};

// The form a reader gives its words in: UTF-8, or UTF-16 as the engine reads
// them, decoded as the text is built so that a large document's words are
// never held whole in both.
enum class TextForm { Utf8, Utf16 };

// Builds a document's text from the pieces its reader finds: runs of white
// space become one space, a line break or a blank line between paragraphs,
// whichever is the strongest asked for between two words; nothing is put
// before the first word or after the last. Soft hyphens are dropped and the
// Latin ligatures spelt out, so that a word reads the same however it was set.
class ParagraphText {
  public:
    explicit ParagraphText(TextForm form = TextForm::Utf8) : utf16_(form == TextForm::Utf16) {}
    void Add(std::string_view utf8);
    // Text another reader built, its line and paragraph breaks kept.
    void AddStructured(std::string_view utf8);
    void LineBreak() { Ask(Break::Line); }
    void EndParagraph() { Ask(Break::Paragraph); }
    bool Empty() const { return !started_; }
    // Room for a text of at most about this many bytes of UTF-8, taken at once.
    void Reserve(std::size_t bytes);
    // The text built, UTF-8.
    std::string Take();
    // The text built, in the form asked for.
    void TakeInto(Extracted& extracted);

  private:
    enum class Break { None, Space, Line, Paragraph };
    void Ask(Break pending) {
        if (pending > pending_) pending_ = pending;
    }
    void PutPending();
    // In the UTF-16 form, the first bytes of the UTF-8 gathered are decoded
    // and let go.
    void Decode(std::size_t bytes);
    void DecodeGathered();

    std::string text_;  // UTF-8; in the UTF-16 form, what is not decoded yet
    Break pending_ = Break::None;
    bool started_ = false;
    bool utf16_ = false;
    std::u16string decoded_;
    QStringDecoder decoder_{QStringConverter::Utf8};
};

// Text with its white space collapsed, for titles.
std::string CollapsedText(std::string_view utf8);

// Text files whose markup is taken off. The bytes are decoded as a text file
// is (byte-order marks, UTF-8, else Windows-1252).
Extracted ReadHtml(std::string_view bytes);
Extracted ReadHtmlAsUtf16(std::string_view bytes);
Extracted ReadMarkdown(std::string_view bytes);
Extracted ReadRtf(std::string_view bytes);

// The bytes of a text file decoded as the text-file reader decodes them, in UTF-8.
std::string DecodedAsUtf8(std::string_view bytes);

// HTML already in UTF-8 (an EPUB's chapters).
Extracted ReadHtmlUtf8(std::string_view utf8, TextForm form = TextForm::Utf8);

// Zip containers of XML. Throws DocumentError(ArchiveTooLarge) for an archive
// that would expand past ExpansionFactor times its size or past
// LongestExpansion, DocumentError(DamagedContainer) for one that cannot be
// read, DocumentError(XmlEntities) for XML that declares entities.
inline constexpr std::uint64_t ExpansionFactor = 100;
inline constexpr std::uint64_t LongestExpansion = std::uint64_t{1} << 30;
Extracted ReadDocx(std::string_view bytes);
Extracted ReadDocxAsUtf16(std::string_view bytes);
Extracted ReadOdt(std::string_view bytes);
Extracted ReadEpub(std::string_view bytes);

// What a zip container holds, from its own entries: "docx", "odt", "epub" or
// empty for any other zip or none.
std::string ContainerKind(std::string_view bytes);

// The same readers on an archive already open (one read from its file).
class ZipArchive;
Extracted ReadDocxIn(ZipArchive& zip, TextForm form);
Extracted ReadOdtIn(ZipArchive& zip);
Extracted ReadEpubIn(ZipArchive& zip);
std::string ContainerKindIn(ZipArchive& zip);

// pdftotext's text of a PDF file, run as a child process.
Extracted ReadPdf(const std::string& path);

// The lines pdftotext writes, joined into paragraphs: a word hyphenated
// across a line end is joined, a blank line or a page end ends a paragraph.
Extracted PdfLinesToText(std::string_view utf8);

}  // namespace lintavo::documents
