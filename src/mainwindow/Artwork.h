#pragma once

#include <QCursor>
#include <QIcon>
#include <QString>

#include <optional>

namespace lintavo {

// The program's icon, drawn at the sizes a desktop asks for.
QIcon ProgramIcon();

// A Windows cursor file as a pointer; nothing when it cannot be read.
std::optional<QCursor> ReadCursorFile(const QString& path);

}  // namespace lintavo
