#pragma once

#include "mainwindow/Form1.h"
#include "mainwindow/Preview.h"

#include "FakeDialogs.h"
#include "QtPrinters.h"
#include "TempFolderTest.h"

#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <memory>

namespace lintavo::testing {

// A main window on a home folder, settings store and program folder of the
// test's own, with the dialogs answered by a fake.
class WindowTest : public TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        qputenv("HOME", dir_.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", Path(".config").toLocal8Bit());
        QDir().mkpath(Desktop());
        QDir().mkpath(ProgramFolder());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Path("settings"));
    }

    void TearDown() override { window_.reset(); }

    QString Desktop() const { return Path("Desktop"); }
    QString ProgramFolder() const { return Path("program"); }

    // Starts the window afresh, as the program does.
    Form1& Open() {
        window_ = std::make_unique<Form1>(dialogs_, ProgramFolder());
        window_->Form_Load();
        window_->show();
        return *window_;
    }

    template <typename Control>
    Control* Find(const char* name) const {
        auto* control = window_->findChild<Control*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static QVariant Stored(const QString& key) {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarnwick")
            .value("Lintavo/" + key);
    }
    static void Store(const QString& key, const QString& value) {
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarnwick")
            .setValue("Lintavo/" + key, value);
    }

    // Presses "Start Summarizing" and waits until the run has ended.
    void RunBatch() {
        Find<QPushButton>("PushButton3")->click();
        WaitForRunEnd();
    }
    void WaitForRunEnd() const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window_->IsRunning(); }, 30000));
    }

    Preview* ThePreview() const { return window_->findChild<Preview*>(); }
    // Waits until the preview has read and parsed what it was last asked for.
    void WaitForPreview() const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ThePreview()->IsLoading(); }, 30000));
    }

    QStringList Messages() const {
        QStringList texts;
        for (const auto& message : dialogs_.messages) texts << message.text;
        return texts;
    }

    FakeDialogs dialogs_;
    std::unique_ptr<Form1> window_;
};

}  // namespace lintavo::testing
