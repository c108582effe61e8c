#include "mainwindow/BatchRun.h"

#include <QElapsedTimer>
#include <QLocale>

#include <condition_variable>
#include <mutex>

namespace lintavo {

namespace {

// How many files the worker may be ahead of the window: enough that the
// window's turns never hold the worker up, few enough that the results
// waiting for the window stay small.
constexpr int MostFilesAhead = 64;

// The longest a result waits to be named with others, in milliseconds.
constexpr qint64 LongestUnnamed = 200;

// "/texts/a.txt: No such file or directory" says "No such file or directory"
// in the column beside /texts/a.txt.
QString Reason(const std::string& description, const QString& source, const QString& output) {
    QString reason = QString::fromStdString(description);
    for (const QString& path : {source, output}) {
        const QString prefix = path + QStringLiteral(": ");
        if (!path.isEmpty() && reason.startsWith(prefix)) return reason.mid(prefix.size());
    }
    return reason;
}

}  // namespace

// What the window's thread and the worker of one run share.
struct BatchRun::Shared {
    QStringList sources;
    int sliderValue = 75;
    Ranking ranking = Ranking::Frequency;
    SaveChoice choice;

    std::mutex mutex;
    std::condition_variable wake;  // the worker waits on it
    bool stop = false;             // start no further file
    bool givenUp = false;          // the window takes nothing more from this run
    bool inFile = false;           // a file is in hand
    bool writing = false;          // and its result is being written
    int unanswered = 0;            // files sent to the window and not yet taken
    std::stop_source giveUp;       // calls off the condensing of the file in hand
};

QString OutcomeText(const OneFileResult& done, const QStringList& failures) {
    const QString reason = failures.isEmpty() ? QString() : failures.last();
    if (!done.Result) return reason;
    if (!done.Written) return QStringLiteral("Not saved: ") + reason;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 of %2 words")
        .arg(english.toString(done.Result->SummaryWords),
             english.toString(done.Result->SourceWords));
}

BatchRun::BatchRun(ErrorReporter& reporter, QObject* parent, int stopGraceMilliseconds)
    : QObject(parent), reporter_(reporter) {
    worker_.setMaxThreadCount(1);
    grace_.setSingleShot(true);
    grace_.setInterval(stopGraceMilliseconds);
    connect(&grace_, &QTimer::timeout, this, &BatchRun::GiveUpFileInHand);
}

BatchRun::~BatchRun() {
    Abandon();
    worker_.waitForDone();
}

void BatchRun::Start(const QStringList& sources, int sliderValue, const SaveChoice& choice,
                     Ranking ranking) {
    if (run_) return;
    run_ = std::make_shared<Shared>();
    run_->sources = sources;
    run_->sliderValue = sliderValue;
    run_->ranking = ranking;
    run_->choice = choice;
    done_ = 0;
    worker_.start([this, run = run_] { Work(this, run); });
}

void BatchRun::Work(BatchRun* self, std::shared_ptr<Shared> run) {
    // Made here: it looks at every source on disk, which takes a while for a
    // long list.
    BatchSources batch(run->sources);
    // The results are named a batch at a time: getting each to the disk on
    // its own cost far more than condensing a small file. A file counts as
    // done once its result is named.
    struct Pending {
        int position = 0;
        OneFileResult done;
        std::vector<RecordedReport> reports;
        bool staged = false;
    };
    ResultBatch results;
    std::vector<Pending> pending;
    QElapsedTimer waiting;  // since the first result waiting to be named
    // Names the waiting results, unless the run was given up meanwhile, and
    // hands them to the window in order. False when the run was given up.
    const auto hand = [&] {
        if (results.size() > 0) {
            {
                const std::lock_guard lock(run->mutex);
                if (run->givenUp) return false;
                run->writing = true;
            }
            std::vector<std::optional<FileError>> errors = results.commit();
            std::size_t next = 0;
            for (Pending& file : pending) {
                if (!file.staged) continue;
                if (const std::optional<FileError>& error = errors[next++]) {
                    RecordingReporter failed;
                    Trap(failed, BatchRunOrigin).step(154, [&] { throw *error; });
                    file.reports.insert(file.reports.end(), failed.reports.begin(),
                                        failed.reports.end());
                } else {
                    file.done.Written = true;
                }
            }
        }
        std::unique_lock lock(run->mutex);
        run->writing = false;
        if (run->givenUp) return false;
        bool reported = false;
        for (Pending& file : pending) {
            ++run->unanswered;
            reported = reported || !file.reports.empty();
            // Held once however often the call is copied on its way: a large
            // text's result is large.
            QMetaObject::invokeMethod(
                self,
                [self, run, position = file.position,
                 done = std::make_shared<const OneFileResult>(std::move(file.done)),
                 reports = std::move(file.reports)] {
                    self->FileFinished(run, position, *done, reports);
                },
                Qt::QueuedConnection);
        }
        pending.clear();
        waiting.invalidate();
        if (reported) run->wake.wait(lock, [&] { return run->givenUp || run->unanswered == 0; });
        return !run->givenUp;
    };
    for (int i = 0; i < run->sources.size(); ++i) {
        {
            std::unique_lock lock(run->mutex);
            run->wake.wait(lock, [&] { return run->stop || run->unanswered < MostFilesAhead; });
            if (run->stop) break;
            run->inFile = true;
        }
        if (self->inHand_) self->inHand_(i + 1, run->giveUp.get_token());
        RecordingReporter kept;  // shown by the window's thread once the file is done
        Trap trap(kept, BatchRunOrigin);
        Pending file;
        file.position = i + 1;
        StagedResult staged;
        file.done =
            StageOneFile(run->sources[i], run->sliderValue, run->choice, batch, trap, staged,
                         SentenceRules::Natural, run->ranking, run->giveUp.get_token());
        {
            const std::lock_guard lock(run->mutex);
            run->inFile = false;
            if (run->givenUp) return;
        }
        file.staged = static_cast<bool>(staged);
        if (file.staged) {
            results.add(std::move(staged));
            if (!waiting.isValid()) waiting.start();
        }
        file.reports = std::move(kept.reports);
        // A file's reports are shown before the run goes on, and results are
        // not kept from the window for long.
        const bool now = !file.reports.empty() || results.full() ||
                         (waiting.isValid() && waiting.elapsed() >= LongestUnnamed);
        pending.push_back(std::move(file));
        if (now && !hand()) return;
    }
    if (!hand()) return;
    const std::lock_guard lock(run->mutex);
    if (run->givenUp) return;
    QMetaObject::invokeMethod(
        self, [self, run] { self->End(run); }, Qt::QueuedConnection);
}

void BatchRun::FileFinished(const std::shared_ptr<Shared>& run, int position,
                            const OneFileResult& done, const std::vector<RecordedReport>& reports) {
    if (run != run_) return;  // a run given up
    const QString source = run->sources[position - 1];
    QStringList failures;
    for (const RecordedReport& report : reports) {
        reporter_.ReportError(report.origin, report.description, report.line);
        failures << Reason(report.description, source, done.OutputPath);
    }
    done_ = position;
    emit fileDone(position, done, failures);
    {
        const std::lock_guard lock(run->mutex);
        --run->unanswered;
    }
    run->wake.notify_all();
}

void BatchRun::Stop() {
    if (!run_ || grace_.isActive()) return;
    {
        const std::lock_guard lock(run_->mutex);
        run_->stop = true;
    }
    run_->wake.notify_all();
    grace_.start();
}

void BatchRun::GiveUpFileInHand() {
    if (!run_) return;
    const std::lock_guard lock(run_->mutex);
    // Between files the worker is about to end the run itself, naming the
    // results waiting; results being named are named and reported.
    if (!run_->inFile || run_->writing) return;
    run_->givenUp = true;
    run_->giveUp.request_stop();
    // After the results the worker has already sent, which the run counts.
    QMetaObject::invokeMethod(
        this, [this, run = run_] { End(run); }, Qt::QueuedConnection);
}

void BatchRun::End(const std::shared_ptr<Shared>& run) {
    if (run != run_) return;
    grace_.stop();
    run_.reset();
    const int count = static_cast<int>(run->sources.size());
    if (done_ == count) {
        emit finished();
    } else {
        emit stopped(done_, count);
    }
}

void BatchRun::Abandon() {
    if (!run_) return;
    grace_.stop();
    {
        const std::lock_guard lock(run_->mutex);
        run_->stop = true;
        run_->givenUp = true;
    }
    run_->giveUp.request_stop();
    run_->wake.notify_all();
    run_.reset();
}

}  // namespace lintavo
