#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// The encoding a result is written in. A reader returns the class of the file
// it read, and the caller hands it to the writer, so that a summary is stored
// the way its source was.
enum class TextEncoding {
    Windows1252,   // no mark, not valid UTF-8, and no other encoding clearly fits
    Utf8,          // no mark, valid UTF-8 (the system encoding)
    Utf8WithMark,  // EF BB BF
    Utf16,         // any UTF-16 or UTF-32 mark; written as UTF-16 little-endian with FF FE
    // No mark, well-formed UTF-16 text of that byte order.
    Utf16LeWithoutMark,
    Utf16BeWithoutMark,
    // No mark, not valid UTF-8: the legacy encoding the charset detector is
    // sure of.
    Windows1250,
    Windows1251,
    Windows1253,
    Windows1254,
    Windows1255,
    Windows1256,
    Koi8R,
    Iso8859_2,
    Iso8859_5,
    Iso8859_6,
    Iso8859_7,
    Iso8859_8,
    Iso8859_9,
    Gb18030,
    Big5,
    ShiftJis,
    EucJp,
    EucKr,
};

// The encoding's usual name ("UTF-8", "windows-1251", "Shift_JIS"), with
// "BOM" for a class that has a mark.
const char* EncodingName(TextEncoding encoding);

// A file that could not be read or written: the path and the system's reason.
class FileError : public std::runtime_error {
  public:
    FileError(const QString& path, const QString& reason);
    const QString& path() const { return path_; }
    const QString& reason() const { return reason_; }

  private:
    QString path_;
    QString reason_;
};

// The whole text of a file: pieces whose concatenation is the text (without
// any byte-order mark), and the encoding class to write its result in.
struct TextFileContent {
    std::vector<std::u16string> Pieces;
    TextEncoding Encoding = TextEncoding::Utf8;

    std::u16string joined() const;
};

// Code units per piece for UTF-16 and mark-less reads; a UTF-8 file with a
// mark is one piece.
inline constexpr std::size_t PieceSize = 65536;

// A file's whole text in one string, and the encoding class of its result.
struct WholeText {
    std::u16string Text;
    TextEncoding Encoding = TextEncoding::Utf8;
    unsigned Permissions = 0777;  // the source's; a result is open to no one more
};

// The reasons for refusing a file that is no text to condense.
inline constexpr char NotRegularFile[] = "not a regular file";
inline constexpr char BinaryFile[] = "binary file, not text";
inline constexpr char InputIsOutput[] = "input file is output file";
inline constexpr char SymbolicLink[] = "a symbolic link, not written through";

// Makes every reader refuse standard output as an input ("input file is
// output file") when it is a regular file; called once at the start.
void RefuseStandardOutputAsInput();
// A closed descriptor 0 is held by /dev/null, so that no file opened later
// is read as standard input, and standard input then fails to read with
// "Bad file descriptor"; called once at the start.
void HoldClosedStandardInput();
// True, with the system's error (or -1 for "input file is output file"),
// when standard input cannot be read: closed, a folder, standard output.
bool StandardInputUnreadable(int& error);
// True when the open descriptor is standard output's file.
bool IsStandardOutputFile(int fd);

// Detects the encoding and decodes the whole file: a byte-order mark decides;
// without one, UTF-16 that is well-formed text, then valid UTF-8, then the
// legacy encoding the detector is sure of, then Windows-1252.
// Throws FileError when the file is missing, unreadable, not a regular file
// (a folder, a FIFO, a device), standard output, or binary: a NUL byte
// without a byte-order mark in bytes that are not UTF-16 text (checked in
// the first block before the rest is read, and in the whole).
TextFileContent ReadTextFile(const QString& path);

// Throws FileError(name, BinaryFile) for bytes the readers refuse as binary;
// for text from elsewhere than a file (standard input).
void RequireText(QByteArrayView bytes, const QString& name);

// The same detection and decoding for bytes already in memory (standard
// input); any bytes decode, binary ones included. Ill-formed UTF-8 after its
// mark gives one U+FFFD per maximal ill-formed subpart, an unpaired UTF-16
// surrogate one U+FFFD.
TextFileContent DecodeTextBytes(QByteArrayView bytes);

// The same text in one piece, for callers that would only join the pieces:
// a large file is then held once, not twice. A file whose size alone means
// more than `longestText` UTF-16 code units is refused before it is read.
WholeText ReadWholeTextFile(const QString& path,
                            std::size_t longestText = std::numeric_limits<std::size_t>::max());
// Files of at least this many bytes are decoded on two threads; a seam for tests.
inline qsizetype DecodeInHalvesFrom = qsizetype{1} << 23;
WholeText DecodeWholeText(QByteArrayView bytes);
// Standard input read whole and decoded, refused as "-" when it is binary.
WholeText ReadWholeStandardInput();

// Single bytes as Windows-1252, every byte kept: the five the code page
// leaves undefined become the C1 controls of the same value.
std::u16string DecodeWindows1252(QByteArrayView bytes);

// The bytes of a result in the given encoding class, with its mark where the
// class has one. A text that a legacy encoding cannot hold whole is written
// as UTF-8 with its mark instead, so that no character is lost and any reader
// tells the encoding. (Windows-1252 writes such a character as "?".)
QByteArray EncodeText(std::u16string_view text, TextEncoding encoding);

// Bytes that EncodeText wrote in this class, decoded; nothing when they are
// not well-formed in it (no mark where it has one, or bytes it has no
// character for).
std::optional<std::u16string> DecodeAs(QByteArrayView bytes, TextEncoding encoding);

// Writes the text to a temporary file in the target's folder and gives it the
// target's name only when every byte is on the disk, so that a failed write
// never leaves a damaged file behind. Nothing is written through a symbolic
// link: a target that is one is refused (SymbolicLink). A new file is open to
// no group or others that `sourcePermissions` leave out (less the umask); a
// replaced file keeps its own permissions. Throws FileError with the target
// path and the system's reason.
void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                   unsigned sourcePermissions = 0777);

// Temporary files of this program start with this and go on with the
// process id of their maker, '-' and a few letters and digits.
inline constexpr char TemporaryPrefix[] = ".lintavo-";
// A new temporary file name of that form (no folder).
QByteArray TemporaryFileName();
// Removes from the folder the temporary files of makers that are gone (a
// killed run's): only names of that form, only regular files (never through
// a link), never one of a live process or one its maker holds open. Returns
// how many went. Done by the writers once per folder and process.
int RemoveLeftTemporaries(const QByteArray& folder);

// How many files the process may hold open (its soft limit; 1,024 when that
// cannot be told or has none).
std::size_t OpenFileLimit();

struct StagedFile;

// A result whose bytes are written to a file that does not carry its name
// yet; unless a ResultBatch names it, it is left unwritten.
class StagedResult {
  public:
    StagedResult();
    explicit StagedResult(std::unique_ptr<StagedFile> file);
    StagedResult(StagedResult&&) noexcept;
    StagedResult& operator=(StagedResult&&) noexcept;
    ~StagedResult();
    explicit operator bool() const { return file_ != nullptr; }

  private:
    friend class ResultBatch;
    std::unique_ptr<StagedFile> file_;
};

// Writes a result's bytes for a ResultBatch (on any thread); throws FileError
// as WriteTextFile does for what fails before the result would be named.
StagedResult StageTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                           unsigned sourcePermissions = 0777);

// Results written as a group, so that making them durable costs about the
// same for a thousand small files as for one: commit() gets all their bytes
// to the disk at once, then names them, then gets each folder's new names to
// the disk. Each result keeps WriteTextFile's guarantees.
class ResultBatch {
  public:
    ResultBatch();
    ResultBatch(const ResultBatch&) = delete;
    ResultBatch& operator=(const ResultBatch&) = delete;
    // Results not committed are left unwritten.
    ~ResultBatch();

    void add(StagedResult&& result);
    std::size_t size() const;
    // True when the batch holds as many results (or bytes) as it should
    // before it is committed.
    bool full() const;
    // Names every result added since the last commit; returns, in the order
    // they were added, each one's error (nothing for a result written).
    std::vector<std::optional<FileError>> commit();

  private:
    // The most results a batch holds: each is an open file, and a quarter of
    // the process's open file limit goes to them.
    static std::size_t capacity();
    void name(StagedFile& staged);

    std::vector<std::unique_ptr<StagedFile>> staged_;
    qint64 bytes_ = 0;
    std::size_t named_ = 0;
};

}  // namespace lintavo
