#pragma once

#include "engine/Ranking.h"

#include <QString>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace lintavo {

struct PreviewModel;
class TextFeeder;
class TextPiece;

// The text of one file with the sentences that the current share keeps
// highlighted, and a line that says what that share gives. Reading and parsing
// run on a worker thread; choosing another share only selects again on the
// model already built, so the highlight follows the slider at once.
class Preview : public QWidget {
    Q_OBJECT

  public:
    explicit Preview(QWidget* parent = nullptr);
    ~Preview() override;

    // Shows a file. A path already shown or on its way is read again only when
    // `again` is set (a click reads the file afresh, a change of the current
    // entry does not).
    void Show(const QString& path, bool again);
    // Shows nothing: the file left the list.
    void Clear();
    // The share to highlight, in percent (1 to 99).
    void SetShare(int percent);
    // How sentences are chosen; the file shown is read again under a new one.
    void SetRanking(Ranking ranking);
    // A text of more lines than this goes into the box several lines to a
    // block (see DocumentPieces): a triple click then selects the block's
    // lines, and the scroll bar is approximate (a block not yet shown counts
    // as one line). One line to a block costs about 130 bytes a line beside
    // the text and 0.4 microseconds a line whenever the width changes: at the
    // default 100,000 lines, 13 MB and 40 ms; beyond it, more than a window
    // should stall for.
    void SetGroupLinesAbove(int64_t lines) { groupAbove_ = lines; }

    const QString& path() const { return path_; }
    // True while the file is read or parsed.
    bool IsLoading() const;
    QPlainTextEdit* textBox() const { return box_; }
    QLabel* statusLine() const { return status_; }

    // "Keeps 262 of 1,074 words (24 %) · English · key words: a, b, c, d, e";
    // an empty language (one not clear from the text) is left out.
    static QString StatusText(int32_t kept, int32_t words, const QString& language,
                              const std::vector<QString>& keyWords);

  signals:
    // The text and its highlight are shown, or the file could not be read.
    void settled();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowText(int generation, QString head, std::vector<int32_t> lineBreakPairs,
                  int linesPerBlock);
    void ShowRest(int generation, std::vector<TextPiece> pieces);
    void SettleIfDone();
    void ShowModel(int generation, std::shared_ptr<PreviewModel> model);
    void ShowFailure(int generation, const QString& reason);
    void ApplyShare();
    void Highlight();
    int32_t DocumentPosition(int32_t offset) const;
    bool IsCurrent(int generation) const { return generation == *latest_; }

    QPlainTextEdit* box_ = nullptr;
    QLabel* status_ = nullptr;
    QString path_;
    bool loading_ = false;
    int percent_ = 75;
    Ranking ranking_ = Ranking::Frequency;
    int64_t groupAbove_ = 100'000;
    int generation_ = 0;
    // Read by the workers, so that a request replaced by a newer one stops at
    // its next step instead of finishing work nobody will see.
    std::shared_ptr<std::atomic<int>> latest_;
    std::unique_ptr<TextFeeder> feeder_;  // goes before the box it feeds
    bool settledSent_ = true;
    std::vector<int32_t> lineBreakPairs_;  // where "\r\n" stands; the document holds one position
    int linesPerBlock_ = 1;
    std::shared_ptr<PreviewModel> model_;
    QThreadPool workers_;
};

}  // namespace lintavo
