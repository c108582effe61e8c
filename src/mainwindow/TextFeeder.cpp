/*
 * Loads text into a plain text box a timed slice at a time, so the window's event loop keeps
 * turning between slices. SetPieces builds a fresh document, puts it in the box and hands the old
 * one to a pool thread to free. FeedSlice then appends one slice and emits grew. While pieces
 * remain, it schedules itself again through a zero timer. A generation counter makes a pending
 * call from an earlier text do nothing once new text is set. TextPiece finds where each slice may
 * end, and DocumentPieces cuts a whole text into pieces before they reach the feeder.
 */
#include "mainwindow/TextFeeder.h"

#include <QElapsedTimer>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace lintavo {

namespace {

// One slice takes about this long, so the event loop turns often enough.
constexpr qint64 SliceNanoseconds = 10'000'000;
// What surely goes in within that time: a small text is in at once.
constexpr qsizetype FirstSlice = 1 << 16;

QTextDocument* EmptyDocument(const QFont& font) {
    auto* document = new QTextDocument;
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(font);
    // QPlainTextEdit accepts only a document with this layout; undo is off so the many inserts
    // record no undo history.
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    return document;
}

// Freeing the blocks of a large document takes as long as making them.
void DisposeElsewhere(QTextDocument* document) {
    if (document == nullptr) return;
    // Dropping the thread affinity lets the pool thread delete the document; a null document is
    // ignored.
    document->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([document] { delete document; });
}

}  // namespace

TextFeeder::TextFeeder(QPlainTextEdit* box) : box_(box) {}

TextFeeder::~TextFeeder() {
    // The box may outlive the feeder only without our document.
    if (document_ != nullptr && box_->document() == document_) {
        // The box is handed a document it owns before ours is freed, so it never holds a pointer
        // to a deleted document.
        box_->setExtraSelections({});
        auto* own = EmptyDocument(box_->font());
        own->setParent(box_);
        box_->setDocument(own);
    }
    DisposeElsewhere(document_);
}

void TextFeeder::SetText(QString text) {
    std::vector<TextPiece> pieces;
    if (!text.isEmpty()) pieces.push_back(std::move(text));
    SetPieces(std::move(pieces));
}

void TextFeeder::SetPieces(std::vector<TextPiece> pieces) {
    ++generation_;
    // The new document is in the box before the old one is disposed of, and the generation bump
    // makes any queued FeedSlice for the old text return without doing anything.
    box_->setExtraSelections({});  // they point into the document that goes
    QTextDocument* previous = document_;
    document_ = EmptyDocument(box_->font());
    box_->setDocument(document_);
    DisposeElsewhere(previous);
    pieces_ = std::move(pieces);
    piece_ = 0;
    fed_ = 0;
    slice_ = FirstSlice;
    FeedSlice();
}

void TextFeeder::AddPieces(std::vector<TextPiece> pieces) {
    // Only an idle feeder starts a slice here; a running one already has a timer pending, which
    // will pick up the appended pieces.
    const bool idle = !IsFeeding();
    if (idle) {
        pieces_.clear();
        piece_ = 0;
        fed_ = 0;
    }
    for (TextPiece& piece : pieces)
        if (!piece.isEmpty()) pieces_.push_back(std::move(piece));
    if (idle) FeedSlice();
}

void TextFeeder::FeedSlice() {
    if (!IsFeeding()) return;
    QElapsedTimer clock;
    clock.start();
    TextPiece& text = pieces_[piece_];
    const qsizetype end = text.SliceEnd(fed_, slice_);
    QTextCursor cursor(document_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text.Slice(fed_, end));
    const qsizetype done = end - fed_;
    fed_ = end;
    if (fed_ == text.size()) {
        // The finished piece is replaced by an empty one to release its memory at once, while the
        // vector keeps its positions.
        text = TextPiece();
        ++piece_;
        fed_ = 0;
    }
    // The next slice aims at the time a slice may take.
    const qint64 spent = std::max<qint64>(clock.nsecsElapsed(), 1);
    // Scales this slice's rate to the time budget. For example, 32768 units in 20 ms gives 32768 ×
    // 10 ms / 20 ms = 16384 units. The result is held between 4096 and 65536 units.
    slice_ = std::clamp<qsizetype>(done * SliceNanoseconds / spent, 1 << 12, 1 << 16);
    if (!IsFeeding()) {
        // A fresh vector releases the capacity that clear() would keep.
        pieces_ = std::vector<TextPiece>();
        piece_ = 0;
    }
    emit grew();
    if (IsFeeding()) {
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_) FeedSlice();
        });
    }
}

TextPiece TextPiece::AsUtf8(const QString& text) {
    TextPiece piece;
    piece.utf8_ = true;
    piece.bytes_ = text.toUtf8();
    piece.bytes_.squeeze();  // made with room for three bytes a code unit
    return piece;
}

qsizetype TextPiece::SliceEnd(qsizetype from, qsizetype count) const {
    qsizetype end = std::min(size(), from + count);
    if (utf8_) {
        // Moves past UTF-8 continuation bytes so the slice stops at a lead byte. For example, with
        // "é" as C3 A9, an end that lands on A9 moves one byte further.
        while (end < bytes_.size() && (static_cast<unsigned char>(bytes_[end]) & 0xC0) == 0x80)
            ++end;
        if (end < bytes_.size() && bytes_[end - 1] == '\r' && bytes_[end] == '\n') ++end;
    } else if (end < wide_.size() && wide_[end - 1] == u'\r') {
        ++end;
    }
    return end;
}

QString TextPiece::Slice(qsizetype from, qsizetype end) const {
    if (utf8_) return QString::fromUtf8(bytes_.constData() + from, end - from);
    // When the slice is the whole piece, the piece's own QString is returned, which Qt shares
    // instead of copying.
    return from == 0 && end == wide_.size() ? wide_ : wide_.sliced(from, end - from);
}

QString DocumentPieces::Next(std::u16string_view text, std::size_t size) {
    std::size_t end = std::min(text.size(), cut_ + size);
    // A pair of surrogates stays together too, so that a piece can be held
    // as UTF-8.
    if (end < text.size() && QChar::isHighSurrogate(text[end - 1])) ++end;
    // Runs after the surrogate step, so a pair and a following "\r\n" can both be kept whole.
    if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') ++end;
    const std::u16string_view part = text.substr(cut_, end - cut_);
    cut_ = end;
    if (linesPerBlock_ <= 1)
        return QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
    QString piece(static_cast<qsizetype>(part.size()), Qt::Uninitialized);
    QChar* out = piece.data();
    for (std::size_t at = 0; at < part.size(); ++at) {
        char16_t unit = part[at];
        // A break is a CR, an LF, a CRLF pair (one unit out) or U+2029. linesInBlock_ keeps its
        // count across calls. With three lines to a block, the first two breaks become U+2028 and
        // the third becomes "\n".
        if (unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator) {
            if (unit == u'\r' && at + 1 < part.size() && part[at + 1] == u'\n') ++at;
            const bool lastOfBlock = ++linesInBlock_ == linesPerBlock_;
            if (lastOfBlock) linesInBlock_ = 0;
            unit = lastOfBlock ? u'\n' : char16_t{QChar::LineSeparator};
        }
        *out++ = QChar(unit);
    }
    // A CRLF pair writes one unit for two, so the output can be shorter than the part.
    piece.truncate(out - piece.constData());
    return piece;
}

}  // namespace lintavo
