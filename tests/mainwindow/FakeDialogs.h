/*
 * Stands in for Dialogs in the window tests. Every call is written into a public field, and each
 * question is answered from a queue the test fills beforehand, or from answerYes for yes/no
 * questions. Queued answers are taken front first, one per call. An empty queue answers with an
 * empty value, which is how a test scripts a cancelled dialog.
 */
#pragma once

#include "mainwindow/Dialogs.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace lintavo::testing {

// Answers the window's questions from a script and records what it showed.
class FakeDialogs : public Dialogs {
  public:
    struct Message {
        QString text;
        QString caption;
    };

    void ShowMessage(const QString& text, const QString& caption) override {
        messages.push_back({text, caption});
        if (onMessage) onMessage(text);
    }
    void ShowErrorReport(const QString& text) override { errorReports << text; }
    // Records the title and the start folder joined by " | ", so a test can see where the dialog
    // opened.
    QString ChooseFolder(const QString& title, const QString& startFolder) override {
        folderRequests << title + " | " + startFolder;
        if (folderAnswers.empty()) return {};
        QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    bool AskYesNo(const QString& text, const QString& caption) override {
        questions.push_back({text, caption});
        return answerYes;
    }
    // The prompt and the preset share the text field, joined by " | "; the caption holds the
    // title.
    QString InputBox(const QString& prompt, const QString& title, const QString& preset) override {
        inputRequests.push_back({prompt + " | " + preset, title});
        if (inputAnswers.empty()) return {};
        QString answer = inputAnswers.front();
        inputAnswers.pop_front();
        return answer;
    }
    QStringList OpenFiles(const QString& title, const QStringList& filters) override {
        fileRequests << title + " | " + filters.join(";;");
        if (fileAnswers.empty()) return {};
        QStringList answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    void OpenFolder(const QString& path) override { openedFolders << path; }

    std::vector<Message> messages;
    std::vector<Message> questions;
    bool answerYes = false;
    std::vector<Message> inputRequests;
    std::deque<QString> inputAnswers;
    QStringList fileRequests;
    std::deque<QStringList> fileAnswers;
    QStringList openedFolders;
    QStringList errorReports;
    QStringList folderRequests;
    std::deque<QString> folderAnswers;
    // Called with each message text after it is recorded, if set.
    std::function<void(const QString&)> onMessage;
};

}  // namespace lintavo::testing
