/*
 * Shared checks for the document fuzzers: CheckExtracted requires a reader's text and title to be
 * valid UTF-8 with normalised white space and a one-line title, and CheckSameAsUtf16 requires the
 * UTF-16 reading to equal the UTF-8 text decoded.
 */
#pragma once

#include "FuzzCheck.h"

#include "documents/Readers.h"

#include <QByteArray>
#include <QStringDecoder>

#include <string_view>

namespace lintavo::documents {

inline bool IsUtf8(std::string_view text) {
    // Stateless, so an incomplete sequence at the end counts as an error instead of being held
    // back.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    (void)decoder(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return !decoder.hasError();
}

inline bool IsSpace(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

inline void CheckExtracted(const Extracted& extracted) {
    const std::string_view text = extracted.Text;
    FUZZ_CHECK(IsUtf8(text));
    FUZZ_CHECK(IsUtf8(extracted.Title));
    FUZZ_CHECK(text.empty() || (!IsSpace(text.front()) && !IsSpace(text.back())));
    FUZZ_CHECK(text.find("  ") == std::string_view::npos);
    // Three line breaks would make two blank lines; one is the most allowed.
    FUZZ_CHECK(text.find("\n\n\n") == std::string_view::npos);
    FUZZ_CHECK(text.find_first_of("\t\r\f\v") == std::string_view::npos);
    FUZZ_CHECK(extracted.Title.find('\n') == std::string::npos);
}

// The UTF-16 form a reader gives documents in is its UTF-8 form decoded.
inline void CheckSameAsUtf16(const Extracted& utf8, const Extracted& utf16) {
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString decoded =
        decoder(QByteArrayView(utf8.Text.data(), static_cast<qsizetype>(utf8.Text.size())));
    FUZZ_CHECK(QStringView(decoded) == QStringView(utf16.Utf16));
    // The UTF-16 reader fills Utf16 and leaves Text empty.
    FUZZ_CHECK(utf16.Text.empty());
    FUZZ_CHECK(utf16.Title == utf8.Title);
}

}  // namespace lintavo::documents
