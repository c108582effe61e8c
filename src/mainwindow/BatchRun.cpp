#include "mainwindow/BatchRun.h"

#include <QLocale>

namespace lintavo {

namespace {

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

QString OutcomeText(const OneFileResult& done, const QStringList& failures) {
    const QString reason = failures.isEmpty() ? QString() : failures.last();
    if (!done.Result) return reason;
    if (!done.Written) return QStringLiteral("Not saved: ") + reason;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("%1 of %2 words")
        .arg(english.toString(done.Result->SummaryWords),
             english.toString(done.Result->SourceWords));
}

BatchRun::BatchRun(ErrorReporter& reporter, QObject* parent)
    : QObject(parent), reporter_(reporter) {
    worker_.setMaxThreadCount(1);
}

BatchRun::~BatchRun() {
    Abandon();
    worker_.waitForDone();
}

void BatchRun::Start(const QStringList& sources, int sliderValue, const SaveChoice& choice) {
    if (running_) return;
    running_ = true;
    abandoned_ = false;
    sources_ = sources;
    position_ = 0;
    sliderValue_ = sliderValue;
    choice_ = choice;
    batch_ = std::make_shared<BatchSources>(sources);
    NextFile();
}

void BatchRun::Abandon() {
    abandoned_ = true;
}

void BatchRun::NextFile() {
    if (abandoned_ || position_ >= sources_.size()) {
        running_ = false;
        batch_.reset();
        if (!abandoned_) emit finished();
        return;
    }
    ++position_;
    const QString source = sources_[position_ - 1];
    emit fileStarting(position_, static_cast<int>(sources_.size()), source);
    worker_.start([this, source, keep = sliderValue_, choice = choice_, batch = batch_] {
        RecordingReporter kept;  // shown by the window's thread once the file is done
        Trap trap(kept, BatchRunOrigin);
        // Held once however often the call is copied on its way: a large
        // text's result is large.
        auto done = std::make_shared<const OneFileResult>(
            SummarizeOneFile(source, keep, choice, *batch, trap));
        QMetaObject::invokeMethod(
            this,
            [this, done = std::move(done), reports = std::move(kept.reports)] {
                FileFinished(*done, reports);
            },
            Qt::QueuedConnection);
    });
}

void BatchRun::FileFinished(const OneFileResult& done, const std::vector<RecordedReport>& reports) {
    if (abandoned_) {
        NextFile();
        return;
    }
    const QString source = sources_[position_ - 1];
    QStringList failures;
    for (const RecordedReport& report : reports) {
        reporter_.ReportError(report.origin, report.description, report.line);
        failures << Reason(report.description, source, done.OutputPath);
    }
    emit fileDone(position_, done, failures);
    NextFile();
}

}  // namespace lintavo
