/*
 * Reads and writes the program's text settings and converts them to and from Booleans and 16-bit
 * integers. Conversions throw ComponentError on text of the wrong form.
 */
#include "shell/Settings.h"

#include "engine/ErrorReporter.h"

#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <limits>

namespace lintavo {

namespace {

constexpr char Application[] = "Tarnwick";
constexpr char Section[] = "Lintavo/";

QSettings Store() {
    // A new QSettings is opened for each call, so nothing is cached between reads and writes.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, Application);
}

}  // namespace

QString SettingsStore::Read(const QString& key, const QString& defaultValue) const {
    return Store().value(Section + key, defaultValue).toString();
}

void SettingsStore::Write(const QString& key, const QString& value) {
    QSettings store = Store();
    store.setValue(Section + key, value);
    // Syncs at once, so the value is on disk even if the program ends abruptly.
    store.sync();
}

bool ToBoolean(const QString& text) {
    const QString word = text.trimmed();
    if (word.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (word.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    bool numeric = false;
    const double value = word.toDouble(&numeric);
    // Neither word and not a number: "Type mismatch". "yes" is an example.
    if (!numeric) throw ComponentError("Type mismatch");
    return value != 0;
}

QString BooleanText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

int16_t ToInteger16(const QString& text) {
    bool numeric = false;
    const double value = text.trimmed().toDouble(&numeric);
    if (!numeric) throw ComponentError("Type mismatch");
    // nearbyint uses the current rounding mode; in the default mode 2.5 rounds to 2. "32767.4"
    // gives 32767, while "32767.6" rounds to 32768 and throws "Overflow".
    const double rounded = std::nearbyint(value);
    if (rounded < std::numeric_limits<int16_t>::min() ||
        rounded > std::numeric_limits<int16_t>::max()) {
        throw ComponentError("Overflow");
    }
    return static_cast<int16_t>(rounded);
}

bool FileExists(const QString& path) {
    try {
        const QFileInfo info(path);
        // An empty path gives false even if QFileInfo would resolve it to some file or folder.
        return !path.isEmpty() && info.exists() && info.lastModified().isValid();
    } catch (...) {
        return false;
    }
}

}  // namespace lintavo
