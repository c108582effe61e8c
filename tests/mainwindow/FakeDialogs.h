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
    QString ChooseFolder(const QString& title, const QString& startFolder) override {
        folderRequests << title + " | " + startFolder;
        if (folderAnswers.empty()) return {};
        QString answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }

    std::vector<Message> messages;
    QStringList errorReports;
    QStringList folderRequests;
    std::deque<QString> folderAnswers;
    std::function<void(const QString&)> onMessage;
};

}  // namespace lintavo::testing
