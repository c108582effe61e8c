#include "documents/Document.h"

#include "documents/Readers.h"
#include "documents/ZipArchive.h"
#include "textfile/FileNames.h"

#include <QStringDecoder>

#include <magic.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

namespace {

using documents::DocumentError;
using documents::Extracted;

// The bytes libmagic looks at; enough for every type told here.
constexpr qsizetype kMagicBytes = 1 << 16;
constexpr off_t kLargestContainer = off_t{1} << 30;

QString ExtensionOf(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1).toLower();
}

DocumentFormat FormatOfExtension(const QString& extension) {
    if (extension == u"md" || extension == u"markdown" || extension == u"mkd")
        return DocumentFormat::Markdown;
    if (extension == u"html" || extension == u"htm" || extension == u"xhtml")
        return DocumentFormat::Html;
    if (extension == u"rtf") return DocumentFormat::Rtf;
    if (extension == u"pdf") return DocumentFormat::Pdf;
    if (extension == u"docx") return DocumentFormat::Docx;
    if (extension == u"odt") return DocumentFormat::Odt;
    if (extension == u"epub") return DocumentFormat::Epub;
    return DocumentFormat::Text;
}

// One libmagic handle per thread: the library's handles are not shared.
class Magic {
  public:
    Magic() {
        cookie_ = magic_open(MAGIC_MIME_TYPE | MAGIC_NO_CHECK_COMPRESS | MAGIC_NO_CHECK_ELF |
                             MAGIC_NO_CHECK_TAR | MAGIC_ERROR);
        if (cookie_ != nullptr && magic_load(cookie_, nullptr) != 0) {
            magic_close(cookie_);
            cookie_ = nullptr;
        }
    }
    ~Magic() {
        if (cookie_ != nullptr) magic_close(cookie_);
    }
    std::string TypeOf(const QByteArray& bytes) {
        if (cookie_ == nullptr) return {};
        const char* type =
            magic_buffer(cookie_, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return type == nullptr ? std::string() : std::string(type);
    }

  private:
    magic_t cookie_ = nullptr;
};

std::string TypeOf(const QByteArray& head) {
    thread_local Magic magic;
    return magic.TypeOf(head);
}

// Opened by the name's own bytes, as the text-file reader opens it: a name
// that is not UTF-8 still names its file.
QByteArray ReadBytes(const QString& path, qsizetype limit) {
    const int fd = ::open(EncodeFileName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError(path, qt_error_string(errno));
    QByteArray bytes;
    // Read in one piece of the file's size: no copying as it grows.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(limit < 0 ? static_cast<qsizetype>(info.st_size)
                                : std::min<qsizetype>(limit, static_cast<qsizetype>(info.st_size)));
    // Read straight into the room taken, a block at a time; past it (a file
    // that grew, or the end of it) through a small buffer.
    constexpr qsizetype kBlock = qsizetype{1} << 20;
    char spill[4096];
    for (;;) {
        const qsizetype have = bytes.size();
        const qsizetype room = bytes.capacity() - have;
        qsizetype wanted = room > 0 ? std::min(kBlock, room) : qsizetype{sizeof spill};
        if (limit >= 0) wanted = std::min(wanted, limit - have);
        if (wanted <= 0) break;
        ssize_t count = 0;
        if (room > 0) {
            bytes.resize(have + wanted);
            count = ::read(fd, bytes.data() + have, static_cast<std::size_t>(wanted));
            bytes.resize(have + std::max<qsizetype>(count, 0));
        } else {
            count = ::read(fd, spill, static_cast<std::size_t>(wanted));
            if (count > 0) bytes.append(spill, count);
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            const int error = errno;
            ::close(fd);
            throw FileError(path, qt_error_string(error));
        }
        if (count == 0) break;
    }
    ::close(fd);
    return bytes;
}

// A container is read from its file as needed, never held whole.
documents::ZipArchive::InFile ContainerFile(const QString& path) {
    return {EncodeFileName(path).toStdString()};
}

DocumentFormat FormatOfContainer(const QString& path) {
    std::string kind;
    try {
        documents::ZipArchive zip(ContainerFile(path));
        kind = documents::ContainerKindIn(zip);
    } catch (const DocumentError&) {
        // damaged: the name may still say what it is
    }
    if (kind == "docx") return DocumentFormat::Docx;
    if (kind == "odt") return DocumentFormat::Odt;
    if (kind == "epub") return DocumentFormat::Epub;
    return DocumentFormat::Text;
}

std::string_view ViewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

Extracted ExtractContainer(DocumentFormat format, const QString& path) {
    documents::ZipArchive zip(ContainerFile(path));
    switch (format) {
        case DocumentFormat::Docx:
            return documents::ReadDocxIn(zip, documents::TextForm::Utf16);
        case DocumentFormat::Odt:
            return documents::ReadOdtIn(zip);
        default:
            return documents::ReadEpubIn(zip);
    }
}

Extracted Extract(DocumentFormat format, const QString& path) {
    if (format == DocumentFormat::Pdf)
        return documents::ReadPdf(EncodeFileName(path).toStdString());
    if (format == DocumentFormat::Docx || format == DocumentFormat::Odt ||
        format == DocumentFormat::Epub)
        return ExtractContainer(format, path);
    const QByteArray bytes = ReadBytes(path, -1);
    switch (format) {
        case DocumentFormat::Html:
            return documents::ReadHtmlAsUtf16(ViewOf(bytes));
        case DocumentFormat::Markdown:
            return documents::ReadMarkdown(ViewOf(bytes));
        case DocumentFormat::Rtf:
            return documents::ReadRtf(ViewOf(bytes));
        default:
            return {};
    }
}

// Decoded straight into its place, and the UTF-8 let go at once: a large
// document's text is held twice at most, never three times.
std::u16string Utf16Of(std::string&& utf8) {
    std::u16string text(utf8.size(), u'\0');
    QStringDecoder decoder(QStringConverter::Utf8);
    const QChar* end =
        decoder.appendToBuffer(reinterpret_cast<QChar*>(text.data()),
                               QByteArrayView(utf8.data(), static_cast<qsizetype>(utf8.size())));
    text.resize(static_cast<std::size_t>(end - reinterpret_cast<const QChar*>(text.data())));
    std::string().swap(utf8);
    return text;
}

}  // namespace

QString FormatName(DocumentFormat format) {
    switch (format) {
        case DocumentFormat::Html:
            return QStringLiteral("HTML");
        case DocumentFormat::Markdown:
            return QStringLiteral("Markdown");
        case DocumentFormat::Rtf:
            return QStringLiteral("RTF");
        case DocumentFormat::Docx:
            return QStringLiteral("DOCX");
        case DocumentFormat::Odt:
            return QStringLiteral("ODT");
        case DocumentFormat::Epub:
            return QStringLiteral("EPUB");
        case DocumentFormat::Pdf:
            return QStringLiteral("PDF");
        case DocumentFormat::Text:
            break;
    }
    return QStringLiteral("text");
}

DocumentFormat DetectFormat(const QString& path) {
    const QString extension = ExtensionOf(path);
    struct stat info {};
    if (extension == u"txt" || HoldsNul(path) ||
        ::stat(EncodeFileName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return DocumentFormat::Text;
    QByteArray head;
    try {
        head = ReadBytes(path, kMagicBytes);
    } catch (const FileError&) {
        return DocumentFormat::Text;  // the text reader tells why
    }
    const std::string type = TypeOf(head);
    if (type == "application/pdf") return DocumentFormat::Pdf;
    if (type == "text/rtf" || type == "application/rtf") return DocumentFormat::Rtf;
    if (type == "text/html" || type == "application/xhtml+xml") return DocumentFormat::Html;
    // A container past 1 GiB is not opened as one: it goes to the text
    // reader, which refuses it from its first block.
    const bool zipped = head.startsWith("PK\x03\x04");
    const DocumentFormat named = FormatOfExtension(extension);
    const bool maybeContainer = zipped || named == DocumentFormat::Docx ||
                                named == DocumentFormat::Odt || named == DocumentFormat::Epub;
    if (maybeContainer && info.st_size > kLargestContainer) return DocumentFormat::Text;
    if (zipped) {
        const DocumentFormat container = FormatOfContainer(path);
        if (container != DocumentFormat::Text) return container;
    }
    // A zip that is none of ours, or a binary file, is refused as binary, not
    // by a reader that was promised something else; text goes to the reader
    // its name asks for.
    const bool looksText = type.starts_with("text/") || type == "application/json" ||
                           type == "application/x-empty" || type.empty();
    if (named == DocumentFormat::Markdown || named == DocumentFormat::Html ||
        named == DocumentFormat::Rtf)
        return looksText ? named : DocumentFormat::Text;
    return named;
}

Document ReadDocument(const QString& path, std::size_t longestText) {
    const DocumentFormat format = DetectFormat(path);
    Document document;
    document.Format = format;
    if (format == DocumentFormat::Text) {
        WholeText text = ReadWholeTextFile(path, longestText);
        document.Text = std::move(text.Text);
        document.Encoding = text.Encoding;
        document.Permissions = text.Permissions;
        return document;
    }
    struct stat info {};
    if (::stat(EncodeFileName(path).constData(), &info) == 0)
        document.Permissions = info.st_mode & 0777;
    Extracted extracted;
    try {
        extracted = Extract(format, path);
    } catch (const DocumentError& error) {
        throw FileError(path, QString::fromUtf8(error.what()));
    }
    // The large formats come as UTF-16 already.
    document.Text =
        extracted.Text.empty() ? std::move(extracted.Utf16) : Utf16Of(std::move(extracted.Text));
    document.Title = QString::fromUtf8(extracted.Title);
    return document;
}

const QStringList& DocumentExtensions() {
    static const QStringList extensions{QStringLiteral("pdf"),      QStringLiteral("docx"),
                                        QStringLiteral("odt"),      QStringLiteral("epub"),
                                        QStringLiteral("html"),     QStringLiteral("htm"),
                                        QStringLiteral("xhtml"),    QStringLiteral("md"),
                                        QStringLiteral("markdown"), QStringLiteral("rtf")};
    return extensions;
}

QString DocumentsFilter() {
    QStringList patterns;
    for (const QString& extension : DocumentExtensions())
        patterns << QStringLiteral("*.") + extension;
    return QStringLiteral("Documents (%1)").arg(patterns.join(u' '));
}

}  // namespace lintavo
