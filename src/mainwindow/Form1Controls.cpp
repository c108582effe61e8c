// The window's controls and their places; Form1.cpp holds what they do.

#include "mainwindow/Form1.h"

#include "mainwindow/Preview.h"
#include "mainwindow/TextFeeder.h"
#include "mainwindow/TextProgressBar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lintavo {

void Form1::BuildControls() {
    setObjectName(QStringLiteral("Form1"));

    // The file list: one entry at a time can be selected, and files are dropped in from outside,
    // but entries cannot be dragged out.
    ListView1 = new QTreeWidget;
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setColumnCount(0);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setDragEnabled(false);
    ListView1->setAcceptDrops(true);
    // In a scroll view, drag and drop events reach the viewport, so drops must be allowed there
    // too and not only on the tree.
    ListView1->viewport()->setAcceptDrops(true);
    ListView1->setToolTip(QStringLiteral(
        "Drag and drop files here. Double-click item to remove it. Move | line to right and out of "
        "window to reveal full names."));

    // Creates one button, stores it in the member passed by reference and names it; the calls
    // below ignore the return value.
    const auto button = [this](QPushButton*& control, const char* name, const QString& caption) {
        control = new QPushButton(caption);
        control->setObjectName(QString::fromLatin1(name));
        return control;
    };
    button(PushButton1, "PushButton1", QStringLiteral("Add File(s)"));
    button(PushButton4, "PushButton4", QStringLiteral("Add All File(s) In Folder"));
    button(PushButton6, "PushButton6", QStringLiteral("Clear List"));
    button(PushButton7, "PushButton7", QStringLiteral("Load Sample/Example Files"));
    button(PushButton3, "PushButton3", QStringLiteral("Start Summarizing"));
    button(PushButton9, "PushButton9", QStringLiteral("..."));
    button(StopButton, "StopButton", QStringLiteral("Stop"));
    // No run is going when the window opens, so Stop starts disabled.
    StopButton->setEnabled(false);
    StopButton->setMinimumHeight(34);
    StopButton->setToolTip(QStringLiteral("Ends the run after the file in hand (Esc)"));
    PushButton3->setDefault(true);
    PushButton3->setMinimumHeight(34);
    PushButton9->setToolTip(QStringLiteral("Please select folder:"));
    // The button is the caption's width plus 24 pixels, so it stays narrow beside the folder
    // field: if "..." measures 12 px, the button is 36 px wide.
    PushButton9->setFixedWidth(PushButton9->fontMetrics().horizontalAdvance(QStringLiteral("...")) +
                               24);

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* control : {PushButton1, PushButton4, PushButton6, PushButton7})
        listButtons->addWidget(control);
    // The stretch keeps the four buttons packed to the left instead of spreading them across the
    // row.
    listButtons->addStretch();

    // The share to keep.
    Frame1 = new QGroupBox(QString::fromLatin1(SliderCaption) + u' ');
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Slider1 = new QSlider(Qt::Horizontal);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    // The slider ends at 1 and 99, so it never keeps nothing or everything; the "0" and "100"
    // labels only mark the scale's ends. The start value of 75 matches Preview's initial share.
    Slider1->setRange(1, 99);
    Slider1->setSingleStep(1);
    // A click on the groove or Page Up/Down moves 5 points; arrow keys move 1.
    Slider1->setPageStep(5);
    Slider1->setValue(75);
    Slider1->setTickPosition(QSlider::TicksBelow);
    Slider1->setTickInterval(10);
    auto* sliderRow = new QHBoxLayout;
    auto* low = new QLabel(QStringLiteral("0"));
    auto* high = new QLabel(QStringLiteral("100"));
    low->setObjectName(QStringLiteral("Label1"));
    high->setObjectName(QStringLiteral("Label1"));
    sliderRow->addWidget(low);
    // Stretch 1 gives the slider all spare width; the end labels keep their natural size.
    sliderRow->addWidget(Slider1, 1);
    sliderRow->addWidget(high);

    // How the sentences are chosen, with the share they fill.
    Combo1 = new QComboBox;
    Combo1->setObjectName(QStringLiteral("Combo1"));
    // Each entry carries its value as item data, apart from the shown text, so the caption can
    // change without changing the value read back.
    Combo1->addItem(QStringLiteral("word frequency"), QString::fromLatin1(FrequencyValue));
    Combo1->addItem(QStringLiteral("centrality"), QString::fromLatin1(CentralityValue));
    auto* rankingLabel = new QLabel(QStringLiteral("Choose sentences by:"));
    rankingLabel->setObjectName(QStringLiteral("Label2"));
    rankingLabel->setBuddy(Combo1);
    auto* rankingRow = new QHBoxLayout;
    rankingRow->addWidget(rankingLabel);
    rankingRow->addWidget(Combo1, 1);
    // Built with Frame1 as parent, this layout becomes the group box's own layout.
    auto* shareColumn = new QVBoxLayout(Frame1);
    shareColumn->addLayout(sliderRow);
    shareColumn->addLayout(rankingRow);

    // Where results go.
    Frame4 = new QGroupBox(QStringLiteral("Save Option"));
    Frame4->setObjectName(QStringLiteral("Frame4"));
    // Both radio buttons sit in Frame4, so checking one unchecks the other; neither is checked
    // here.
    Option1 = new QRadioButton(QStringLiteral("Save results to this folder:"));
    Option1->setObjectName(QStringLiteral("Option1"));
    Option2 = new QRadioButton(QStringLiteral("Save results in folder of original file"));
    Option2->setObjectName(QStringLiteral("Option2"));
    // A plain widget holding the folder field and its browse button, placed between the two
    // options.
    Frame5 = new QWidget;
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setClearButtonEnabled(false);
    auto* folderRow = new QHBoxLayout(Frame5);
    // The 22-pixel left margin indents the folder row under Option1's caption, so it reads as
    // belonging to that option.
    folderRow->setContentsMargins(22, 0, 0, 0);
    folderRow->addWidget(Text1, 1);
    folderRow->addWidget(PushButton9);
    auto* saveColumn = new QVBoxLayout(Frame4);
    saveColumn->addWidget(Option1);
    saveColumn->addWidget(Frame5);
    saveColumn->addWidget(Option2);

    ProgressBar1 = new TextProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(true);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->setFormat(QString::fromLatin1(RestingProgress));

    // Builds a group box holding a read-only, wrapping text box that fills it, and writes both
    // back through the references.
    const auto pane = [](QGroupBox*& frame, const char* frameName, const QString& caption,
                         QPlainTextEdit*& box, const char* boxName) {
        frame = new QGroupBox(caption);
        frame->setObjectName(QString::fromLatin1(frameName));
        box = new QPlainTextEdit;
        box->setObjectName(QString::fromLatin1(boxName));
        box->setReadOnly(true);
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        (new QVBoxLayout(frame))->addWidget(box);
    };
    Frame2 = new QGroupBox(QStringLiteral("Text Preview (Click On File Above)"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // The preview pane holds the Preview widget, not a plain text box.
    preview_ = new Preview;
    (new QVBoxLayout(Frame2))->addWidget(preview_);
    pane(Frame3, "Frame3", QStringLiteral("Results"), RichTextBox2, "RichTextBox2");
    // The feeder needs the results box to exist, so it is made only after pane has built
    // RichTextBox2.
    results_ = std::make_unique<TextFeeder>(RichTextBox2);

    // Left: the list and what it shows; right: the choices, the run and its result.
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    // Stretches 3 and 2 split spare height between the list and the preview: 500 spare pixels give
    // 300 and 200, and the buttons between them keep their natural height.
    leftColumn->addWidget(ListView1, 3);
    leftColumn->addLayout(listButtons);
    leftColumn->addWidget(Frame2, 2);

    auto* right = new QWidget;
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(0, 0, 0, 0);
    rightColumn->addWidget(Frame1);
    rightColumn->addWidget(Frame4);
    auto* runButtons = new QHBoxLayout;
    runButtons->addWidget(PushButton3, 1);
    runButtons->addWidget(StopButton);
    rightColumn->addLayout(runButtons);
    // Only the results pane stretches, so the choices and buttons above it keep their natural
    // height.
    rightColumn->addWidget(Frame3, 1);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 1);
    // Equal stretch factors split any extra width evenly between the two sides.
    splitter->setStretchFactor(1, 1);
    // Neither side can be dragged down to zero width and vanish.
    splitter->setChildrenCollapsible(false);

    // The progress bar sits below the splitter and spans the window's full width.
    auto* window = new QVBoxLayout(this);
    window->addWidget(splitter, 1);
    window->addWidget(ProgressBar1);
    resize(1040, 700);
}

}  // namespace lintavo
