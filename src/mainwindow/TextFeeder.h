#pragma once

#include <QObject>
#include <QString>

class QPlainTextEdit;
class QTextDocument;

namespace lintavo {

// Puts a text of any size into a read-only box without holding the window's
// thread: the box gets a fresh document at once, the text goes in slice by
// slice with turns of the event loop between, and the document it replaces is
// freed on a worker thread. A small text is in before SetText returns.
class TextFeeder : public QObject {
    Q_OBJECT

  public:
    // The box must outlive the feeder.
    explicit TextFeeder(QPlainTextEdit* box);
    ~TextFeeder() override;

    void SetText(QString text);
    void Clear() { SetText(QString()); }
    // True while part of the text is still to go in.
    bool IsFeeding() const { return fed_ < text_.size(); }
    QTextDocument* document() const { return document_; }

  signals:
    // Another slice went in; the whole text is in once IsFeeding() is false.
    void grew();

  private:
    void FeedSlice();

    QPlainTextEdit* box_;
    QTextDocument* document_ = nullptr;  // ours, never the box's: the box would free it itself
    QString text_;
    qsizetype fed_ = 0;
    qsizetype slice_ = 0;
    int generation_ = 0;
};

}  // namespace lintavo
