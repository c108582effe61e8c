// The readers of HTML, Markdown and RTF on any bytes. The first byte chooses
// the reader (modulo 3), the rest is the file. Whatever the bytes, the text is
// well-formed UTF-8 in the reader's shape: no white space at either end, no
// run of spaces, no more than one blank line between paragraphs, and a title
// on one line. HTML read as UTF-16 gives the same text.

#include "DocumentCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lintavo::documents;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0: {
            const Extracted html = ReadHtml(bytes);
            CheckExtracted(html);
            CheckSameAsUtf16(html, ReadHtmlAsUtf16(bytes));
            break;
        }
        case 1:
            CheckExtracted(ReadMarkdown(bytes));
            break;
        default:
            CheckExtracted(ReadRtf(bytes));
            break;
    }
    return 0;
}
