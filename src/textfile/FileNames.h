#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace lintavo {

// A file name is bytes to the system, usually UTF-8 but not always. A byte
// that is not part of well-formed UTF-8 is held as the lone low surrogate
// U+DC80 + (byte - 0x80), so that every name read from the system, a command
// line or a folder round-trips to the same bytes and its file can be opened.
QString DecodeFileName(QByteArrayView bytes);

// The bytes of a name; the inverse of DecodeFileName for every byte string.
QByteArray EncodeFileName(const QString& name);

// A NUL ends a name for the system, so a name that holds one names no file:
// it must never be taken for the file of its first part.
inline bool HoldsNul(const QString& name) {
    return name.contains(QChar(u'\0'));
}

}  // namespace lintavo
