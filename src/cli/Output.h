#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace lintavo {

inline constexpr char ProgramName[] = "lintavo-cli";

// Standard output for a long stream of lines, written in large blocks; and
// standard error for the messages between them.
class StandardOutput {
  public:
    StandardOutput();
    void write(std::string_view text);
    void error(std::string_view message);
    // Flushes standard output; false, after saying so on standard error, when
    // any of it could not be written.
    bool finish();
};

}  // namespace lintavo
