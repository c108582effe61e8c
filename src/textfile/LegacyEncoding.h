#pragma once

#include "textfile/TextFile.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <string>
#include <string_view>

namespace lintavo {

// What ICU's charset detector thinks of some bytes: its best guess and how
// sure it is (0 to 100). The name is empty when it has none.
struct CharsetGuess {
    std::string Name;
    int Confidence = 0;
    // Its confidence that the text is Western European (ISO-8859-1 or
    // windows-1252), the reading it has to beat.
    int WesternConfidence = 0;
};

// At most this many bytes, of the lines that hold a byte above ASCII, are
// shown to the detector: enough for it to be sure, and a large file costs
// little more than a small one.
inline constexpr qsizetype DetectionSample = 64 * 1024;

// The detector's guess is taken when its confidence reaches the first figure
// and beats its confidence in a Western European reading by the second;
// otherwise the text stays Windows-1252. Measured on 2,413 texts in these
// encodings and 2,180 Western European ones (bench/encoding-accuracy.sh):
// with this margin no Western text left Windows-1252 (5 in 1,000 did at the
// margin 0), and 90 % of the others were read right. The threshold keeps out
// the guesses of 10 that the detector makes from a handful of characters.
inline constexpr int DetectionConfidence = 20;
inline constexpr int DetectionMargin = 15;

// The detector's guess on the sample of these bytes.
CharsetGuess GuessCharset(QByteArrayView bytes);

// A text without a mark that is not UTF-8, in the legacy encoding the
// detector is sure of, when that encoding reads every byte; nothing when
// Windows-1252 stands.
std::optional<WholeText> DecodeDetectedLegacy(QByteArrayView bytes);

// The name ICU knows a legacy encoding by; null for Windows-1252 and the
// Unicode classes.
const char* LegacyCharsetName(TextEncoding encoding);

// Decoding and encoding in a legacy encoding, strict both ways: nothing when
// a byte sequence has no character or a character no bytes.
std::optional<std::u16string> DecodeLegacy(QByteArrayView bytes, TextEncoding encoding);
std::optional<QByteArray> EncodeLegacy(std::u16string_view text, TextEncoding encoding);

}  // namespace lintavo
