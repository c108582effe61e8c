#include "batch/OneFileJob.h"

#include "batch/Paths.h"
#include "engine/Summarizer.h"
#include "textfile/FileNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

std::size_t LongestTextToCondense = Summarizer::MaximumLength;

namespace {

std::optional<std::pair<std::uint64_t, std::uint64_t>> FileIdOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || HoldsNul(path) || ::stat(EncodeFileName(path).constData(), &info) != 0)
        return std::nullopt;
    return std::pair<std::uint64_t, std::uint64_t>(info.st_dev, info.st_ino);
}

// The working folder, read by hand: Qt's own file paths would turn the bytes
// of a name that is not UTF-8 into U+FFFD. Empty when it cannot be read.
QString WorkingFolder() {
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr) return {};
    const QString path = DecodeFileName(folder);
    std::free(folder);
    return path;
}

std::optional<QString> RealPath(const QString& path) {
    if (HoldsNul(path)) return std::nullopt;
    char* real = ::realpath(EncodeFileName(path).constData(), nullptr);
    if (real == nullptr) return std::nullopt;
    const QString result = DecodeFileName(real);
    std::free(real);
    return result;
}

// What lstat tells of a candidate result path.
struct PathState {
    bool link = false;
    std::optional<std::pair<std::uint64_t, std::uint64_t>> id;
};

PathState StateOf(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || HoldsNul(path) || ::lstat(EncodeFileName(path).constData(), &info) != 0)
        return {};
    return {S_ISLNK(info.st_mode),
            std::pair<std::uint64_t, std::uint64_t>(info.st_dev, info.st_ino)};
}

// The path with `suffix` put into its file name before the extension.
QString WithSuffix(const QString& path, const QString& suffix) {
    const QString folder = FolderOf(path);
    const QString name = FileNameOf(path);
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return folder + name + suffix;
    return folder + name.left(dot) + suffix + name.mid(dot);
}

}  // namespace

bool IsCaseBlindFolder(const QString& folder) {
    if (HoldsNul(folder)) return false;
    const QByteArray base = EncodeFileName(folder) + PathSeparator.toLatin1();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = TemporaryFileName();
        const QByteArray lower = base + name;
        const int fd = ::open(lower.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        ::close(fd);
        struct stat info {};
        const bool blind = ::lstat((base + name.toUpper()).constData(), &info) == 0;
        ::unlink(lower.constData());
        return blind;
    }
    return false;
}

BatchSources::BatchSources(const QStringList& sources, CaseProbe caseBlind)
    : probe_(std::move(caseBlind)), workingFolder_(WorkingFolder()) {
    for (const QString& source : sources) Remember(source);
}

QString BatchSources::Absolute(const QString& path) const {
    if (path.startsWith(PathSeparator) || workingFolder_.isEmpty()) return path;
    return workingFolder_ + PathSeparator + path;
}

std::pair<QString, QString> BatchSources::Normalised(const QString& path) const {
    const QString absolute = Absolute(path);
    const qsizetype slash = absolute.lastIndexOf(PathSeparator);
    QString name = absolute.mid(slash + 1);
    QString folder = absolute.left(slash + 1);
    // "x/.." and "x/." name a folder, not a file called ".." in x.
    if (name.isEmpty() || name == u"." || name == u"..") {
        const QString whole = RealPath(absolute).value_or(QDir::cleanPath(absolute));
        const qsizetype last = whole.lastIndexOf(PathSeparator);
        name = whole.mid(last + 1);
        folder = whole.left(last + 1);
    }
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
        QString resolved = RealPath(folder).value_or(QDir::cleanPath(folder));
        if (!resolved.endsWith(PathSeparator)) resolved += PathSeparator;
        known = folders_.emplace(folder, std::move(resolved)).first;
    }
    return {known->second, name};
}

void BatchSources::Remember(const QString& path) {
    if (path.isEmpty()) return;
    const auto [folder, name] = Normalised(path);
    Remember(folder + name, FileIdOf(path));
}

void BatchSources::Remember(const QString& normalised, std::optional<FileId> id) {
    folded_.insert(normalised.toCaseFolded());
    spellings_.insert(normalised);
    if (id) files_.insert(*id);
}

void BatchSources::Claim(const QString& output) {
    Remember(output);
}

bool BatchSources::CaseBlind(const QString& folder) const {
    auto known = caseBlind_.find(folder);
    if (known == caseBlind_.end())
        known = caseBlind_.emplace(folder, probe_ && probe_(folder)).first;
    return known->second;
}

// The folder is only probed when a name is known under another case: most
// runs never write a file to try.
bool BatchSources::KnowsName(const QString& folder, const QString& name) const {
    const QString path = folder + name;
    if (spellings_.contains(path)) return true;
    return folded_.contains(path.toCaseFolded()) && CaseBlind(folder);
}

bool BatchSources::Contains(const QString& path) const {
    if (path.isEmpty()) return false;
    const auto [folder, name] = Normalised(path);
    if (KnowsName(folder, name)) return true;
    const auto id = FileIdOf(path);
    return id && files_.contains(*id);
}

bool IsSameFile(const QString& a, const QString& b) {
    const auto idA = FileIdOf(a);
    return idA && idA == FileIdOf(b);
}

QString MarkedName(const QString& path) {
    return WithSuffix(path, QStringLiteral("_Summarized"));
}

QString ResultFileName(const QString& source) {
    const QString name = FileNameOf(source);
    if (DetectFormat(source) == DocumentFormat::Text) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot <= 0 ? name : name.left(dot)) + QStringLiteral("_Summarized.txt");
}

QString NumberedName(const QString& marked, int number) {
    return WithSuffix(marked, u'-' + QString::number(number));
}

namespace {

// A run of separators means one, and a result's path is shown as the system
// writes it. (By hand: a regular expression refuses a name that holds a
// byte that is not UTF-8.)
QString SingleSeparators(const QString& path) {
    QString single;
    single.reserve(path.size());
    for (const QChar c : path) {
        if (c != PathSeparator || !single.endsWith(PathSeparator)) single += c;
    }
    return single;
}

}  // namespace

BatchSources::Free BatchSources::FirstFree(const QString& source, const SaveChoice& choice) const {
    const QString F = Absolute(source);
    const QString name = ResultFileName(F);
    const QString first = SingleSeparators(choice.ToFolder ? choice.Folder + PathSeparator + name
                                                           : FolderOf(F) + PathSeparator + name);
    const QString sourceSpelling = SingleSeparators(F);
    // Every candidate lies in one folder: it is resolved once. It is taken
    // from the marked name, since a first name that is empty, "." or ".."
    // stands for a folder itself and would give that folder's parent.
    const QString folder = Normalised(MarkedName(first)).first;
    // What lstat told of the candidate last tried, which is the one returned.
    PathState state;
    const auto taken = [&](const QString& candidate) {
        if (candidate == sourceSpelling) return true;
        state = StateOf(candidate);
        if (state.link) return true;
        // The source itself is asked for only when the candidate exists and
        // is none of the batch's files: most candidates do not exist.
        if (state.id && (files_.contains(*state.id) || state.id == FileIdOf(F))) return true;
        return KnowsName(folder, FileNameOf(candidate));
    };
    const auto found = [&](const QString& candidate) { return Free{candidate, state.id}; };
    if (!taken(first)) return found(first);
    const QString marked = MarkedName(first);
    if (!taken(marked)) return found(marked);
    // Numbers below the first untried one were taken when they were tried,
    // and what a run has claimed stays taken: many sources of one name are
    // placed in time that grows with their number, not its square.
    int& next = nextNumber_.try_emplace(marked, 2).first->second;
    while (taken(NumberedName(marked, next))) ++next;
    return found(NumberedName(marked, next));
}

QString OutputPathFor(const QString& source, const SaveChoice& choice,
                      const BatchSources& sources) {
    return sources.FirstFree(source, choice).path;
}

QString ClaimOutputPath(const QString& source, const SaveChoice& choice, BatchSources& sources) {
    BatchSources::Free free = sources.FirstFree(source, choice);
    // The free path's lstat stands for its identity: it is no link.
    const auto [folder, name] = sources.Normalised(free.path);
    sources.Remember(folder + name, free.id);
    return std::move(free.path);
}

namespace {

std::u16string CountLines(int32_t sourceWords, int32_t summaryWords,
                          std::u16string_view lineBreak) {
    std::u16string lines = u"Started with ";
    lines += QString::number(sourceWords).toStdU16String();
    lines += u" words";
    lines += lineBreak;
    lines += u"Condensed to ";
    lines += QString::number(summaryWords).toStdU16String();
    lines += u" words";
    lines += lineBreak;
    lines += lineBreak;
    return lines;
}

}  // namespace

std::u16string ResultText(int32_t sourceWords, int32_t summaryWords, std::u16string_view summary,
                          std::u16string_view lineBreak) {
    std::u16string text = CountLines(sourceWords, summaryWords, lineBreak);
    text += summary;
    return text;
}

void RequireCondensable(std::size_t length) {
    if (length > LongestTextToCondense)
        throw ComponentError(Summarizer::TooLong(length, LongestTextToCondense));
}

Condensed CondenseCounted(std::u16string&& text, SummaryLength length, ErrorReporter& reporter,
                          SentenceRules rules, Ranking ranking, std::stop_token stop) {
    RequireCondensable(text.size());
    Summarizer summarizer(reporter, rules, ranking);
    summarizer.SetLength(length);
    summarizer.SetStopToken(std::move(stop));
    summarizer.SummarizeAndRelease(std::move(text), length.Share());
    if (summarizer.stopped()) throw ComponentError("Stopped before the text was condensed");
    Condensed condensed;
    condensed.SourceWords = summarizer.TotalRealWordsInSource;
    condensed.SummaryWords = summarizer.TotalRealWordsInSummary;
    // The summary of a large text is large: the count lines go in front of it
    // instead of both being copied into a new string.
    condensed.ResultText = std::move(summarizer.Summary);
    condensed.ResultText.insert(
        0, CountLines(condensed.SourceWords, condensed.SummaryWords, summarizer.lineBreak()));
    return condensed;
}

std::u16string CondenseText(std::u16string&& text, SummaryLength length, ErrorReporter& reporter,
                            SentenceRules rules, Ranking ranking) {
    return CondenseCounted(std::move(text), length, reporter, rules, ranking).ResultText;
}

std::optional<Condensed> CondenseFile(const QString& source, SummaryLength length, Trap& trap,
                                      SentenceRules rules, Ranking ranking, std::stop_token stop) {
    Document file;
    if (!trap.step(140, [&] { file = ReadDocument(source, LongestTextToCondense); }))
        return std::nullopt;
    Condensed condensed;
    if (!trap.step(150, [&] {
            condensed = CondenseCounted(std::move(file.Text), length, trap.reporter(), rules,
                                        ranking, std::move(stop));
        })) {
        return std::nullopt;
    }
    condensed.Encoding = file.Encoding;
    condensed.SourcePermissions = file.Permissions;
    condensed.Format = file.Format;
    condensed.Title = std::move(file.Title);
    return condensed;
}

namespace {

// The output path (claimed in the batch's record), read and condense.
OneFileResult CondenseOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                              BatchSources& sources, Trap& trap, SentenceRules rules,
                              Ranking ranking, std::stop_token stop) {
    OneFileResult result;
    trap.step(choice.ToFolder ? 126 : 130,
              [&] { result.OutputPath = ClaimOutputPath(source, choice, sources); });
    result.Result = CondenseFile(source, sliderValue, trap, rules, ranking, std::move(stop));
    return result;
}

}  // namespace

OneFileResult SummarizeOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                               BatchSources& sources, Trap& trap, SentenceRules rules,
                               Ranking ranking, const WriteGate& mayWrite, std::stop_token stop) {
    OneFileResult result = CondenseOneFile(source, sliderValue, choice, sources, trap, rules,
                                           ranking, std::move(stop));
    if (!result.Result || (mayWrite && !mayWrite())) return result;
    result.Written = trap.step(154, [&] {
        WriteTextFile(result.Result->ResultText, result.OutputPath, result.Result->Encoding,
                      result.Result->SourcePermissions);
    });
    return result;
}

OneFileResult StageOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                           BatchSources& sources, Trap& trap, StagedResult& staged,
                           SentenceRules rules, Ranking ranking, std::stop_token stop) {
    OneFileResult result = CondenseOneFile(source, sliderValue, choice, sources, trap, rules,
                                           ranking, std::move(stop));
    if (!result.Result) return result;
    trap.step(154, [&] {
        staged = StageTextFile(result.Result->ResultText, result.OutputPath,
                               result.Result->Encoding, result.Result->SourcePermissions);
    });
    return result;
}

}  // namespace lintavo
