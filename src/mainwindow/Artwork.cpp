#include "mainwindow/Artwork.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace lintavo {

// The program's icon: a page whose lines grow shorter, as a text does when it
// is condensed.
QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal unit = size / 16.0;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x2b, 0x6c, 0xb0));
        painter.drawRoundedRect(QRectF(1 * unit, 1 * unit, 14 * unit, 14 * unit), 2.5 * unit,
                                2.5 * unit);
        painter.setBrush(QColor(0xf5, 0xf7, 0xfa));
        const qreal widths[] = {10, 8, 5.5, 3};
        for (int line = 0; line < 4; ++line) {
            painter.drawRoundedRect(
                QRectF(3 * unit, (3.5 + 2.5 * line) * unit, widths[line] * unit, 1.4 * unit),
                0.7 * unit, 0.7 * unit);
        }
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// A Windows cursor file: Qt reads its image through the icon plug-in, and the
// hot spot from bytes 10 to 13 of the file.
std::optional<QCursor> ReadCursorFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray header = file.read(14);
    QPixmap image(path);
    if (image.isNull() || header.size() < 14) return std::nullopt;
    const auto word = [&](int at) {
        return static_cast<unsigned char>(header[at]) | static_cast<unsigned char>(header[at + 1])
                                                            << 8;
    };
    return QCursor(image, word(10), word(12));
}

}  // namespace lintavo
