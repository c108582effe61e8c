#pragma once

#include "documents/Document.h"
#include "engine/ErrorReporter.h"
#include "engine/Ranking.h"
#include "engine/SentenceRules.h"
#include "engine/SummaryLength.h"
#include "textfile/TextFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace lintavo {

// The origin every step of a batch run reports under.
inline constexpr char BatchRunOrigin[] = "in Quorvane2021/08/31.Form1.PushButton3_Click ";

// Where results go: into the chosen folder ("Save results to this folder:"),
// or beside each source ("Save results in folder of original file").
struct SaveChoice {
    bool ToFolder = false;
    QString Folder;
};

// Whether a folder's file system tells letter case apart; the seam through
// which tests simulate a folder that does not.
using CaseProbe = std::function<bool(const QString& folder)>;

// True when the folder's file system takes two spellings that differ in
// letter case for one name. Asked the way version-control tools ask: a file
// of our own is made under a lower-case name, looked for under the
// upper-case one, and removed again. A folder where nothing can be made
// counts as telling case apart (nothing will be written there either).
bool IsCaseBlindFolder(const QString& folder);

// What one batch run has to keep apart: its sources, and the results it has
// claimed so far. Files are known by their identity on disk where they exist
// and by their normalised path (absolute, without "." and "..", the folder's
// links resolved), and in a folder that does not tell letter case apart also
// by their case-folded path, so that no result is ever written over a source
// or over another result of the same run. Each folder is resolved once, and
// looking a path up takes about the same time however many are known.
class BatchSources {
  public:
    explicit BatchSources(const QStringList& sources, CaseProbe caseBlind = IsCaseBlindFolder);
    // True for a source or a claimed result, under any spelling.
    bool Contains(const QString& path) const;
    // Records a result path as taken for the rest of the run.
    void Claim(const QString& output);

  private:
    friend QString OutputPathFor(const QString&, const SaveChoice&, const BatchSources&);
    friend QString ClaimOutputPath(const QString&, const SaveChoice&, BatchSources&);
    using FileId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode
    struct FileIdHash {
        std::size_t operator()(const FileId& id) const noexcept {
            return std::hash<std::uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
        }
    };

    // A relative path put under the working folder of the batch's start (the
    // program never changes it), which saves asking for it again per file.
    QString Absolute(const QString& path) const;
    void Remember(const QString& path);
    void Remember(const QString& normalised, std::optional<FileId> id);
    // The source's result path (see OutputPathFor), with its identity if it
    // exists: a file that will be replaced.
    struct Free {
        QString path;
        std::optional<FileId> id;
    };
    Free FirstFree(const QString& source, const SaveChoice& choice) const;
    // The path's folder resolved (cached), and its name.
    std::pair<QString, QString> Normalised(const QString& path) const;
    bool KnowsName(const QString& folder, const QString& name) const;
    bool CaseBlind(const QString& folder) const;

    CaseProbe probe_;
    QString workingFolder_;
    std::unordered_set<FileId, FileIdHash> files_;
    std::unordered_set<QString> spellings_;
    std::unordered_set<QString> folded_;
    mutable std::unordered_map<QString, QString> folders_;  // as given -> resolved
    mutable std::unordered_map<QString, bool> caseBlind_;   // resolved -> probe's answer
    mutable std::unordered_map<QString, int> nextNumber_;   // marked path -> first untried
};

// True when both paths name one existing file (also through another spelling,
// a symbolic link or a hard link).
bool IsSameFile(const QString& a, const QString& b);

// The path with "_Summarized" put into its file name before the extension:
// a.b.txt gives a.b_Summarized.txt, README gives README_Summarized.
QString MarkedName(const QString& path);

// The name a source's result starts from: the source's own for a text file;
// for a document, whose result is text, the name marked with ".txt"
// (report.pdf gives report_Summarized.txt), so that it never takes the name
// of a text file beside it.
QString ResultFileName(const QString& source);

// The marked path with a number: NumberedName("a_Summarized.txt", 2) gives
// a_Summarized-2.txt.
QString NumberedName(const QString& marked, int number);

// The result file of a source: the name ResultFileName gives in the chosen
// folder or beside the source; while that is taken, the marked name; while
// that is taken too, the marked name numbered from 2. Taken is the source
// itself, another source of the batch, a result the batch has claimed, or a
// symbolic link (dangling or not): nothing is written through a link.
QString OutputPathFor(const QString& source, const SaveChoice& choice, const BatchSources& sources);

// OutputPathFor, claimed for the rest of the run. Claims made in the order of
// the sources give every run of the same list the same result names.
QString ClaimOutputPath(const QString& source, const SaveChoice& choice, BatchSources& sources);

// "Started with N words", line break, "Condensed to M words", two line breaks,
// summary. The line break is the summary's own (Summarizer::lineBreak).
std::u16string ResultText(int32_t sourceWords, int32_t summaryWords, std::u16string_view summary,
                          std::u16string_view lineBreak);

struct Condensed {
    std::u16string ResultText;
    TextEncoding Encoding = TextEncoding::Utf8;
    unsigned SourcePermissions = 0777;  // a result is open to no one more
    int32_t SourceWords = 0;            // the counts of the result's first two lines
    int32_t SummaryWords = 0;
    DocumentFormat Format = DocumentFormat::Text;  // what the source was read as
    QString Title;                                 // a document's own title, if any
};

// The longest text handed to the engine (its own limit). Tests lower it to
// try a refusal without a text of gigabytes.
extern std::size_t LongestTextToCondense;

// Throws ComponentError for a text longer than LongestTextToCondense. The
// engine would report the refusal itself and go on as if the text were empty:
// a result of nothing that replaced a good one.
void RequireCondensable(std::size_t length);

// Condenses a whole text to the length (a slider value is a percent of its
// words) and builds the result text; the engine's errors go to the reporter.
// A text longer than LongestTextToCondense throws ComponentError: it has no
// result.
std::u16string CondenseText(std::u16string&& text, SummaryLength length, ErrorReporter& reporter,
                            SentenceRules rules = SentenceRules::Natural,
                            Ranking ranking = Ranking::Frequency);
// The same, with the two word counts beside the result text. A stop
// requested through `stop` while the text is condensed throws ComponentError:
// a summary called off has no result.
Condensed CondenseCounted(std::u16string&& text, SummaryLength length, ErrorReporter& reporter,
                          SentenceRules rules = SentenceRules::Natural,
                          Ranking ranking = Ranking::Frequency, std::stop_token stop = {});

// Reads a source, a text file or a document, and condenses it. Nothing when the source could not be
// read (reported at step 140) or not condensed (step 150), or was called off through `stop`.
std::optional<Condensed> CondenseFile(const QString& source, SummaryLength length, Trap& trap,
                                      SentenceRules rules = SentenceRules::Natural,
                                      Ranking ranking = Ranking::Frequency,
                                      std::stop_token stop = {});

struct OneFileResult {
    QString OutputPath;
    std::optional<Condensed> Result;  // empty when the source could not be read
    bool Written = false;
};

// Asked right before a result is written; false leaves it unwritten, as when
// the run it belongs to was stopped while the file was being condensed.
using WriteGate = std::function<bool()>;

// One file of a batch run: the output path (claimed in the batch's record),
// read, condense and write, each step reported through the trap. A source
// that could not be read or condensed gets no result file, nor does one whose
// gate says no or whose condensing was called off through `stop`.
OneFileResult SummarizeOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                               BatchSources& sources, Trap& trap,
                               SentenceRules rules = SentenceRules::Natural,
                               Ranking ranking = Ranking::Frequency, const WriteGate& mayWrite = {},
                               std::stop_token stop = {});

// SummarizeOneFile for a run that names its results in batches: the result's
// bytes go to `staged`, unnamed, for a ResultBatch (step 154 for what fails on
// the way); Written stays false until the batch has named it.
OneFileResult StageOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                           BatchSources& sources, Trap& trap, StagedResult& staged,
                           SentenceRules rules = SentenceRules::Natural,
                           Ranking ranking = Ranking::Frequency, std::stop_token stop = {});

}  // namespace lintavo
