#include "cli/Output.h"

#include <cerrno>
#include <cstring>

namespace lintavo {

StandardOutput::StandardOutput() {
    // Before anything is written, as setvbuf requires.
    std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
}

void StandardOutput::fail() {
    if (error_ == 0) error_ = errno != 0 ? errno : EIO;
}

void StandardOutput::write(std::string_view text) {
    if (failed()) return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) fail();
}

void StandardOutput::error(std::string_view message) {
    // So that on a terminal a message follows the line it is about.
    if (!failed()) {
        errno = 0;
        if (std::fflush(stdout) != 0) fail();
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

bool StandardOutput::finish() {
    if (!failed()) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) fail();
    }
    if (!failed()) return true;
    std::fprintf(stderr, "%s: standard output: %s\n", ProgramName, std::strerror(error_));
    return false;
}

}  // namespace lintavo
