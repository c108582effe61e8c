#pragma once

#include "engine/Summarizer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lintavo {

// Appends the text as a JSON string, quotes included, in UTF-8. Quotes,
// backslashes and control characters are escaped, and so are U+2028 and
// U+2029, which older JavaScript does not take raw inside a string. A lone
// surrogate becomes U+FFFD, so the output is always valid UTF-8.
void AppendJsonString(std::string& out, std::u16string_view text);

// The same for UTF-8 text (a file name, for instance): each byte that is not
// part of a valid UTF-8 sequence becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view utf8);

// Decodes UTF-8 to UTF-16; each byte that is not part of a valid sequence
// becomes U+FFFD.
std::u16string Utf16FromUtf8(std::string_view utf8);

// The bytes with every invalid UTF-8 sequence replaced by U+FFFD.
std::string ValidUtf8(std::string_view bytes);

// A stretch of text counted in Unicode code points, as Python and JavaScript
// consumers slice it (JavaScript by code point with Array.from).
struct CodePointRange {
    int64_t Begin = 0;
    int64_t End = 0;
    friend bool operator==(const CodePointRange&, const CodePointRange&) = default;
};

// The ranges of UTF-16 code units in the text (in text order, as the engine
// gives them) converted to code point offsets, in one pass over the text.
std::vector<CodePointRange> CodePointRanges(std::u16string_view text,
                                            const std::vector<TextRange>& ranges);

}  // namespace lintavo
