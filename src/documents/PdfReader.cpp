// PDF through pdftotext, run as a child process: the program does not link
// the PDF library, and a PDF that hangs or crashes the extractor costs only
// that child.

#include "documents/Document.h"
#include "documents/Readers.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp, so pdftotext runs with this process's environment, including the PATH it
// is looked up on.
extern char** environ;

namespace lintavo::documents {

// Looked up on PATH by posix_spawnp unless the name holds a slash.
std::string PdfToTextProgram = "pdftotext";
// Counted from the spawn. Once it has passed, the child is killed and the read fails with
// PdfToTextTooSlow.
std::chrono::milliseconds PdfTimeLimit{120'000};
// Cap on the bytes gathered from standard output (1 << 30). Passing it kills the child and throws
// DocumentTooLong.
std::size_t LongestPdfOutput = std::size_t{1} << 30;

namespace {

// Owns both ends of a pipe and closes whatever is still open when it goes, so every throw in
// RunChild releases its descriptors. O_CLOEXEC keeps the ends out of the child except through the
// dup2 actions. A pipe that cannot be made is reported as PdfToTextMissing.
class Pipe {
  public:
    Pipe() {
        if (::pipe2(ends_, O_CLOEXEC) != 0) throw DocumentError(PdfToTextMissing);
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    int read() const { return ends_[0]; }
    int write() const { return ends_[1]; }
    void CloseRead() { Close(ends_[0]); }
    void CloseWrite() { Close(ends_[1]); }

  private:
    // Setting the descriptor to -1 makes a later close, such as the destructor's after CloseWrite,
    // do nothing.
    static void Close(int& fd) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int ends_[2] = {-1, -1};
};

struct ChildResult {
    std::string out;
    std::string err;
    int status = 0;
};

// Runs the program with the arguments (no shell), gathering what it writes
// until it ends; kills it past the time limit or the output cap.
ChildResult RunChild(const std::vector<std::string>& arguments) {
    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard input is /dev/null, so it never waits on input; its standard output and
    // error go to the two write ends.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write(), 1);
    posix_spawn_file_actions_adddup2(&actions, err.write(), 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw DocumentError(PdfToTextMissing);
    // The parent must drop its write ends, or read would never see end of file while the parent
    // itself still holds a writer.
    out.CloseWrite();
    err.CloseWrite();

    ChildResult result;
    const auto deadline = std::chrono::steady_clock::now() + PdfTimeLimit;
    const char* failure = nullptr;
    std::vector<char> buffer(65536);
    pollfd fds[2] = {{out.read(), POLLIN, 0}, {err.read(), POLLIN, 0}};
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && failure == nullptr) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failure = PdfToTextTooSlow;
            break;
        }
        // Waits at most a second, or less when the deadline is nearer, so the deadline is checked
        // each round. EINTR leaves ready negative, and the loop simply goes round again.
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) failure = DamagedPdf;
        for (int index = 0; index < 2 && ready > 0; ++index) {
            if (fds[index].fd < 0 || fds[index].revents == 0) continue;
            const ssize_t count = ::read(fds[index].fd, buffer.data(), buffer.size());
            if (count > 0) {
                std::string& into = index == 0 ? result.out : result.err;
                // Past 64 KiB, standard error is still read, so the child never blocks on a full
                // pipe, but the chunks are dropped.
                if (index == 1 && into.size() > 65536) continue;  // enough to tell why
                into.append(buffer.data(), static_cast<std::size_t>(count));
                // Only standard output counts against LongestPdfOutput.
                if (result.out.size() > LongestPdfOutput) failure = DocumentTooLong;
            } else if (count == 0 || errno != EINTR) {
                // End of file or a read error other than EINTR retires the descriptor; poll
                // ignores a negative fd.
                fds[index].fd = -1;
            }
        }
    }
    // The child is killed on failure and always reaped, with waitpid retried on EINTR, so status
    // is filled and no zombie is left.
    if (failure != nullptr) ::kill(pid, SIGKILL);
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    if (failure != nullptr) throw DocumentError(failure);
    return result;
}

// The text after the first open, up to the last close in the whole text when last is set, else up
// to the first close after open. For example, "<pre>\nx</pre>y</pre>" with last gives "x</pre>y".
// The result is empty when either mark is missing or when the last close lies before open ends.
std::string_view Between(std::string_view text, std::string_view open, std::string_view close,
                         bool last) {
    const std::size_t start = text.find(open);
    if (start == std::string_view::npos) return {};
    const std::size_t from = start + open.size();
    const std::size_t end = last ? text.rfind(close) : text.find(close, from);
    if (end == std::string_view::npos || end < from) return {};
    return text.substr(from, end - from);
}

// True on any ASCII letter or digit, or any non-ASCII byte; text of only spaces and punctuation
// has no words.
bool HasWords(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               static_cast<unsigned char>(c) >= 0x80;
    });
}

bool IsLowerAsciiLetter(char c) {
    return c >= 'a' && c <= 'z';
}

bool IsAsciiLetter(char c) {
    return IsLowerAsciiLetter(c) || (c >= 'A' && c <= 'Z');
}

}  // namespace

Extracted PdfLinesToText(std::string_view utf8) {
    ParagraphText text;
    bool hyphenated = false;  // the last line ended in a hyphen, which is held back
    const auto endParagraph = [&] {
        if (hyphenated) text.Add("-");
        hyphenated = false;
        text.EndParagraph();
    };
    std::size_t at = 0;
    while (at < utf8.size()) {
        std::size_t end = utf8.find('\n', at);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(at, end - at);
        at = end + 1;
        // A form feed ends a page: the paragraph ends, and only what follows the last form feed on
        // the line is kept.
        if (const std::size_t page = line.rfind('\f'); page != std::string_view::npos) {
            endParagraph();
            line = line.substr(page + 1);
        }
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            endParagraph();
            continue;
        }
        // "para-" and "graph" on two lines are one word; "well-" and "Known" are not.
        if (hyphenated && !IsLowerAsciiLetter(line.front())) text.Add("-");
        // The space is asked of ParagraphText, which drops it before the first word and merges it
        // with stronger breaks. For example, "para-" then "graph" adds neither "-" nor a space and
        // gives "paragraph". "well-" then "Known" gives "well- Known".
        if (!hyphenated || !IsLowerAsciiLetter(line.front())) text.Add(" ");
        // The hyphen is held back only after an ASCII letter, so "1990-" is added as it is.
        hyphenated = line.size() >= 2 && line.back() == '-' && IsAsciiLetter(line[line.size() - 2]);
        text.Add(hyphenated ? line.substr(0, line.size() - 1) : line);
    }
    // A hyphen held back from the last line is put back.
    if (hyphenated) text.Add("-");
    return {text.Take(), {}};
}

Extracted ReadPdf(const std::string& path) {
    // A name that starts with a dash would be read as an option.
    const std::string file = path.starts_with('-') ? "./" + path : path;
    // The final "-" sends the text to standard output, which RunChild gathers; -eol unix gives the
    // \n ends PdfLinesToText splits on.
    const ChildResult child = RunChild(
        {PdfToTextProgram, "-enc", "UTF-8", "-eol", "unix", "-htmlmeta", file, "-"});
    if (!WIFEXITED(child.status) || WEXITSTATUS(child.status) != 0) {
        // A failed run whose error output mentions "password" is reported as encrypted; any other
        // failure, including death by a signal, as damaged.
        if (child.err.find("password") != std::string::npos) throw DocumentError(EncryptedPdf);
        throw DocumentError(DamagedPdf);
    }
    // -htmlmeta puts the title in the head and the text, as it is, in a <pre>.
    Extracted extracted = PdfLinesToText(Between(child.out, "<pre>\n", "</pre>", true));
    extracted.Title = CollapsedText(Between(child.out, "<title>", "</title>", false));
    // Output with no letters or digits, such as pages that are only images, is reported as a
    // scanned PDF.
    if (!HasWords(extracted.Text)) throw DocumentError(ScannedPdf);
    return extracted;
}

}  // namespace lintavo::documents
