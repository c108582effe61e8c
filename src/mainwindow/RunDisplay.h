#pragma once

#include "engine/ErrorReporter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

class QProgressBar;
class QTreeWidget;

namespace lintavo {

class TextFeeder;
struct OneFileResult;

// Shows a batch run in the window: the progress bar, each file's "Result"
// cell and the Results pane. A run can finish hundreds of files a second, far
// more than anyone can read or the window can redraw, so what the run reports
// is gathered and shown at most MostUpdatesPerSecond times a second; what
// comes first is shown at once, and the last file's result always.
class RunDisplay : public QObject {
    Q_OBJECT

  public:
    static constexpr int MostUpdatesPerSecond = 20;
    static constexpr char NotReached[] = "Not processed: stopped";

    // "Stopped after 1,234 of 20,000 files."
    static QString StoppedMessage(int done, int count);

    // The controls must outlive the display.
    RunDisplay(QProgressBar* bar, QTreeWidget* list, TextFeeder* results, ErrorReporter& reporter,
               QObject* parent = nullptr);

    // A run over the list's entries starts: empty cells, the first file in hand.
    void Begin(const QStringList& sources);
    // Files are done in order; the next one, if any, is then in hand.
    void FileDone(int position, const OneFileResult& done, const QStringList& failures);
    // Shows what is still waiting. When the run was stopped after `done`
    // files, the cells of the files it did not reach say so.
    void End(std::optional<int> stoppedAfter = std::nullopt);

  private:
    void Update();
    void ShowWaiting();
    void ShowCells();

    QProgressBar* bar_;
    QTreeWidget* list_;
    TextFeeder* results_;
    ErrorReporter& reporter_;
    QStringList sources_;
    int inHand_ = 0;                              // counted from 1; 0 when nothing is to be shown
    std::vector<std::pair<int, QString>> cells_;  // row and text, waiting to be shown
    std::optional<QString> pane_;                 // the last result, waiting; empty to clear
    QElapsedTimer lastShown_;
    QTimer later_;
};

}  // namespace lintavo
