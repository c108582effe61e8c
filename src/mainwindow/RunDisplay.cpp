/*
 * Turns a batch run's events into window updates at a capped rate. Begin, FileDone and End only
 * record state (the file in hand, Result cells waiting to be shown, and the pane text waiting) and
 * then let the display show it. Update shows at once when ShortestGap has passed since the last
 * showing; otherwise it arms the one-shot timer later_ for the rest of the gap. ShowWaiting then
 * sets the progress bar, the pane and every waiting cell in one pass. End calls ShowWaiting
 * directly, so the final state is never left waiting on the timer.
 */
#include "mainwindow/RunDisplay.h"

#include "batch/OneFileJob.h"
#include "batch/Paths.h"
#include "mainwindow/BatchRun.h"
#include "mainwindow/TextFeeder.h"

#include <QLocale>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

namespace lintavo {

namespace {

// 1000 / 20 = 50 ms between showings.
constexpr int ShortestGap = 1000 / RunDisplay::MostUpdatesPerSecond;

}  // namespace

QString RunDisplay::StoppedMessage(int done, int count) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Stopped after %1 of %2 files.")
        .arg(english.toString(done), english.toString(count));
}

RunDisplay::RunDisplay(QProgressBar* bar, QTreeWidget* list, TextFeeder* results,
                       ErrorReporter& reporter, QObject* parent)
    : QObject(parent), bar_(bar), list_(list), results_(results), reporter_(reporter) {
    later_.setSingleShot(true);
    connect(&later_, &QTimer::timeout, this, &RunDisplay::ShowWaiting);
}

void RunDisplay::Begin(const QStringList& sources) {
    sources_ = sources;
    cells_.clear();
    pane_.reset();
    // Every row gets an empty cell, so results from an earlier run are wiped at the start.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) cells_.emplace_back(row, QString());
    // inHand_ counts from 1: the first file is in hand unless there are no sources.
    inHand_ = sources_.isEmpty() ? 0 : 1;
    lastShown_.invalidate();
    Update();
}

void RunDisplay::FileDone(int position, const OneFileResult& done, const QStringList& failures) {
    // position counts from 1 and rows from 0, so file 1 is row 0.
    cells_.emplace_back(position - 1, OutcomeText(done, failures));
    // The pane shows only a result that was saved: after a failure it must
    // not keep the previous file's result, which would read as this one's.
    if (done.Result && done.Written) {
        const std::u16string& text = done.Result->ResultText;
        pane_ = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    } else {
        pane_ = QString();
    }
    // With 20 sources, position 3 puts file 4 in hand; position 20 gives 0, so nothing is in hand.
    inHand_ = position < sources_.size() ? position + 1 : 0;
    Update();
}

void RunDisplay::End(std::optional<int> stoppedAfter) {
    if (stoppedAfter) {
        // stoppedAfter counts the files done, and it is also the row of the first file not
        // reached: stopped after 3 of 5, rows 3 and 4 are marked.
        for (int row = *stoppedAfter; row < sources_.size(); ++row)
            cells_.emplace_back(row, QString::fromLatin1(NotReached));
    }
    inHand_ = 0;
    ShowWaiting();
    // Cleared only after ShowWaiting, which still reads sources_.
    sources_.clear();
}

void RunDisplay::Update() {
    if (!lastShown_.isValid() || lastShown_.elapsed() >= ShortestGap) {
        ShowWaiting();
    } else if (!later_.isActive()) {
        // Shown 30 ms ago, the timer fires in 20 ms; if it is already armed it is left alone, and
        // that showing takes in everything gathered by then.
        later_.start(static_cast<int>(ShortestGap - lastShown_.elapsed()));
    }
}

void RunDisplay::ShowWaiting() {
    later_.stop();
    lastShown_.start();
    Trap trap(reporter_, BatchRunOrigin);
    if (inHand_ > 0) {
        const QString source = sources_[inHand_ - 1];
        trap.step(116, [&] {
            // The file in hand as a share of all files: the 3rd of 8 gives 37.5, rounded to 38.
            bar_->setValue(static_cast<int>(std::lround(100.0 * inHand_ / sources_.size())));
        });
        trap.step(118,
                  [&] { bar_->setFormat(QStringLiteral("Processing: ") + FileNameOf(source)); });
    }
    if (pane_) {
        trap.step(156, [&] {
            if (pane_->isEmpty()) {
                results_->Clear();
            } else {
                results_->SetText(std::move(*pane_));
            }
        });
        // Reset after showing, so the pane is set again only after the next FileDone.
        pane_.reset();
    }
    ShowCells();
}

// The list is told once of all the cells changed, not once a cell: at the
// start and on Stop every row's cell changes, and a message a row held the
// window for a quarter of a second over 20,000 rows.
void RunDisplay::ShowCells() {
    int first = list_->topLevelItemCount();
    int last = -1;
    {
        // Blocking the model's signals stops each setText from reporting its own change; the
        // single dataChanged below covers rows first to last in column 1, even rows in between
        // that did not change.
        const QSignalBlocker quiet(list_->model());
        for (const auto& [row, text] : cells_) {
            QTreeWidgetItem* entry = list_->topLevelItem(row);
            if (entry == nullptr) continue;
            entry->setText(1, text);
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    cells_.clear();
    // No row changed, or every waiting row was missing from the list: no signal is sent.
    if (last < 0) return;
    QAbstractItemModel* model = list_->model();
    emit model->dataChanged(model->index(first, 1), model->index(last, 1), {Qt::DisplayRole});
}

}  // namespace lintavo
