#pragma once

#include "textfile/TextFile.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <string>

namespace lintavo {

// The kinds of file the program condenses. Text is a text file read as the
// text-file reader reads it; the others are documents whose words are taken
// out of their markup or container.
enum class DocumentFormat { Text, Html, Markdown, Rtf, Docx, Odt, Epub, Pdf };

// A file's words as the engine reads them: paragraphs apart by a blank line,
// headings, list items and table cells paragraphs of their own.
struct Document {
    std::u16string Text;
    // A text file's own encoding class; a document's result is UTF-8.
    TextEncoding Encoding = TextEncoding::Utf8;
    DocumentFormat Format = DocumentFormat::Text;
    QString Title;                // empty when the format has none or the file names none
    unsigned Permissions = 0777;  // the file's; a result is open to no one more
};

// The reasons a document is refused, each the whole of what the user reads
// after the file's name.
inline constexpr char EncryptedPdf[] = "encrypted PDF";
inline constexpr char ScannedPdf[] = "no text in this PDF: scanned pages?";
inline constexpr char DamagedPdf[] = "damaged PDF";
inline constexpr char PdfToTextMissing[] = "pdftotext is missing: install poppler-utils";
inline constexpr char PdfToTextTooSlow[] = "pdftotext took too long";
inline constexpr char DocumentTooLong[] = "document text too long";
inline constexpr char ArchiveTooLarge[] = "archive expands too far";
inline constexpr char DamagedContainer[] = "damaged container";
inline constexpr char XmlEntities[] = "XML with entity declarations";

// "text", "HTML", "Markdown", "RTF", "DOCX", "ODT", "EPUB" or "PDF".
QString FormatName(DocumentFormat format);

// What the file is: its content first (the type libmagic tells, and a zip
// container's own entries), its extension second. A ".txt" file, a file that
// is not a regular file and anything unknown are Text.
DocumentFormat DetectFormat(const QString& path);

// The words of a text file or document. A text file reads exactly as
// ReadWholeTextFile reads it. Throws FileError with the file's path and the
// reason (one of the above for a document) when there is nothing to condense.
// A text file whose size alone means more than `longestText` characters is
// refused before it is read.
Document ReadDocument(const QString& path,
                      std::size_t longestText = std::numeric_limits<std::size_t>::max());

// The extensions (lower case, without the dot) of the documents besides text
// files, for the list's filters and folder walks.
const QStringList& DocumentExtensions();

// "Documents (*.pdf *.docx ...)", a file dialog's filter for them.
QString DocumentsFilter();

}  // namespace lintavo
