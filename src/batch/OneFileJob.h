#pragma once

#include "engine/ErrorReporter.h"
#include "engine/SentenceRules.h"
#include "textfile/TextFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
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

// The files of one batch, known by their identity on disk as well as by their
// spelling, so that no result is ever written over any of them.
class BatchSources {
  public:
    explicit BatchSources(const QStringList& sources);
    bool Contains(const QString& path) const;

  private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> files_;  // device and inode
    std::set<QString> spellings_;
};

// True when both paths name one existing file (also through another spelling,
// a symbolic link or a hard link).
bool IsSameFile(const QString& a, const QString& b);

// The path with "_Summarized" put into its file name before the extension:
// a.b.txt gives a.b_Summarized.txt, README gives README_Summarized.
QString MarkedName(const QString& path);

// The result file of a source: the source's name in the chosen folder or
// beside the source, with the marked name whenever that would be the source
// itself or another source of the batch.
QString OutputPathFor(const QString& source, const SaveChoice& choice, const BatchSources& sources);

// "Started with N words", line break, "Condensed to M words", two line breaks,
// summary. The line break is the summary's own (Summarizer::lineBreak).
std::u16string ResultText(int32_t sourceWords, int32_t summaryWords, std::u16string_view summary,
                          std::u16string_view lineBreak);

struct Condensed {
    std::u16string ResultText;
    TextEncoding Encoding = TextEncoding::Utf8;
};

// Condenses a whole text to slider value / 100 of its words and builds the
// result text; the engine's errors go to the reporter.
std::u16string CondenseText(std::u16string&& text, int sliderValue, ErrorReporter& reporter,
                            SentenceRules rules = SentenceRules::Natural);

// Reads a source and condenses it. Nothing when the source could not be read
// (reported at step 140).
std::optional<Condensed> CondenseFile(const QString& source, int sliderValue, Trap& trap,
                                      SentenceRules rules = SentenceRules::Natural);

struct OneFileResult {
    QString OutputPath;
    std::optional<Condensed> Result;  // empty when the source could not be read
    bool Written = false;
};

// One file of a batch run: the output path, read, condense and write, each
// step reported through the trap. A source that could not be read gets no
// result file.
OneFileResult SummarizeOneFile(const QString& source, int sliderValue, const SaveChoice& choice,
                               const BatchSources& sources, Trap& trap,
                               SentenceRules rules = SentenceRules::Natural);

}  // namespace lintavo
