#pragma once

#include "batch/OneFileJob.h"
#include "engine/ErrorReporter.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <memory>

namespace lintavo {

// What the list's "Result" column says of one file after a run: "262 of 1,074
// words", or the failure in a few words.
QString OutcomeText(const OneFileResult& done, const QStringList& failures);

// The batch run's files, condensed one at a time on a worker thread while the
// window's thread stays free to repaint. The reports of a file are shown from
// the window's thread once that file is done, in the order they were made, so
// they read as they would if the run had done everything itself.
class BatchRun : public QObject {
    Q_OBJECT

  public:
    explicit BatchRun(ErrorReporter& reporter, QObject* parent = nullptr);
    // Lets the file in hand finish (its result is written whole or not at all)
    // and starts no other.
    ~BatchRun() override;

    bool IsRunning() const { return running_; }
    void Start(const QStringList& sources, int sliderValue, const SaveChoice& choice);
    // No further file is started and nothing more is reported; the file in
    // hand finishes on its own.
    void Abandon();

  signals:
    // Before a file is handed to the worker; positions count from 1.
    void fileStarting(int position, int count, const QString& source);
    // After its reports have been shown. failures: the reasons of its reports.
    void fileDone(int position, const OneFileResult& done, const QStringList& failures);
    void finished();

  private:
    void NextFile();
    void FileFinished(const OneFileResult& done, const std::vector<RecordedReport>& reports);

    ErrorReporter& reporter_;
    bool running_ = false;
    bool abandoned_ = false;
    QStringList sources_;
    int position_ = 0;
    int sliderValue_ = 75;
    SaveChoice choice_;
    std::shared_ptr<BatchSources> batch_;  // handed to one worker at a time
    QThreadPool worker_;
};

}  // namespace lintavo
