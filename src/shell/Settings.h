#pragma once

#include <QString>

#include <cstdint>

namespace lintavo {

// The per-user settings store: every key of the program lies under the
// application "Tarnwick" and the section "Lintavo", in an INI file in the
// user's configuration folder. Values are texts, written the moment they
// change.
class SettingsStore {
  public:
    QString Read(const QString& key, const QString& defaultValue) const;
    void Write(const QString& key, const QString& value);
};

// Value forms of the store: Booleans as the words True and False (numeric
// text is read too, true when not zero); numbers as decimal text. A text of
// another form is an error.
bool ToBoolean(const QString& text);
QString BooleanText(bool value);
int16_t ToInteger16(const QString& text);

// True when the path names an existing file or folder whose modification
// time can be read; every failure gives false.
bool FileExists(const QString& path);

}  // namespace lintavo
