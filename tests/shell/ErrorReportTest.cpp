/*
 * Checks the text of an error report and the shortened application title. It also checks Trap,
 * which runs a step or a test at a given line number, catches what it throws and hands the origin,
 * message and line to a reporter.
 */
#include "shell/ErrorReport.h"

#include "RecordingReporter.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace lintavo {
namespace {

TEST(ErrorReport, BuildsTheReportText) {
    EXPECT_EQ(ErrorReportText("in Quorvane2021/08/31.Form1.PushButton3_Click ",
                              "Permission denied\r\nsecond line", 140),
              QStringLiteral("Permission denied\r\nsecond line\r\n"
                             "in Quorvane2021/08/31.Form1.PushButton3_Click at line 140\r\r"
                             "Please email screenshot of this message to ") +
                  QString::fromLatin1(SupportAddress));
}

TEST(ErrorReport, ShortensTheTitleByWholeWords) {
    EXPECT_EQ(ApplicationTitle("Lintavo"), "Lintavo");
    EXPECT_EQ(ApplicationTitle("Lintavo Batch Condenser"), "Lintavo Batch");
    EXPECT_EQ(ApplicationTitle("One two three four five six seven eight nine ten eleven"),
              "One two three four five six seven eight");
}

// A step that throws returns false and is reported, while a test that just returns false is not
// reported. That leaves only the calls at 100 and 104 in the reporter, and bad_alloc is reported
// as "Out of memory".
TEST(Trap, ReportsAFailedStepAndGoesOn) {
    testing::RecordingReporter reporter;
    Trap trap(reporter, "in Quorvane2021/08/31.Form1.PushButton3_Click ");
    std::vector<int> done;
    EXPECT_FALSE(trap.step(100, [&] { throw std::runtime_error("first failure"); }));
    EXPECT_TRUE(trap.step(102, [&] { done.push_back(102); }));
    // A test that fails counts as holding.
    EXPECT_TRUE(trap.test(104, [&]() -> bool { throw std::bad_alloc(); }));
    EXPECT_FALSE(trap.test(106, [&] { return false; }));
    EXPECT_EQ(done, std::vector<int>{102});
    ASSERT_EQ(reporter.reports.size(), 2u);
    EXPECT_EQ(reporter.reports[0].origin, "in Quorvane2021/08/31.Form1.PushButton3_Click ");
    EXPECT_EQ(reporter.reports[0].description, "first failure");
    EXPECT_EQ(reporter.reports[0].line, 100);
    EXPECT_EQ(reporter.reports[1].description, "Out of memory");
    EXPECT_EQ(reporter.reports[1].line, 104);
}

}  // namespace
}  // namespace lintavo
