#pragma once

#include "collect/AddFolder.h"
#include "engine/ErrorReporter.h"
#include "engine/Ranking.h"
#include "mainwindow/Dialogs.h"
#include "shell/Settings.h"

#include <QCursor>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QMimeData;
class QTreeWidgetItem;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QCloseEvent;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;

namespace lintavo {

class BatchRun;
class RunDisplay;
class Preview;
class TextFeeder;

// The main window: the file list, the share to keep, where results go, and the
// batch run. Handlers keep the names of the controls and events they serve.
class Form1 : public QWidget, private FolderWalkHost {
    Q_OBJECT

  public:
    // programFolder holds the optional files beside the program (the pointer
    // "HAND-M.CUR", the skin "x/o.cjs").
    Form1(Dialogs& dialogs, QString programFolder, QWidget* parent = nullptr);
    ~Form1() override;

    // The load handler: start-up, then the settings restore. The program calls
    // it once before it shows the window.
    void Form_Load();

    // Appends one entry to the file list; checks nothing.
    void AddToFileList(const QString& path) override;
    QStringList FileListEntries() const;

    // True while a long operation holds the busy pointer.
    bool IsBusy() const { return busyDepth_ > 0; }
    // True from "Start Summarizing" until the run has said "Done.".
    bool IsRunning() const { return RunInProgress; }
    const QString& applicationTitle() const { return applicationTitle_; }

    void Slider1_Change();
    void Slider1_Click();
    void Option1_Click();
    void Combo1_Click();
    void Option2_Click();
    void Text1_Change();
    void PushButton1_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton9_Click();

    bool ListView1_OLEDragOver(const QMimeData* data) const;
    void ListView1_OLEDragDrop(const QMimeData* data);
    void ListView1_DblClick();
    void ListView1_KeyDown(int key);
    void ListView1_ItemClick(QTreeWidgetItem* entry);
    void ListView1_MouseDown();
    void ListView1_MouseUp();
    void ListView1_MouseMove(const QPoint& position);

  signals:
    // The run has ended and its closing message has been shown.
    void runFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    static constexpr char SliderCaption[] = "Maximum Percentage Of Text To Keep";
    static constexpr char RestingProgress[] = "Progress Bar";
    // The values of the "Ranking" setting.
    static constexpr char FrequencyValue[] = "Frequency";
    static constexpr char CentralityValue[] = "Centrality";

    class WindowReporter : public ErrorReporter {
      public:
        explicit WindowReporter(Dialogs& dialogs) : dialogs_(dialogs) {}
        void ReportError(std::string_view origin, std::string_view description, int line) override;

      private:
        Dialogs& dialogs_;
    };

    // The hourglass over the whole window for as long as it lives.
    class BusyState {
      public:
        explicit BusyState(Form1& window);
        ~BusyState();
        BusyState(const BusyState&) = delete;
        BusyState& operator=(const BusyState&) = delete;

      private:
        Form1& window_;
    };

    void YieldToEventLoop() override;
    ErrorReporter& Reporter() override { return reporter_; }

    void BuildControls();
    void RecordSampleFiles();
    void LoadSampleFiles();
    void RemoveSelectedEntry();
    void ForgetPreviewUnlessListed();
    void RunFinished(const QString& message);
    void LockList(bool locked);
    QString SamplesFolder() const;
    void ConnectHandlers();
    void ApplySkin();
    void LoadHandPointer();
    void OptionClicked();
    Ranking ChosenRanking() const;
    void ShowMessage(const QString& text);
    static QString DesktopFolder();

    Dialogs& dialogs_;
    WindowReporter reporter_;
    SettingsStore settings_;
    QString programFolder_;
    QString applicationTitle_;
    bool RunInProgress = false;
    int busyDepth_ = 0;
    std::optional<QCursor> handPointer_;
    bool ListMouseDown = false;
    QTreeWidgetItem* DraggedItem = nullptr;  // forgotten when its entry leaves the list
    BatchRun* runner_ = nullptr;
    RunDisplay* display_ = nullptr;  // the run's progress, cells and result, a few times a second
    std::optional<BusyState> runBusy_;  // the hourglass of a run, from step 110 to 162

    QTreeWidget* ListView1 = nullptr;
    QSlider* Slider1 = nullptr;
    QComboBox* Combo1 = nullptr;  // how sentences are chosen
    QRadioButton* Option1 = nullptr;
    QRadioButton* Option2 = nullptr;
    QLineEdit* Text1 = nullptr;
    Preview* preview_ = nullptr;  // RichTextBox1 and the line below it
    QPlainTextEdit* RichTextBox2 = nullptr;
    std::unique_ptr<TextFeeder> results_;  // fills RichTextBox2 however long the result
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* StopButton = nullptr;  // enabled only during a run
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton9 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QGroupBox* Frame3 = nullptr;
    QGroupBox* Frame4 = nullptr;
    QWidget* Frame5 = nullptr;  // the folder box and its browse button, without a border
};

}  // namespace lintavo
