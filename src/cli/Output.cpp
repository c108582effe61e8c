#include "cli/Output.h"

#include <cerrno>
#include <cstring>

namespace lintavo {

StandardOutput::StandardOutput() {
    // Before anything is written, as setvbuf requires.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

void StandardOutput::write(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void StandardOutput::error(std::string_view message) {
    std::fflush(stdout);  // so that on a terminal a message follows the line it is about
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

bool StandardOutput::finish() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int error = errno;
    std::fprintf(stderr, "%s: standard output: %s\n", ProgramName,
                 std::strerror(error != 0 ? error : EIO));
    return false;
}

}  // namespace lintavo
