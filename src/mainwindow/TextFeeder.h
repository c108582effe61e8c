#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <string_view>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

namespace lintavo {

// A piece of a text on its way into a box: as it is, or as UTF-8, in which
// most texts wait in half the memory.
class TextPiece {
  public:
    TextPiece() = default;
    TextPiece(QString text) : wide_(std::move(text)) {}  // NOLINT: a QString is a piece
    // The piece as UTF-8: a lone surrogate in it goes in as U+FFFD, which is
    // one position too.
    static TextPiece AsUtf8(const QString& text);

    // In code units, or in bytes as UTF-8.
    qsizetype size() const { return utf8_ ? bytes_.size() : wide_.size(); }
    bool isEmpty() const { return size() == 0; }
    // Where a slice from `from` of about `count` ends: never inside a
    // character, nor between the "\r" and "\n" of a line break, which would
    // make two line breaks in a box.
    qsizetype SliceEnd(qsizetype from, qsizetype count) const;
    QString Slice(qsizetype from, qsizetype end) const;

  private:
    QString wide_;
    QByteArray bytes_;
    bool utf8_ = false;
};

// Puts a text of any size into a read-only box without holding the window's
// thread: the box gets a fresh document at once, the text goes in slice by
// slice with turns of the event loop between, and the document it replaces is
// freed on a worker thread. A small text is in before SetText returns.
//
// A large text comes in pieces, each let go once it is in, so that the text
// is held about once while it goes in: in the pieces still to go and in the
// document.
class TextFeeder : public QObject {
    Q_OBJECT

  public:
    // The box must outlive the feeder.
    explicit TextFeeder(QPlainTextEdit* box);
    ~TextFeeder() override;

    void SetText(QString text);
    // The text is the pieces one after the other.
    void SetPieces(std::vector<TextPiece> pieces);
    // More of the text, after what is in or still to go.
    void AddPieces(std::vector<TextPiece> pieces);
    void Clear() { SetText(QString()); }
    // True while part of the text is still to go in.
    bool IsFeeding() const { return piece_ < pieces_.size(); }
    QTextDocument* document() const { return document_; }

  signals:
    // Another slice went in; the whole text is in once IsFeeding() is false.
    void grew();

  private:
    void FeedSlice();

    QPlainTextEdit* box_;
    QTextDocument* document_ = nullptr;  // ours, never the box's: the box would free it itself
    std::vector<TextPiece> pieces_;
    std::size_t piece_ = 0;  // the piece going in; those before it are let go
    qsizetype fed_ = 0;      // of that piece
    qsizetype slice_ = 0;
    int generation_ = 0;
};

// Cuts a text into the pieces that go into a box, one after the other: a
// "\r\n" pair never falls apart, or the box would make two line breaks of it.
// With more than one line to a block, every line break but each last of a
// block becomes a line separator (U+2028), which the box shows and copies as
// a line break; a "\r\n" pair becomes one character either way, as it is one
// position in a box. A document's cost (its tables, and the layout done again
// for all of it on a change of width) grows with its blocks, not its lines.
class DocumentPieces {
  public:
    explicit DocumentPieces(int linesPerBlock = 1) : linesPerBlock_(linesPerBlock) {}

    // The next piece of `text`, which is the same text on every call: about
    // `size` code units from where the last piece ended.
    QString Next(std::u16string_view text, std::size_t size);
    bool AtEnd(std::u16string_view text) const { return cut_ >= text.size(); }

  private:
    int linesPerBlock_;
    std::size_t cut_ = 0;  // code units of the text already cut
    int linesInBlock_ = 0;
};

}  // namespace lintavo
