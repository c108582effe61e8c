/*
 * Restores the main window's last place from the settings store and saves it again when the window
 * closes. The place is stored as "x,y,width,height", with ",maximized" added when maximized.
 * Before use, it is fitted into the available area of the screen under its middle, with room left
 * for the frame.
 */
#include "mainwindow/WindowPlacement.h"

#include "shell/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace lintavo {

namespace {

constexpr char MaximizedWord[] = "maximized";

// Until a window has been shown its frame is unknown: room for a common title
// bar and border.
constexpr QMargins EstimatedFrame(4, 32, 4, 4);

QMargins FrameOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // Before the window is shown, its frame and inner rectangle are the same, so an estimate
    // stands in for the frame.
    if (frame == inner) return EstimatedFrame;
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// The available area of the screen that shows most of the rectangle's middle;
// the window's own screen when no screen does (a monitor that has gone).
QRect AvailableAreaFor(const QRect& geometry, const QWidget& window) {
    QScreen* screen = QGuiApplication::screenAt(geometry.center());
    if (screen == nullptr) screen = window.screen();
    return screen != nullptr ? screen->availableGeometry() : geometry;
}

// Writes the window's place when it closes: the program ends with its window,
// so that is the last moment it is known.
class PlacementKeeper : public QObject {
  public:
    explicit PlacementKeeper(QWidget& window) : QObject(&window), window_(window) {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Close) {
            // normalGeometry is the rectangle the window returns to after being maximized, so a
            // maximized window still saves its restored size.
            const Placement placement{window_.normalGeometry(), window_.isMaximized()};
            SettingsStore().Write(QString::fromLatin1(WindowGeometryKey), PlacementText(placement));
        }
        // The base filter returns false, so the close goes on normally.
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& window_;
};

}  // namespace

QString PlacementText(const Placement& placement) {
    const QRect& r = placement.Geometry;
    QString text =
        QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    // For example, (10,20) 800×600 maximized gives "10,20,800,600,maximized".
    if (placement.Maximized) text += u',' + QString::fromLatin1(MaximizedWord);
    return text;
}

std::optional<Placement> ParsePlacement(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4 && !(parts.size() == 5 && parts[4] == QLatin1String(MaximizedWord)))
        return std::nullopt;
    int numbers[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    const QRect geometry(numbers[0], numbers[1], numbers[2], numbers[3]);
    if (geometry.width() <= 0 || geometry.height() <= 0) return std::nullopt;
    return Placement{geometry, parts.size() == 5};
}

QRect FitIntoArea(QRect inner, const QRect& area, const QMargins& frame, const QSize& minimum) {
    const QRect room = area.marginsRemoved(frame);
    // The size is first capped at the room and then raised to the minimum, so the minimum wins
    // when the two conflict.
    inner.setSize(inner.size().boundedTo(room.size()).expandedTo(minimum));
    if (inner.right() > room.right()) inner.moveRight(room.right());
    if (inner.bottom() > room.bottom()) inner.moveBottom(room.bottom());
    // Left and top are fixed last, so a window too big for the room keeps its title bar on screen.
    // For example, with room x 4..1915, an 800-wide window at x 1500 moves to x 1116.
    if (inner.left() < room.left()) inner.moveLeft(room.left());
    if (inner.top() < room.top()) inner.moveTop(room.top());
    return inner;
}

void PlaceAndRememberWindow(QWidget& window) {
    const std::optional<Placement> last =
        ParsePlacement(SettingsStore().Read(QString::fromLatin1(WindowGeometryKey), QString()));
    QRect geometry;
    if (last) {
        geometry = last->Geometry;
    } else {
        geometry = QRect(QPoint(), window.size());
        geometry.moveCenter(AvailableAreaFor(window.geometry(), window).center());
    }
    window.setGeometry(FitIntoArea(geometry, AvailableAreaFor(geometry, window), FrameOf(window),
                                   window.minimumSizeHint()));
    // The state is set after the geometry, so un-maximizing goes back to the saved rectangle.
    if (last && last->Maximized) window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // The keeper is a child of the window and is deleted with it.
    new PlacementKeeper(window);
}

}  // namespace lintavo
