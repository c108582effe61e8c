// The readers of zip containers of XML (DOCX, ODT, EPUB) on any bytes. The
// first byte chooses the reader (modulo 3), the rest is the archive. A bad
// archive may only be refused with a DocumentError; a good one gives text in
// the readers' shape, and a DOCX read as UTF-16 the same text.

#include "DocumentCheck.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lintavo::documents;
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 3) {
            case 0: {
                const Extracted docx = ReadDocx(bytes);
                CheckExtracted(docx);
                CheckSameAsUtf16(docx, ReadDocxAsUtf16(bytes));
                break;
            }
            case 1:
                CheckExtracted(ReadOdt(bytes));
                break;
            default:
                CheckExtracted(ReadEpub(bytes));
                break;
        }
    } catch (const DocumentError&) {
        // refused with a reason: what a bad archive should get
    }
    ContainerKind(bytes);
    return 0;
}
