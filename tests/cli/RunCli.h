#pragma once

// Runs lintavo-cli (or another program) as a user runs it, and collects what
// it printed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace lintavo::testing {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct RunOptions {
    QString workingDir;
    QByteArray input;
    QString standardOutputFile;  // instead of a pipe
    int timeoutMs = 120000;
};

inline Outcome RunProgram(const QString& program, const QStringList& arguments,
                          const RunOptions& options) {
    QProcess process;
    if (!options.workingDir.isEmpty()) process.setWorkingDirectory(options.workingDir);
    if (!options.standardOutputFile.isEmpty())
        process.setStandardOutputFile(options.standardOutputFile);
    process.start(program, arguments);
    process.write(options.input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(options.timeoutMs)) << arguments.join(' ').toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

inline Outcome RunCli(const QStringList& arguments, const QString& workingDir = {},
                      const QByteArray& input = {}) {
    RunOptions options;
    options.workingDir = workingDir;
    options.input = input;
    return RunProgram(QStringLiteral(LINTAVO_CLI), arguments, options);
}

// Each set of arguments is a usage error: exit status 2, a message on
// standard error that names the culprit, nothing on standard output.
template <std::size_t N>
void ExpectUsageErrors(const std::pair<QStringList, const char*> (&cases)[N],
                       const QString& workingDir) {
    for (const auto& [arguments, named] : cases) {
        const Outcome run = RunCli(arguments, workingDir);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(named))
            << arguments.join(' ').toStdString() << ": " << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace lintavo::testing
