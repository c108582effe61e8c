#pragma once

#include "batch/OneFileJob.h"
#include "engine/ErrorReporter.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <memory>
#include <stop_token>

namespace lintavo {

// What the list's "Result" column says of one file after a run: "262 of 1,074
// words", or the failure in a few words.
QString OutcomeText(const OneFileResult& done, const QStringList& failures);

// The batch run's files, condensed one after the other on a worker thread
// while the window's thread stays free to repaint. The worker goes on to the
// next file without waiting for the window, a bounded number of files ahead,
// so that a busy window does not slow the run. Results are named on disk a
// batch at a time (a file is done once its result is named), and the files
// done so far are always a first stretch of the list. The reports of a file are
// shown from the window's thread once that file is done, in the order they
// were made, and the worker waits until they have been shown, so they read as
// they would if the run had done everything itself.
class BatchRun : public QObject {
    Q_OBJECT

  public:
    // How long Stop waits for the file in hand before giving it up.
    static constexpr int StopGraceMilliseconds = 300;

    explicit BatchRun(ErrorReporter& reporter, QObject* parent = nullptr,
                      int stopGraceMilliseconds = StopGraceMilliseconds);
    // As Abandon, then waits for the worker.
    ~BatchRun() override;

    bool IsRunning() const { return run_ != nullptr; }
    void Start(const QStringList& sources, int sliderValue, const SaveChoice& choice,
               Ranking ranking = Ranking::Frequency);
    // Ends the run after the file in hand: no further file starts, and the
    // results waiting are named. A file still being condensed after the grace
    // is given up, with the results waiting: its condensing is called off and
    // none of them is written, so the worker is soon free for another run.
    // Results being named are named. Then `stopped` says how far the run got,
    // or `finished` when the last file was done all the same.
    void Stop();
    // No further file is started and nothing more is reported; results not
    // yet being named are left unwritten.
    void Abandon();

    // For tests: called on the worker as it takes a file in hand, before
    // reading it, with the token that gives the file up.
    using InHandHook = std::function<void(int position, std::stop_token giveUp)>;
    void SetInHandHook(InHandHook hook) { inHand_ = std::move(hook); }

  signals:
    // After its reports have been shown; positions count from 1, in order.
    // failures: the reasons of its reports.
    void fileDone(int position, const OneFileResult& done, const QStringList& failures);
    void finished();
    // The run ended early: the first `done` of the `count` files were processed.
    void stopped(int done, int count);

  private:
    struct Shared;

    static void Work(BatchRun* self, std::shared_ptr<Shared> run);
    void FileFinished(const std::shared_ptr<Shared>& run, int position, const OneFileResult& done,
                      const std::vector<RecordedReport>& reports);
    void GiveUpFileInHand();
    void End(const std::shared_ptr<Shared>& run);

    ErrorReporter& reporter_;
    std::shared_ptr<Shared> run_;  // the run in progress, none between runs
    int done_ = 0;
    QTimer grace_;
    InHandHook inHand_;
    QThreadPool worker_;
};

}  // namespace lintavo
