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
    document->setDocumentLayout(new QPlainTextDocumentLayout(document));
    return document;
}

// Freeing the blocks of a large document takes as long as making them.
void DisposeElsewhere(QTextDocument* document) {
    if (document == nullptr) return;
    document->moveToThread(nullptr);
    QThreadPool::globalInstance()->start([document] { delete document; });
}

}  // namespace

TextFeeder::TextFeeder(QPlainTextEdit* box) : box_(box) {}

TextFeeder::~TextFeeder() {
    // The box may outlive the feeder only without our document.
    if (document_ != nullptr && box_->document() == document_) {
        box_->setExtraSelections({});
        auto* own = EmptyDocument(box_->font());
        own->setParent(box_);
        box_->setDocument(own);
    }
    DisposeElsewhere(document_);
}

void TextFeeder::SetText(QString text) {
    std::vector<QString> pieces;
    if (!text.isEmpty()) pieces.push_back(std::move(text));
    SetPieces(std::move(pieces));
}

void TextFeeder::SetPieces(std::vector<QString> pieces) {
    ++generation_;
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

void TextFeeder::AddPieces(std::vector<QString> pieces) {
    const bool idle = !IsFeeding();
    if (idle) {
        pieces_.clear();
        piece_ = 0;
        fed_ = 0;
    }
    for (QString& piece : pieces)
        if (!piece.isEmpty()) pieces_.push_back(std::move(piece));
    if (idle) FeedSlice();
}

void TextFeeder::FeedSlice() {
    if (!IsFeeding()) return;
    QElapsedTimer clock;
    clock.start();
    QString& text = pieces_[piece_];
    qsizetype end = std::min(text.size(), fed_ + slice_);
    // "\r" and "\n" of one line break go in together, or they would make two.
    if (end < text.size() && text[end - 1] == u'\r') ++end;
    QTextCursor cursor(document_);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(fed_ == 0 && end == text.size()
                          ? text
                          : QStringView(text).sliced(fed_, end - fed_).toString());
    const qsizetype done = end - fed_;
    fed_ = end;
    if (fed_ == text.size()) {
        text = QString();
        ++piece_;
        fed_ = 0;
    }
    // The next slice aims at the time a slice may take.
    const qint64 spent = std::max<qint64>(clock.nsecsElapsed(), 1);
    slice_ = std::clamp<qsizetype>(done * SliceNanoseconds / spent, 1 << 12, 1 << 16);
    if (!IsFeeding()) {
        pieces_ = std::vector<QString>();
        piece_ = 0;
    }
    emit grew();
    if (IsFeeding()) {
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_) FeedSlice();
        });
    }
}

QString DocumentPieces::Next(std::u16string_view text, std::size_t size) {
    std::size_t end = std::min(text.size(), cut_ + size);
    if (end < text.size() && text[end - 1] == u'\r' && text[end] == u'\n') ++end;
    const std::u16string_view part = text.substr(cut_, end - cut_);
    cut_ = end;
    if (linesPerBlock_ <= 1)
        return QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size()));
    QString piece(static_cast<qsizetype>(part.size()), Qt::Uninitialized);
    QChar* out = piece.data();
    for (std::size_t at = 0; at < part.size(); ++at) {
        char16_t unit = part[at];
        if (unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator) {
            if (unit == u'\r' && at + 1 < part.size() && part[at + 1] == u'\n') ++at;
            const bool lastOfBlock = ++linesInBlock_ == linesPerBlock_;
            if (lastOfBlock) linesInBlock_ = 0;
            unit = lastOfBlock ? u'\n' : char16_t{QChar::LineSeparator};
        }
        *out++ = QChar(unit);
    }
    piece.truncate(out - piece.constData());
    return piece;
}

}  // namespace lintavo
