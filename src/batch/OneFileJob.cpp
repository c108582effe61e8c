#include "batch/OneFileJob.h"

#include "batch/Paths.h"
#include "engine/Summarizer.h"
#include "textfile/FileNames.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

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

// The working folder's path is prefixed by hand: Qt's own file paths would
// turn the bytes of a name that is not UTF-8 into U+FFFD.
QString AbsolutePath(const QString& path) {
    if (path.startsWith(PathSeparator)) return path;
    char* folder = ::getcwd(nullptr, 0);
    if (folder == nullptr) return path;
    const QString absolute = DecodeFileName(folder) + PathSeparator + path;
    std::free(folder);
    return absolute;
}

std::optional<QString> RealPath(const QString& path) {
    if (HoldsNul(path)) return std::nullopt;
    char* real = ::realpath(EncodeFileName(path).constData(), nullptr);
    if (real == nullptr) return std::nullopt;
    const QString result = DecodeFileName(real);
    std::free(real);
    return result;
}

// One spelling for every way of naming a path, also for a file that does not
// exist yet: its folder's links are resolved, the name is kept.
QString NormalisedPath(const QString& path) {
    const QString absolute = AbsolutePath(path);
    if (auto real = RealPath(absolute)) return *real;
    const qsizetype slash = absolute.lastIndexOf(PathSeparator);
    const QString name = absolute.mid(slash + 1);
    if (auto folder = RealPath(absolute.left(std::max<qsizetype>(slash, 1)))) {
        return (folder->endsWith(PathSeparator) ? *folder : *folder + PathSeparator) + name;
    }
    return QDir::cleanPath(absolute);
}

}  // namespace

BatchSources::BatchSources(const QStringList& sources) {
    for (const QString& source : sources) Remember(source);
}

void BatchSources::Remember(const QString& path) {
    if (path.isEmpty()) return;
    spellings_.insert(CollapseBackslashes(path));
    spellings_.insert(NormalisedPath(path));
    if (auto id = FileIdOf(path)) files_.insert(*id);
}

void BatchSources::Claim(const QString& output) {
    Remember(output);
}

bool BatchSources::Contains(const QString& path) const {
    if (path.isEmpty()) return false;
    if (spellings_.contains(CollapseBackslashes(path))) return true;
    if (spellings_.contains(NormalisedPath(path))) return true;
    const auto id = FileIdOf(path);
    return id && files_.contains(*id);
}

bool IsSameFile(const QString& a, const QString& b) {
    const auto idA = FileIdOf(a);
    return idA && idA == FileIdOf(b);
}

QString MarkedName(const QString& path) {
    const QString folder = FolderOf(path);
    const QString name = FileNameOf(path);
    // A leading dot starts a hidden name, not an extension.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0) return folder + name + QStringLiteral("_Summarized");
    return folder + name.left(dot) + QStringLiteral("_Summarized.") + name.mid(dot + 1);
}

QString ResultFileName(const QString& source) {
    const QString name = FileNameOf(source);
    if (DetectFormat(source) == DocumentFormat::Text) return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot <= 0 ? name : name.left(dot)) + QStringLiteral("_Summarized.txt");
}

QString OutputPathFor(const QString& source, const SaveChoice& choice,
                      const BatchSources& sources) {
    const QString F = AbsolutePath(source);
    const QString name = ResultFileName(F);
    QString O = choice.ToFolder ? CollapseBackslashes(choice.Folder + PathSeparator + name)
                                : CollapseBackslashes(FolderOf(F) + PathSeparator + name);
    while (CollapseBackslashes(F) == O || IsSameFile(F, O) || sources.Contains(O))
        O = MarkedName(O);
    // The collapse leaves a pair where there were three inside a path; here a
    // run of separators means one, and a result's path is shown as the system
    // writes it. (By hand: a regular expression refuses a name that holds a
    // byte that is not UTF-8.)
    QString single;
    single.reserve(O.size());
    for (const QChar c : O) {
        if (c != PathSeparator || !single.endsWith(PathSeparator)) single += c;
    }
    return single;
}

QString ClaimOutputPath(const QString& source, const SaveChoice& choice, BatchSources& sources) {
    const QString output = OutputPathFor(source, choice, sources);
    sources.Claim(output);
    return output;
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

Condensed CondenseCounted(std::u16string&& text, int sliderValue, ErrorReporter& reporter,
                          SentenceRules rules, Ranking ranking) {
    RequireCondensable(text.size());
    Summarizer summarizer(reporter, rules, ranking);
    summarizer.SummarizeAndRelease(std::move(text), static_cast<double>(sliderValue) / 100);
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

std::u16string CondenseText(std::u16string&& text, int sliderValue, ErrorReporter& reporter,
                            SentenceRules rules, Ranking ranking) {
    return CondenseCounted(std::move(text), sliderValue, reporter, rules, ranking).ResultText;
}

std::optional<Condensed> CondenseFile(const QString& source, int sliderValue, Trap& trap,
                                      SentenceRules rules, Ranking ranking) {
    Document file;
    if (!trap.step(140, [&] { file = ReadDocument(source); })) return std::nullopt;
    Condensed condensed;
    if (!trap.step(150, [&] {
            condensed =
                CondenseCounted(std::move(file.Text), sliderValue, trap.reporter(), rules, ranking);
        })) {
        return std::nullopt;
    }
    condensed.Encoding = file.Encoding;
    condensed.Format = file.Format;
    condensed.Title = std::move(file.Title);
    return condensed;
}

OneFileResult SummarizeOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                               BatchSources& sources, Trap& trap, SentenceRules rules,
                               Ranking ranking, const WriteGate& mayWrite) {
    OneFileResult result;
    trap.step(choice.ToFolder ? 126 : 130,
              [&] { result.OutputPath = ClaimOutputPath(source, choice, sources); });
    result.Result = CondenseFile(source, sliderValue, trap, rules, ranking);
    if (!result.Result || (mayWrite && !mayWrite())) return result;
    result.Written = trap.step(154, [&] {
        WriteTextFile(result.Result->ResultText, result.OutputPath, result.Result->Encoding);
    });
    return result;
}

}  // namespace lintavo
