#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

namespace lintavo {

// The settings key of the main window's last place and size. It is a key of
// its own beside the window's other keys, whose forms it leaves alone.
inline constexpr char WindowGeometryKey[] = "WindowGeometry";

// Where a window was: its inner rectangle (without the frame) on the virtual
// desktop, and whether it filled the screen.
struct Placement {
    QRect Geometry;
    bool Maximized = false;

    friend bool operator==(const Placement&, const Placement&) = default;
};

// "x,y,width,height", followed by ",maximized" when it was.
QString PlacementText(const Placement& placement);
// Nothing for a text of another form or a rectangle without area.
std::optional<Placement> ParsePlacement(const QString& text);

// The inner rectangle moved, and made smaller where it must (but never below
// minimum), so that it lies inside the area together with its frame. What does
// not fit even at the minimum size keeps its top left corner, and with it the
// title bar, on the screen.
QRect FitIntoArea(QRect inner, const QRect& area, const QMargins& frame, const QSize& minimum);

// Opens the window where it was when it was last closed, or at its present
// size in the middle of the screen, always within the screen's available area;
// and remembers its place when it is closed. Call it once, before the window is
// first shown.
void PlaceAndRememberWindow(QWidget& window);

}  // namespace lintavo
