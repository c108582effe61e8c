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
    // Writes nothing more once a write has failed (a full disk, say).
    void write(std::string_view text);
    void error(std::string_view message);
    bool failed() const { return error_ != 0; }
    // Flushes standard output; false, after saying so on standard error, when
    // any of it could not be written.
    bool finish();

  private:
    void fail();

    int error_ = 0;
};

}  // namespace lintavo
