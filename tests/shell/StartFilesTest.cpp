/*
 * Start files skip the program name and empty arguments, resolve relative paths against the given
 * folder, and keep non-UTF-8 bytes recoverable through EncodeFileName.
 */
#include "shell/StartFiles.h"

#include "textfile/FileNames.h"

#include <gtest/gtest.h>

namespace lintavo {
namespace {

TEST(StartFilesTest, TakesEveryNamedFileAsAnAbsolutePathInItsOwnBytes) {
    const char* const argv[] = {"lintavo", "/docs/report.pdf", "notes/a b.docx", "", "caf\xE9.txt"};
    const QStringList files = StartFiles(5, argv, "/home/user");
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0], "/docs/report.pdf");
    EXPECT_EQ(files[1], "/home/user/notes/a b.docx");
    EXPECT_EQ(EncodeFileName(files[2]), "/home/user/caf\xE9.txt");
    EXPECT_TRUE(StartFiles(1, argv, "/home/user").isEmpty());
}

}  // namespace
}  // namespace lintavo
