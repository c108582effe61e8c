/*
 * Checks SortInNameOrder under the C, English and German default locales. Digit runs compare by
 * their numeric value whatever their leading zeros, so t8 < t00010 < t05081. Letters compare
 * without regard to case, and names equal but for case end with uppercase first. Empty and
 * one-item lists come back unchanged.
 */
#include "collect/NameOrder.h"

#include <QLocale>
#include <QStringList>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace lintavo {
namespace {

struct OrderCase {
    QStringList given;
    QStringList expected;
};

class NameOrder : public ::testing::TestWithParam<QLocale::Language> {
  protected:
    // Each parameter becomes the default locale before the cases run.
    void SetUp() override { QLocale::setDefault(QLocale(GetParam())); }
    // Restores the system locale, so the locale a case set does not leak into later tests.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

// A machine that sets no language (the C locale) gets the same order as one
// that does.
TEST_P(NameOrder, ComparesDigitRunsAsNumbersAndIgnoresCase) {
    const OrderCase cases[] = {
        {{"a10", "B1", "a2"}, {"a2", "a10", "B1"}},
        {{"t05081", "t8", "t00010", "t07831"}, {"t8", "t00010", "t05081", "t07831"}},
        {{"zeta", "Alpha", "beta", "Gamma"}, {"Alpha", "beta", "Gamma", "zeta"}},
        {{"notes", "Notes", "NOTES"}, {"NOTES", "Notes", "notes"}},
        {{"chapter 10.txt", "Chapter 9.txt", "chapter 9b.txt"},
         {"Chapter 9.txt", "chapter 9b.txt", "chapter 10.txt"}},
        {{}, {}},
        {{"only"}, {"only"}},
    };
    for (const OrderCase& c : cases) {
        QStringList names = c.given;
        SortInNameOrder(names);
        EXPECT_EQ(names, c.expected) << c.given.join(u' ').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrder,
                         ::testing::Values(QLocale::C, QLocale::English, QLocale::German));

}  // namespace
}  // namespace lintavo
