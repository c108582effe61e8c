/*
 * Tests how the main window's place on the screen is fitted, written as text and restored.
 * FitIntoArea and the Placement text form are checked as plain functions. The fixture tests open a
 * real Form1 on the 1024 x 700 offscreen screen that the test main configures. They read or seed
 * the WindowGeometry key through the same INI store that WindowTest's Stored and Store use. The
 * key is written when the window closes, so each fixture test either closes the window or seeds
 * the key before Open.
 */
#include "mainwindow/WindowPlacement.h"

#include "WindowTest.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QRect as x,y wxh when a comparison of rectangles fails; it sits in Qt's
// namespace so that argument-dependent lookup finds it.
QT_BEGIN_NAMESPACE
inline std::ostream& operator<<(std::ostream& out, const QRect& r) {
    return out << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE

namespace lintavo {
namespace {

// The frame is 2 left, 30 top, 2 right and 2 bottom, and the fitted rect must keep it inside the
// area. For example, 1040 x 700 on the laptop becomes 1020 x 668 (1024 − 2 − 2, 700 − 30 − 2) at
// 2,30, and a window past the right edge moves to x = 1024 − 2 − 400 = 622. A minimum size beats
// the area's width.
TEST(FitIntoArea, KeepsTheWindowAndItsFrameOnTheScreen) {
    const QRect laptop(0, 0, 1024, 700);
    const QRect secondScreen(1920, 0, 1280, 1024);
    const QMargins frame(2, 30, 2, 2);
    const QSize small(400, 300);
    const struct {
        const char* what;
        QRect inner;
        QRect area;
        QSize minimum;
        QRect fitted;
    } cases[] = {
        {"fits already", {100, 100, 800, 500}, laptop, small, {100, 100, 800, 500}},
        {"larger than the screen", {0, 0, 1040, 700}, laptop, small, {2, 30, 1020, 668}},
        {"past the right edge", {900, 100, 400, 300}, laptop, small, {622, 100, 400, 300}},
        {"title bar above the screen", {50, 10, 400, 300}, laptop, small, {50, 30, 400, 300}},
        {"on a screen that has gone", {3000, 2000, 800, 600}, laptop, small, {222, 98, 800, 600}},
        {"on a screen to the right",
         {100, 100, 800, 600},
         secondScreen,
         small,
         {1922, 100, 800, 600}},
        {"minimum wider than the screen",
         {0, 0, 1040, 700},
         laptop,
         {1100, 400},
         {2, 30, 1100, 668}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FitIntoArea(c.inner, c.area, frame, c.minimum), c.fitted) << c.what;
    }
}

// The text is four integers x,y,width,height with an optional ",maximized", and negative positions
// are kept. A wrong field count, a zero or negative size, any other word, a fraction or an empty
// field parses to nullopt.
TEST(Placement, ReadsBackWhatItWrites) {
    const Placement placements[] = {{{10, 20, 900, 600}, false}, {{-1280, 0, 1280, 1024}, true}};
    for (const Placement& placement : placements) {
        EXPECT_EQ(ParsePlacement(PlacementText(placement)), placement)
            << PlacementText(placement).toStdString();
    }
    EXPECT_EQ(PlacementText(placements[0]), "10,20,900,600");
    EXPECT_EQ(PlacementText(placements[1]), "-1280,0,1280,1024,maximized");
    for (const char* text : {"", "wide", "1,2,3", "1,2,3,4,5", "1,2,0,4", "1,2,3,-4",
                             "1,2,3,4,minimized", "1,2,3.5,4", "1,,3,4"}) {
        EXPECT_EQ(ParsePlacement(text), std::nullopt) << text;
    }
}

class WindowPlacementTest : public testing::WindowTest {
  protected:
    QRect Screen() const { return QApplication::primaryScreen()->availableGeometry(); }

    // Opens the same store as WindowTest's Stored and Store, so keys read here carry the Lintavo
    // group prefix.
    static QSettings Settings() {
        return QSettings(QSettings::IniFormat, QSettings::UserScope, "Tarnwick");
    }
};

TEST_F(WindowPlacementTest, OpensWithinTheScreenAtTheFirstStart) {
    ASSERT_EQ(Screen().size(), QSize(1024, 700));  // a screen smaller than the window would be
    Open();
    EXPECT_TRUE(Screen().contains(window_->frameGeometry())) << window_->frameGeometry();
    EXPECT_GT(window_->width(), 1000);                 // it still takes the room there is
    EXPECT_FALSE(Stored("WindowGeometry").isValid());  // nothing is written before it closes
}

TEST_F(WindowPlacementTest, OpensWhereTheUserLeftIt) {
    Open();
    window_->setGeometry(120, 90, 860, 540);
    window_->close();
    EXPECT_EQ(Stored("WindowGeometry"), "120,90,860,540");

    Open();
    EXPECT_EQ(window_->geometry(), QRect(120, 90, 860, 540));
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(WindowPlacementTest, OpensMaximizedWhenItWasClosedSo) {
    Store("WindowGeometry", "100,80,900,600,maximized");
    Open();
    EXPECT_TRUE(window_->isMaximized());
    window_->close();
    EXPECT_EQ(Stored("WindowGeometry"), "100,80,900,600,maximized");
}

TEST_F(WindowPlacementTest, BringsAPlaceFromALargerScreenBackOntoThisOne) {
    Store("WindowGeometry", "1700,1100,1600,1000");
    Open();
    EXPECT_TRUE(Screen().contains(window_->frameGeometry())) << window_->frameGeometry();
}

TEST_F(WindowPlacementTest, IgnoresAPlaceItCannotRead) {
    Store("WindowGeometry", "wide,high");
    Open();
    EXPECT_TRUE(Screen().contains(window_->frameGeometry())) << window_->frameGeometry();
    EXPECT_TRUE(dialogs_.errorReports.isEmpty());
}

TEST_F(WindowPlacementTest, LeavesTheOtherKeysAsTheyAre) {
    Open();
    // The snapshot is taken after Open and before close, while the geometry key is not yet stored.
    // After closing, that key must be the only addition, and every other value must be unchanged.
    QSettings before = Settings();
    QStringList keys = before.allKeys();
    QVariantList values;
    for (const QString& key : keys) values << before.value(key);

    window_->close();
    QSettings after = Settings();
    QStringList keysAfter = after.allKeys();
    keysAfter.removeOne("Lintavo/WindowGeometry");
    EXPECT_EQ(keysAfter, keys);
    for (qsizetype i = 0; i < keys.size(); ++i) EXPECT_EQ(after.value(keys[i]), values[i]);
    EXPECT_TRUE(after.contains("Lintavo/WindowGeometry"));
}

}  // namespace
}  // namespace lintavo
