/*
 * Builds the main window's behaviour around one file list: files enter it through the add-files,
 * add-folder, samples and drag-and-drop handlers, and leave it through removal, clearing or
 * dragging an entry to a new place. Settings are restored once in Form_Load and written back as
 * each control changes. Start Summarizing hands the list, in order, to the BatchRun, whose
 * fileDone, finished and stopped signals feed the RunDisplay and then RunFinished. RunInProgress
 * is set from the click until RunFinished, and every handler that would change the list checks it.
 * Most handler steps run inside a Trap, which hands the step's origin and number to the window's
 * reporter.
 */
#include "mainwindow/Form1.h"

#include "batch/OneFileJob.h"
#include "batch/Paths.h"
#include "mainwindow/Artwork.h"
#include "mainwindow/BatchRun.h"
#include "mainwindow/Preview.h"
#include "mainwindow/RunDisplay.h"
#include "mainwindow/TextFeeder.h"
#include "mainwindow/WindowPlacement.h"
#include "shell/ErrorReport.h"
#include "shell/Samples.h"
#include "textfile/TextFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lintavo {

namespace {

// Each handler builds its Trap with one of these, so its error reports carry that handler's
// origin.
constexpr char LoadOrigin[] = "in Quorvane2021/08/31.Form1.Form_Load ";
constexpr char BrowseOrigin[] = "in Quorvane2021/08/31.Form1.PushButton9_Click ";
constexpr char AddFilesOrigin[] = "in Quorvane2021/08/31.Form1.PushButton1_Click ";
constexpr char AddFolderOrigin[] = "in Quorvane2021/08/31.Form1.PushButton4_Click ";
constexpr char ClearOrigin[] = "in Quorvane2021/08/31.Form1.PushButton6_Click ";
constexpr char SamplesOrigin[] = "in Quorvane2021/08/31.Form1.PushButton7_Click ";

// A twip is 1/1440 inch, so pixels = twips / 1440 × logical DPI, rounded. For example, 7300 twips
// at 96 DPI is 5.069 in × 96 = 486.7, which gives 487.
int TwipsToPixels(int twips, const QWidget& widget) {
    return static_cast<int>(std::lround(twips / 1440.0 * widget.logicalDpiX()));
}

}  // namespace

// Every error report becomes one modal dialog through dialogs_. A fake Dialogs therefore receives
// the same text the user would see.
void Form1::WindowReporter::ReportError(std::string_view origin, std::string_view description,
                                        int line) {
    dialogs_.ShowErrorReport(ErrorReportText(origin, description, line));
}

// Qt's override cursors stack, and each destructor restores one of them. Nested BusyStates
// therefore keep the hourglass until the last one ends, and busyDepth_ counts them for IsBusy.
Form1::BusyState::BusyState(Form1& window) : window_(window) {
    ++window_.busyDepth_;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Form1::BusyState::~BusyState() {
    QApplication::restoreOverrideCursor();
    --window_.busyDepth_;
}

// The order matters. display_ needs ProgressBar1, ListView1 and results_, which exist only after
// BuildControls. ConnectHandlers comes last because it wires runner_, display_ and the controls
// together.
Form1::Form1(Dialogs& dialogs, QString programFolder, QWidget* parent)
    : QWidget(parent),
      dialogs_(dialogs),
      reporter_(dialogs),
      programFolder_(std::move(programFolder)) {
    runner_ = new BatchRun(reporter_, this);
    BuildControls();
    display_ = new RunDisplay(ProgressBar1, ListView1, results_.get(), reporter_, this);
    ConnectHandlers();
}

// Deleting runner_ here, in the body, waits for the worker before the QWidget base destructor
// deletes the child controls that display_ writes to.
Form1::~Form1() {
    // The file in hand finishes before the window it reports to goes.
    delete runner_;
}

void Form1::ConnectHandlers() {
    connect(Slider1, &QSlider::valueChanged, this, &Form1::Slider1_Change);
    connect(Slider1, &QSlider::sliderReleased, this, &Form1::Slider1_Click);
    connect(Combo1, &QComboBox::currentIndexChanged, this, &Form1::Combo1_Click);
    // toggled fires on the button being unchecked as well as the one being checked. Filtering on
    // `on` makes a switch between the two options call OptionClicked once per checked button.
    connect(Option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option1_Click();
    });
    connect(Option2, &QRadioButton::toggled, this, [this](bool on) {
        if (on) Option2_Click();
    });
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(PushButton1, &QPushButton::clicked, this, &Form1::PushButton1_Click);
    connect(PushButton3, &QPushButton::clicked, this, &Form1::PushButton3_Click);
    connect(PushButton4, &QPushButton::clicked, this, &Form1::PushButton4_Click);
    connect(PushButton6, &QPushButton::clicked, this, &Form1::PushButton6_Click);
    connect(PushButton7, &QPushButton::clicked, this, &Form1::PushButton7_Click);
    connect(ListView1, &QTreeWidget::itemPressed, this, &Form1::ListView1_ItemClick);
    // Arrow keys, removal and clearing move the current entry too.
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current) {
        if (current != nullptr) {
            preview_->Show(current->text(0), false);
        } else {
            preview_->Clear();
        }
    });
    // Both endings settle display_ before RunFinished shows its modal message. stopped also passes
    // on how many files were done.
    connect(runner_, &BatchRun::fileDone, display_, &RunDisplay::FileDone);
    connect(runner_, &BatchRun::finished, this, [this] {
        display_->End();
        RunFinished(QStringLiteral("Done."));
    });
    connect(runner_, &BatchRun::stopped, this, [this](int done, int count) {
        display_->End(done);
        RunFinished(RunDisplay::StoppedMessage(done, count));
    });
    // "Stop", or Escape: the run ends after the file in hand.
    connect(StopButton, &QPushButton::clicked, runner_, &BatchRun::Stop);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, runner_,
            &BatchRun::Stop);
    // A tree widget receives mouse, drag and drop events on its viewport, and key presses on
    // itself. Both therefore need the filter.
    ListView1->installEventFilter(this);
    ListView1->viewport()->installEventFilter(this);
    connect(PushButton9, &QPushButton::clicked, this, &Form1::PushButton9_Click);
}

// Restores the window from settings, using defaults when a key is missing: slider 75, word
// frequency, the desktop folder, Option1 checked and Option2 unchecked. Frame5 is enabled only
// when Option1 is checked, as OptionClicked keeps it later.
void Form1::Form_Load() {
    Trap trap(reporter_, LoadOrigin);
    trap.step(100, [&] { ApplySkin(); });
    if (trap.test(102,
                  [&] { return FileExists(programFolder_ + QStringLiteral("/HAND-M.CUR")); })) {
        trap.step(104, [&] { LoadHandPointer(); });
    }
    // An empty Snapshot means the samples have never been recorded. Once it is written, later
    // loads skip this step.
    if (trap.test(
            108, [&] { return settings_.Read(QStringLiteral("Snapshot"), QString()).isEmpty(); })) {
        trap.step(108, [&] { RecordSampleFiles(); });
    }
    trap.step(128, [&] {
        setWindowTitle(QStringLiteral("Lintavo"));
        setWindowIcon(ProgramIcon());
        applicationTitle_ = ApplicationTitle(QStringLiteral("Lintavo"));
    });

    trap.step(130, [&] {
        ListView1->setHeaderLabels({QStringLiteral("Text File(s)"), QStringLiteral("Result")});
    });
    trap.step(132, [&] { ListView1->setColumnWidth(0, TwipsToPixels(7300, *this)); });
    trap.step(134, [&] {
        Slider1->setValue(
            ToInteger16(settings_.Read(QStringLiteral("Slider1"), QStringLiteral("75"))));
    });
    trap.step(136, [&] {
        Frame1->setTitle(QString::fromLatin1(SliderCaption) + QStringLiteral(": ") +
                         QString::number(Slider1->value()) + u'%');
    });
    trap.step(137, [&] {
        // An unknown value leaves the default, word frequency.
        const int stored = Combo1->findData(
            settings_.Read(QStringLiteral("Ranking"), QString::fromLatin1(FrequencyValue)));
        Combo1->setCurrentIndex(std::max(0, stored));
    });
    trap.step(138,
              [&] { Text1->setText(settings_.Read(QStringLiteral("Text1"), DesktopFolder())); });
    // A stored folder that has since gone, or that never existed, is replaced by the desktop
    // folder.
    if (trap.test(140, [&] { return !IsFolder(Text1->text()); })) {
        trap.step(140, [&] { Text1->setText(DesktopFolder()); });
    }
    trap.step(142, [&] {
        Option1->setChecked(
            ToBoolean(settings_.Read(QStringLiteral("Option1"), QStringLiteral("1"))));
    });
    trap.step(144, [&] {
        Option2->setChecked(
            ToBoolean(settings_.Read(QStringLiteral("Option2"), QStringLiteral("0"))));
    });
    if (trap.test(146, [&] { return Option1->isChecked(); })) {
        trap.step(148, [&] { Frame5->setEnabled(true); });
    } else {
        trap.step(150, [&] { Frame5->setEnabled(false); });
    }
    // This call is not inside any step, so the trap does not report an exception from it.
    PlaceAndRememberWindow(*this);
}

// A missing skin file quietly keeps the default look. An existing one that cannot be opened
// throws, with Qt's reason, into the load step that called this. The whole file is read as UTF-8
// and applied as the window's style sheet.
void Form1::ApplySkin() {
    const QString skin = programFolder_ + QStringLiteral("/x/o.cjs");
    if (!FileExists(skin)) return;
    QFile file(skin);
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
    setStyleSheet(QString::fromUtf8(file.readAll()));
}

// The cursor goes on each push button except StopButton.
void Form1::LoadHandPointer() {
    handPointer_ = ReadCursorFile(programFolder_ + QStringLiteral("/HAND-M.CUR"));
    if (!handPointer_) return;  // an unreadable image leaves the default pointer
    for (QPushButton* control :
         {PushButton1, PushButton3, PushButton4, PushButton6, PushButton7, PushButton9}) {
        control->setCursor(*handPointer_);
    }
}

// Falls back to the home folder, and throws only when even that location is empty. The result
// always ends with PathSeparator, so "/home/user" becomes "/home/user/".
QString Form1::DesktopFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Many Linux desktops have no desktop folder; a default that does not
    // exist would stop the first run with "Folder does not exist".
    if (!IsFolder(folder)) folder = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    if (folder.isEmpty()) throw std::runtime_error("The desktop folder is not known");
    return folder.endsWith(PathSeparator) ? folder : folder + PathSeparator;
}

// Constructing the item with ListView1 as parent appends it as the last top-level entry.
// Duplicates are allowed, and callers that want to avoid them check IsInFileList first.
void Form1::AddToFileList(const QString& path) {
    auto* entry = new QTreeWidgetItem(ListView1);
    entry->setText(0, path);
}

// Column 0 of each top-level entry, top to bottom. This is the order in which a run processes the
// files and numbers their positions from 1.
QStringList Form1::FileListEntries() const {
    QStringList entries;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        entries << ListView1->topLevelItem(i)->text(0);
    return entries;
}

// Processes pending events once per call, so the window repaints and answers input while the
// host's caller works.
void Form1::YieldToEventLoop() {
    QCoreApplication::processEvents();
}

QString Form1::SamplesFolder() const {
    return programFolder_ + QStringLiteral("/Samples");
}

// Stores the full path of every file in the Samples folder under "Snapshot", as ScrambledRecord
// encodes it. Events are processed through the callback while it works.
void Form1::RecordSampleFiles() {
    QStringList paths;
    for (const QString& name : ListFiles(SamplesFolder(), QStringLiteral("*.*"))) {
        paths << SamplesFolder() + PathSeparator + name;
    }
    settings_.Write(QStringLiteral("Snapshot"),
                    ScrambledRecord(paths, [] { QCoreApplication::processEvents(); }));
}

// Re-adds only the recorded samples that still exist and are not already listed. The question
// about opening the folder is asked however many of them were added.
void Form1::LoadSampleFiles() {
    const QString stored = settings_.Read(QStringLiteral("Snapshot"), BooleanText(false));
    for (const QString& path :
         UnscrambledRecord(stored, [] { QCoreApplication::processEvents(); })) {
        if (FileExists(path) && !IsInFileList(FileListEntries(), path)) AddToFileList(path);
    }
    if (dialogs_.AskYesNo(
            QStringLiteral(
                "Would you like this software to open the folder where these sample "
                "files are stored (so that you can view them before working with them)?"),
            applicationTitle_)) {
        dialogs_.OpenFolder(SamplesFolder() + PathSeparator);
    }
}

// Refused during a run. A single choice is added as returned; each path of a multiple choice first
// goes through CollapseBackslashes, in its own step. The filter list is text, documents, then all
// files, and the first one is preselected.
void Form1::PushButton1_Click() {
    if (RunInProgress) return;  // the list holds still while a run works through it
    Trap trap(reporter_, AddFilesOrigin);
    QStringList chosen;
    trap.step(108, [&] {
        chosen = dialogs_.OpenFiles(
            QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"),
            {QStringLiteral("Text Files (*.txt)"), DocumentsFilter(), QStringLiteral("All Files (*)")});
    });
    if (chosen.isEmpty()) return;  // 110: cancelled
    if (chosen.size() == 1) {      // 114
        trap.step(118, [&] { AddToFileList(chosen.front()); });
        return;
    }
    for (const QString& path : chosen) {  // 122 .. 134
        trap.step(132, [&] { AddToFileList(CollapseBackslashes(path)); });
    }
}

// A cancelled prompt ends the handler here, as does an empty answer. A chosen extension is
// remembered, and so is the folder, under "LastFolder".
void Form1::PushButton4_Click() {
    if (RunInProgress) return;
    Trap trap(reporter_, AddFolderOrigin);
    QString answer;
    trap.step(100, [&] {
        answer = dialogs_.InputBox(
            QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt "
                           "files, doc for all doc files, etc.)"),
            applicationTitle_, settings_.Read(QStringLiteral("Extension"), QStringLiteral("txt")));
        if (!answer.isEmpty()) settings_.Write(QStringLiteral("Extension"), answer);
    });
    if (answer.isEmpty()) return;  // 102
    trap.step(104, [&] { settings_.Write(QStringLiteral("Extension"), answer); });
    QString folder;
    trap.step(106, [&] {
        folder = BrowseForFolder(dialogs_, QStringLiteral("Please select folder:"),
                                 settings_.Read(QStringLiteral("LastFolder"), QString()));
    });
    if (folder.isEmpty()) return;  // 108
    trap.step(112, [&] { settings_.Write(QStringLiteral("LastFolder"), folder); });
    // The optional lets the hourglass start inside one step's lambda yet outlive it. If
    // AddFolderTree throws, the optional's destructor still restores the cursor when the handler
    // exits.
    std::optional<BusyState> busy;
    trap.step(114, [&] { busy.emplace(*this); });
    AddFolderTree(folder, PatternForExtension(answer), *this, &trap);  // 116 .. 134
    trap.step(136, [&] { busy.reset(); });
}

// IsBusy is checked as well as the run, because the click can arrive while a BusyState is held and
// events are being processed. DraggedItem is forgotten because clear deletes every item.
void Form1::PushButton6_Click() {
    Trap trap(reporter_, ClearOrigin);
    trap.step(100, [&] {
        if (IsBusy() || RunInProgress) return;
        ListView1->clear();
        DraggedItem = nullptr;
        preview_->Clear();
    });
}

void Form1::PushButton7_Click() {
    if (RunInProgress) return;
    Trap(reporter_, SamplesOrigin).step(100, [&] { LoadSampleFiles(); });
}

// Accepts a drag only when a run is not in progress and at least one URL is a local file. Other
// URLs in the same drag are ignored at the drop.
bool Form1::ListView1_OLEDragOver(const QMimeData* data) const {
    if (RunInProgress || data == nullptr || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

// The drop repeats the drag check. Folders are walked for all files, without a trap or hourglass;
// plain files are appended without a duplicate check.
void Form1::ListView1_OLEDragDrop(const QMimeData* data) {
    if (!ListView1_OLEDragOver(data)) return;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (IsFolder(path)) {
            AddFolderTree(path, QStringLiteral("*.*"), *this);
        } else {
            AddToFileList(path);
        }
    }
}

// Deleting a QTreeWidgetItem removes it from its tree. DraggedItem is cleared first so it never
// points at a deleted entry.
void Form1::RemoveSelectedEntry() {
    if (IsBusy() || RunInProgress || ListView1->topLevelItemCount() == 0) return;
    QTreeWidgetItem* selected = ListView1->currentItem();
    if (selected == nullptr) return;
    if (selected == DraggedItem) DraggedItem = nullptr;
    delete selected;
    ForgetPreviewUnlessListed();
}

// The preview survives when another entry still holds its path. For example, with "a.txt" listed
// twice, removing one copy keeps the preview of a.txt.
void Form1::ForgetPreviewUnlessListed() {
    if (!preview_->path().isEmpty() && !FileListEntries().contains(preview_->path()))
        preview_->Clear();
}

void Form1::ListView1_DblClick() {
    RemoveSelectedEntry();
}

void Form1::ListView1_KeyDown(int key) {
    if (key == Qt::Key_Delete) RemoveSelectedEntry();
}

// Pressing an entry starts a possible drag. The cursor becomes drag.ico when that file exists and
// loads, and a closed hand otherwise. The entry is also remembered and shown in the preview.
void Form1::ListView1_ItemClick(QTreeWidgetItem* entry) {
    if (entry == nullptr) return;
    const QString dragIcon = programFolder_ + QStringLiteral("/drag.ico");
    const QPixmap dragImage = FileExists(dragIcon) ? QPixmap(dragIcon) : QPixmap();
    ListView1->setCursor(dragImage.isNull() ? QCursor(Qt::ClosedHandCursor) : QCursor(dragImage));
    DraggedItem = entry;
    preview_->Show(entry->text(0), true);
}

void Form1::ListView1_MouseDown() {
    ListMouseDown = true;
}

void Form1::ListView1_MouseUp() {
    ListMouseDown = false;
    ListView1->setCursor(Qt::ArrowCursor);
}

// The equal-text test also covers the pointer still being over the dragged entry. Because
// DraggedItem moves to the target, the text travels one place per entry crossed. With A, B, C,
// dragging A over B gives B, A, C, and then over C gives B, C, A.
void Form1::ListView1_MouseMove(const QPoint& position) {
    if (!ListMouseDown || RunInProgress) return;
    QTreeWidgetItem* target = ListView1->itemAt(position);
    if (target == nullptr || DraggedItem == nullptr || target->text(0) == DraggedItem->text(0))
        return;
    // A swap of two places, not a shift of the entries between them.
    const QString dragged = DraggedItem->text(0);
    DraggedItem->setText(0, target->text(0));
    target->setText(0, dragged);
    ListView1->setCurrentItem(target);
    DraggedItem = target;
    // Near the top or bottom edge of the list, show the entry beyond the target.
    const int index = ListView1->indexOfTopLevelItem(target);
    // The scroll band is one row high and at least 8 pixels, measured from the top or bottom of
    // the viewport.
    const int band = std::max(ListView1->visualItemRect(target).height(), 8);
    if (position.y() < band && index > 0) {
        ListView1->scrollToItem(ListView1->topLevelItem(index - 1));
    } else if (position.y() >= ListView1->viewport()->height() - band &&
               index + 1 < ListView1->topLevelItemCount()) {
        ListView1->scrollToItem(ListView1->topLevelItem(index + 1));
    }
}

// A key press is passed on after handling, so the tree still moves its current entry. A drag or
// drop is consumed, and so is a double-click, which removes the entry instead of reaching the
// tree. Presses and releases pass on so selection still works. QDragEnterEvent derives from
// QDragMoveEvent, which makes the shared cast valid.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        ListView1_KeyDown(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
    if (watched != ListView1->viewport()) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (ListView1_OLEDragOver(drag->mimeData())) {
                drag->acceptProposedAction();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            ListView1_OLEDragDrop(drop->mimeData());
            drop->acceptProposedAction();
            return true;
        }
        case QEvent::MouseButtonPress:
            ListView1_MouseDown();
            return false;
        case QEvent::MouseButtonRelease:
            ListView1_MouseUp();
            return false;
        case QEvent::MouseMove:
            ListView1_MouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
            return ListMouseDown;  // no rubber-band selection while dragging an entry
        case QEvent::MouseButtonDblClick:
            ListView1_DblClick();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
    }
}

void Form1::ShowMessage(const QString& text) {
    dialogs_.ShowMessage(text, applicationTitle_);
}

// Runs on every value change. At 40, for example, the caption reads "Maximum Percentage Of Text To
// Keep: 40%", the preview is told the new share, and the value is saved.
void Form1::Slider1_Change() {
    Frame1->setTitle(QString::fromLatin1(SliderCaption) + QStringLiteral(": ") +
                     QString::number(Slider1->value()) + u'%');
    preview_->SetShare(Slider1->value());
    settings_.Write(QStringLiteral("Slider1"), QString::number(Slider1->value()));
}

void Form1::Combo1_Click() {
    preview_->SetRanking(ChosenRanking());
    settings_.Write(QStringLiteral("Ranking"), Combo1->currentData().toString());
}

// Only the centrality value selects Centrality. Any other data, including none, gives Frequency.
Ranking Form1::ChosenRanking() const {
    return Combo1->currentData().toString() == QLatin1String(CentralityValue) ? Ranking::Centrality
                                                                              : Ranking::Frequency;
}

// Saves again on release the value that Slider1_Change already saved.
void Form1::Slider1_Click() {
    settings_.Write(QStringLiteral("Slider1"), QString::number(Slider1->value()));
}

void Form1::Option1_Click() {
    OptionClicked();
}
void Form1::Option2_Click() {
    OptionClicked();
}

// Both options are written each time, so the stored pair always matches the buttons. Frame5, the
// output folder, is usable only while Option1 is checked.
void Form1::OptionClicked() {
    settings_.Write(QStringLiteral("Option1"), BooleanText(Option1->isChecked()));
    settings_.Write(QStringLiteral("Option2"), BooleanText(Option2->isChecked()));
    Frame5->setEnabled(Option1->isChecked());
}

void Form1::Text1_Change() {
    settings_.Write(QStringLiteral("Text1"), Text1->text());
}

// Remembered under "LastFolderDot", apart from the add-folder handler's "LastFolder". Text1 always
// ends with the separator, so "/data/out" becomes "/data/out/". Setting it fires Text1_Change,
// which saves it.
void Form1::PushButton9_Click() {
    Trap trap(reporter_, BrowseOrigin);
    QString chosen;
    trap.step(100, [&] {
        const QString last = settings_.Read(QStringLiteral("LastFolderDot"), QString());
        chosen = BrowseForFolder(dialogs_, QStringLiteral("Please select folder:"), last);
    });
    if (chosen.isEmpty()) return;  // 102: cancelled
    trap.step(104, [&] { settings_.Write(QStringLiteral("LastFolderDot"), chosen); });
    if (trap.test(106, [&] { return !chosen.endsWith(PathSeparator); })) {
        trap.step(108, [&] { Text1->setText(chosen + PathSeparator); });
    } else {
        trap.step(110, [&] { Text1->setText(chosen); });
    }
}

// The flag is raised before the checks, so a second click is refused at once. Each early exit
// lowers it again.
void Form1::PushButton3_Click() {
    if (RunInProgress) return;  // 100: a click during a run
    RunInProgress = true;       // 102
    Trap trap(reporter_, BatchRunOrigin);
    if (!trap.test(104, [&] { return ListView1->topLevelItemCount() > 0; })) {
        trap.step(172, [&] { ShowMessage(QStringLiteral("No files added.")); });
        RunInProgress = false;  // 174
        return;
    }
    // The folder must exist only when Option1 sends results to it.
    if (!trap.test(106, [&] { return IsFolder(Text1->text()) || !Option1->isChecked(); })) {
        trap.step(170, [&] {
            ShowMessage(QStringLiteral("Folder does not exist. Please select another folder."));
        });
        RunInProgress = false;  // 174
        return;
    }
    // 108: the window's thread stays free for the whole run, so it needs no
    // turn of the event loop here.
    trap.step(110, [&] { runBusy_.emplace(*this); });
    LockList(true);
    const QStringList sources = FileListEntries();
    display_->Begin(sources);
    // Neither option selected (edited settings) counts as the second: beside
    // the source, the rule that needs no folder.
    runner_->Start(sources, Slider1->value(), SaveChoice{Option1->isChecked(), Text1->text()},
                   ChosenRanking());  // 112 .. 160
}

// RunInProgress is cleared only after the modal message closes, so the list stays refused while
// the message is up. runFinished follows the message.
void Form1::RunFinished(const QString& message) {
    Trap trap(reporter_, BatchRunOrigin);
    trap.step(162, [&] { runBusy_.reset(); });
    trap.step(164, [&] { ProgressBar1->setValue(0); });
    trap.step(166, [&] { ProgressBar1->setFormat(QString::fromLatin1(RestingProgress)); });
    LockList(false);
    trap.step(168, [&] { ShowMessage(message); });
    RunInProgress = false;  // 174
    emit runFinished();
}

// The buttons that would change the list say by their look that they wait
// for the run; their handlers refuse as well.
void Form1::LockList(bool locked) {
    // StopButton is enabled exactly when the list buttons are not.
    for (QPushButton* control : {PushButton1, PushButton4, PushButton6, PushButton7})
        control->setEnabled(!locked);
    StopButton->setEnabled(locked);
}

// Closing the window ends the program: the run stops where it is, and of its
// results only those already being named are written, each whole.
void Form1::closeEvent(QCloseEvent* event) {
    // After Abandon nothing more is reported, so neither finished nor stopped reaches RunFinished.
    runner_->Abandon();
    QWidget::closeEvent(event);
}

}  // namespace lintavo
