#include "mainwindow/Preview.h"

#include "documents/Document.h"
#include "engine/Summarizer.h"
#include "mainwindow/TextFeeder.h"
#include "textfile/TextFile.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace lintavo {

// What a worker builds for one file: the engine's model, which the window
// then selects on, and the errors the engine reported while building it. The
// model holds what a selection reads and nothing of the text: the document
// holds the text.
struct PreviewModel {
    class FirstError : public ErrorReporter {
      public:
        void ReportError(std::string_view, std::string_view description, int) override {
            if (text.isEmpty()) text = QString::fromUtf8(description.data(), description.size());
        }
        QString text;
    };

    explicit PreviewModel(Ranking ranking) : summarizer(errors, SentenceRules::Natural, ranking) {}

    FirstError errors;
    Summarizer summarizer;
    std::vector<QString> keyWords;
};

namespace {

constexpr int KeyWordCount = 5;

QString LanguageText(Language language) {
    const std::string_view name = LanguageName(language);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}
// What goes into the box at once, before the text is parsed: surely more than
// a window shows, and quickly in.
constexpr std::size_t HeadSize = 1 << 16;
constexpr std::size_t BoxPieceSize = 1 << 20;
// The lines to a block of a text of many lines. Measured on a 35 MB text of
// 885,000 lines, the document alone: 8 lines to a block, 121 MB; 16, 95 MB;
// 32, 83 MB. The longest the window stalled when widened: 40, 25 and 15 ms
// (one line to a block: 370 ms, and 520 MB for the program).
constexpr int LinesPerBlock = 32;
constexpr int MarginLines = 8;

// The tint of a kept sentence: the selection colour of the theme, faded
// towards the page so that the text keeps the contrast it has everywhere else,
// in light and dark themes alike.
QColor KeptTint(const QPalette& palette) {
    const QColor mark = palette.color(QPalette::Highlight);
    const QColor page = palette.color(QPalette::Base);
    const auto mix = [](int a, int b) {
        return static_cast<int>(std::lround(0.35 * a + 0.65 * b));
    };
    return QColor(mix(mark.red(), page.red()), mix(mark.green(), page.green()),
                  mix(mark.blue(), page.blue()));
}

// The document holds "\r\n" as one block separator; the engine counts both.
std::vector<int32_t> LineBreakPairs(std::u16string_view text) {
    std::vector<int32_t> pairs;
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string_view::npos;
         at = text.find(u"\r\n", at + 2))
        pairs.push_back(static_cast<int32_t>(at));
    return pairs;
}

// Line breaks as a box counts them: "\r\n" is one.
int64_t LineCount(std::u16string_view text) {
    int64_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t unit = text[at];
        if (unit == u'\n' || unit == QChar::ParagraphSeparator ||
            (unit == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n')))
            ++breaks;
    }
    return breaks + 1;
}

}  // namespace

Preview::Preview(QWidget* parent)
    : QWidget(parent), latest_(std::make_shared<std::atomic<int>>(0)) {
    box_ = new QPlainTextEdit;
    box_->setObjectName(QStringLiteral("RichTextBox1"));
    box_->setReadOnly(true);
    box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    feeder_ = std::make_unique<TextFeeder>(box_);
    box_->viewport()->installEventFilter(this);
    status_ = new QLabel;
    status_->setObjectName(QStringLiteral("PreviewStatus"));
    status_->setAccessibleDescription(QStringLiteral("What the share keeps of the previewed file"));
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A longer line must not widen the column: the box would lay out its
    // whole text again for the new width.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(box_, 1);
    column->addWidget(status_);
    connect(box_->verticalScrollBar(), &QScrollBar::valueChanged, this, &Preview::Highlight);
    connect(feeder_.get(), &TextFeeder::grew, this, [this] {
        Highlight();
        SettleIfDone();
    });
    // Two workers: a small file asked for after a large one need not wait
    // until the large one is parsed.
    workers_.setMaxThreadCount(2);
}

Preview::~Preview() {
    *latest_ = -1;
    workers_.waitForDone();
    // The feeder hands the box a document of its own as it goes, which moves
    // the scroll bar: no marking then, with the model already gone.
    box_->verticalScrollBar()->disconnect(this);
    box_->viewport()->removeEventFilter(this);
}

bool Preview::IsLoading() const {
    return loading_ || feeder_->IsFeeding();
}

void Preview::SettleIfDone() {
    if (!IsLoading() && !settledSent_) {
        settledSent_ = true;
        emit settled();
    }
}

void Preview::Show(const QString& path, bool again) {
    if (path == path_ && (loading_ || !again)) return;
    path_ = path;
    loading_ = true;
    const int generation = ++generation_;
    *latest_ = generation;
    settledSent_ = false;
    model_.reset();
    lineBreakPairs_.clear();
    feeder_->Clear();
    box_->setPlaceholderText(QStringLiteral("Loading ..."));
    status_->setText(QStringLiteral("Reading %1 ...").arg(QFileInfo(path).fileName()));

    const auto latest = latest_;
    const double share = percent_ / 100.0;
    const int64_t groupAbove = groupAbove_;
    const Ranking ranking = ranking_;
    workers_.start([this, path, generation, latest, share, groupAbove, ranking] {
        if (*latest != generation) return;
        Document file;  // a document shows its words, as the batch condenses them
        try {
            file = ReadDocument(path);
        } catch (const FileError& error) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, reason = error.reason()] { ShowFailure(generation, reason); },
                Qt::QueuedConnection);
            return;
        } catch (const std::exception& error) {
            QMetaObject::invokeMethod(
                this,
                [this, generation, reason = QString::fromUtf8(error.what())] {
                    ShowFailure(generation, reason);
                },
                Qt::QueuedConnection);
            return;
        }
        if (*latest != generation) return;
        // The start of the text is shown while the rest is parsed; the rest
        // is cut for the box from the text the engine hands back, so that the
        // text is not held twice while the engine builds its tables, and its
        // pieces wait as UTF-8, so that they take half of it while the text
        // is still held.
        const int linesPerBlock = LineCount(file.Text) > groupAbove ? LinesPerBlock : 1;
        DocumentPieces cutter(linesPerBlock);
        QMetaObject::invokeMethod(
            this,
            [this, generation, head = cutter.Next(file.Text, HeadSize),
             pairs = LineBreakPairs(file.Text), linesPerBlock]() mutable {
                ShowText(generation, std::move(head), std::move(pairs), linesPerBlock);
            },
            Qt::QueuedConnection);
        if (*latest != generation) return;
        auto model = std::make_shared<PreviewModel>(ranking);
        std::u16string text =
            model->summarizer.SummarizeForSelectionAndReturnText(std::move(file.Text), share);
        for (const std::u16string& word : model->summarizer.keyWords(KeyWordCount))
            model->keyWords.push_back(
                QString::fromUtf16(word.data(), static_cast<qsizetype>(word.size())));
        if (*latest != generation) return;
        std::vector<TextPiece> rest;
        while (!cutter.AtEnd(text))
            rest.push_back(TextPiece::AsUtf8(cutter.Next(text, BoxPieceSize)));
        std::u16string().swap(text);
        QMetaObject::invokeMethod(
            this,
            [this, generation, rest = std::move(rest), model = std::move(model)]() mutable {
                ShowRest(generation, std::move(rest));
                ShowModel(generation, std::move(model));
            },
            Qt::QueuedConnection);
    });
}

void Preview::Clear() {
    path_.clear();
    loading_ = false;
    *latest_ = ++generation_;
    model_.reset();
    lineBreakPairs_.clear();
    feeder_->Clear();
    box_->setPlaceholderText(QString());
    status_->clear();
}

void Preview::SetShare(int percent) {
    percent_ = percent;
    ApplyShare();
}

void Preview::SetRanking(Ranking ranking) {
    if (ranking == ranking_) return;
    ranking_ = ranking;
    if (path_.isEmpty()) return;
    const QString path = path_;
    path_.clear();  // so that it is read again, even while it loads
    Show(path, true);
}

void Preview::ShowText(int generation, QString head, std::vector<int32_t> lineBreakPairs,
                       int linesPerBlock) {
    if (!IsCurrent(generation)) return;
    lineBreakPairs_ = std::move(lineBreakPairs);
    linesPerBlock_ = linesPerBlock;
    std::vector<TextPiece> pieces;
    pieces.push_back(std::move(head));
    feeder_->SetPieces(std::move(pieces));
    Highlight();
}

void Preview::ShowRest(int generation, std::vector<TextPiece> pieces) {
    if (!IsCurrent(generation)) return;
    feeder_->AddPieces(std::move(pieces));
}

void Preview::ShowModel(int generation, std::shared_ptr<PreviewModel> model) {
    if (!IsCurrent(generation)) return;
    model_ = std::move(model);
    loading_ = false;
    ApplyShare();
    SettleIfDone();
}

void Preview::ShowFailure(int generation, const QString& reason) {
    if (!IsCurrent(generation)) return;
    loading_ = false;
    feeder_->SetText(QStringLiteral("This file cannot be shown: ") + reason);
    status_->clear();
    SettleIfDone();
}

void Preview::ApplyShare() {
    if (!model_) {
        Highlight();
        return;
    }
    Summarizer& engine = model_->summarizer;
    engine.Select(percent_ / 100.0);
    status_->setText(model_->errors.text.isEmpty()
                         ? StatusText(engine.TotalRealWordsInSummary, engine.TotalRealWordsInSource,
                                      LanguageText(engine.language()), model_->keyWords)
                         : model_->errors.text);
    Highlight();
}

int32_t Preview::DocumentPosition(int32_t offset) const {
    // Every pair that ends before the offset counts one position less.
    const auto before =
        std::upper_bound(lineBreakPairs_.begin(), lineBreakPairs_.end(), offset - 2);
    return offset - static_cast<int32_t>(before - lineBreakPairs_.begin());
}

// Only the sentences in sight are marked, and marked again as the view
// scrolls: the cost follows the window's size, not the text's.
void Preview::Highlight() {
    QTextDocument* document = feeder_->document();
    if (!model_ || document == nullptr) {
        box_->setExtraSelections({});
        return;
    }
    const QRect view = box_->viewport()->rect();
    QTextBlock first = document->findBlock(box_->cursorForPosition(view.topLeft()).position());
    QTextBlock last = document->findBlock(box_->cursorForPosition(view.bottomRight()).position());
    // A few lines either side, so that a small scroll shows no unmarked line
    // before the next marking.
    const int margin = (MarginLines + linesPerBlock_ - 1) / linesPerBlock_;
    for (int i = 0; i < margin && first.previous().isValid(); ++i) first = first.previous();
    for (int i = 0; i < margin && last.next().isValid(); ++i) last = last.next();
    const int32_t from = first.position();
    const int32_t to = last.position() + last.length();

    const std::vector<TextRange>& kept = model_->summarizer.keptSentences();
    auto sentence = std::partition_point(kept.begin(), kept.end(), [&](const TextRange& range) {
        return DocumentPosition(range.End) <= from;
    });
    QTextCharFormat tint;
    tint.setBackground(KeptTint(box_->palette()));
    QList<QTextEdit::ExtraSelection> marks;
    for (; sentence != kept.end(); ++sentence) {
        const int32_t begin = std::max(DocumentPosition(sentence->Begin), from);
        if (begin >= to) break;
        const int32_t end = std::min(DocumentPosition(sentence->End), to);
        QTextCursor cursor(document);
        cursor.setPosition(begin);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        marks.append({cursor, tint});
    }
    box_->setExtraSelections(marks);
}

bool Preview::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_->viewport() && event->type() == QEvent::Resize) Highlight();
    return QWidget::eventFilter(watched, event);
}

QString Preview::StatusText(int32_t kept, int32_t words, const QString& language,
                            const std::vector<QString>& keyWords) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // The share actually kept, to the nearest whole percent; it can stay below
    // the slider, since only whole sentences are kept.
    const qint64 percent = words > 0 ? (200LL * kept + words) / (2LL * words) : 0;
    QString text = QStringLiteral("Keeps %1 of %2 words (%3 %)")
                       .arg(english.toString(kept), english.toString(words))
                       .arg(percent);
    if (!language.isEmpty()) text += QStringLiteral(" \u00b7 ") + language;
    if (!keyWords.empty()) {
        QStringList list;
        for (const QString& word : keyWords) list << word;
        text += QStringLiteral(" \u00b7 key words: ") + list.join(QStringLiteral(", "));
    }
    return text;
}

}  // namespace lintavo
