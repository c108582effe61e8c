#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lintavo {

// The encoding a result is written in. A reader returns the class of the file
// it read, and the caller hands it to the writer, so that a summary is stored
// the way its source was.
enum class TextEncoding {
    Windows1252,   // no mark, bytes that are not valid UTF-8
    Utf8,          // no mark, valid UTF-8 (the system encoding)
    Utf8WithMark,  // EF BB BF
    Utf16,         // any UTF-16 or UTF-32 mark; written as UTF-16 little-endian with FF FE
};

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

// Detects the encoding from the first bytes and decodes the whole file.
// Throws FileError when the file is missing, unreadable, not a regular file
// (a folder, a FIFO, a device), standard output, or binary: a NUL byte
// without a byte-order mark (found in the first block before the rest is
// read).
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
// class has one.
QByteArray EncodeText(std::u16string_view text, TextEncoding encoding);

// Writes the text to a temporary file in the target's folder and gives it the
// target's name only when every byte is on the disk, so that a failed write
// never leaves a damaged file behind. Nothing is written through a symbolic
// link: a target that is one is refused (SymbolicLink). A new file is open to
// no group or others that `sourcePermissions` leave out (less the umask); a
// replaced file keeps its own permissions. Throws FileError with the target
// path and the system's reason.
void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                   unsigned sourcePermissions = 0777);

}  // namespace lintavo
