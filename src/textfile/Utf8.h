#pragma once

#include <QByteArrayView>

#include <string>

namespace lintavo {

// The sequence at the start of some UTF-8 bytes: a whole character, or the
// maximal ill-formed subpart there (the longest start of a well-formed
// sequence, at least one byte).
struct Utf8Sequence {
    qsizetype Length = 0;
    char32_t Value = 0;  // the character; 0 when ill-formed
    bool WellFormed = false;
};

// bytes must not be empty.
Utf8Sequence NextUtf8Sequence(QByteArrayView bytes);

// Decodes UTF-8 with one U+FFFD for each maximal ill-formed subpart, as the
// Unicode Standard recommends and other decoders do, so that a damaged file
// reads the same here as elsewhere.
std::u16string DecodeUtf8(QByteArrayView bytes);

// Appends a character as one or two UTF-16 code units.
void AppendUtf16(std::u16string& text, char32_t value);

}  // namespace lintavo
