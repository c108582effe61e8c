#include "textfile/Descriptor.h"
#include "textfile/FileNames.h"
#include "textfile/TextFile.h"

#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lintavo {

namespace {

// The temporary names that exist at this moment, for a signal handler to
// remove: fixed slots, so that the handler touches no allocator and no lock.
struct TemporarySlot {
    std::atomic<int> state{0};  // 0 free, 1 being filled, 2 a name to remove
    std::array<char, PATH_MAX> name{};
};
std::array<TemporarySlot, 64> temporaries;

void RemoveTemporariesAndDie(int signal) {
    for (TemporarySlot& slot : temporaries) {
        if (slot.state.load() == 2) ::unlink(slot.name.data());
    }
    // The handler was reset on entry: the signal, raised again once this
    // returns, ends the program as it would have without us.
    ::raise(signal);
}

// Only where the program left the default in place: a handler of its own
// (a window's, a test runner's) is not taken away.
void InstallRemovalOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
                continue;
            struct sigaction removal {};
            removal.sa_handler = RemoveTemporariesAndDie;
            removal.sa_flags = SA_RESETHAND;
            sigemptyset(&removal.sa_mask);
            ::sigaction(signal, &removal, nullptr);
        }
    });
}

// A write beyond the file size limit fails with EFBIG, which is reported as
// any failed write is, instead of ending the program with SIGXFSZ.
void IgnoreFileSizeSignal() {
    static std::once_flag once;
    std::call_once(once, [] { std::signal(SIGXFSZ, SIG_IGN); });
}

// A temporary name that is registered for removal on a signal while it lives.
class TemporaryName {
  public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { forget(); }

    // Registers the name; a name too long for a slot, or with every slot
    // taken, is only not removed on a signal.
    void remember(const QByteArray& name) {
        name_ = name;
        InstallRemovalOnSignals();
        if (name.size() >= PATH_MAX) return;
        for (TemporarySlot& candidate : temporaries) {
            int free = 0;
            if (!candidate.state.compare_exchange_strong(free, 1)) continue;
            std::memcpy(candidate.name.data(), name.constData(), name.size() + 1);
            candidate.state.store(2);
            slot_ = &candidate;
            return;
        }
    }
    const QByteArray& name() const { return name_; }
    // The name is gone (renamed or removed).
    void forget() {
        if (slot_ != nullptr) slot_->state.store(0);
        slot_ = nullptr;
    }
    void remove() {
        if (name_.isEmpty()) return;
        ::unlink(name_.constData());
        forget();
    }

  private:
    QByteArray name_;
    TemporarySlot* slot_ = nullptr;
};

QString SystemReason(int error) {
    return qt_error_string(error);
}

QByteArray FolderOfName(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : name.left(slash);
}

// A short name of our own in the folder: a legal result name of 255 bytes
// must not fail because its temporary name would be longer.
QByteArray TemporaryNameIn(const QByteArray& folder) {
    QByteArray name = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return folder + "/.lintavo-" + name.left(10);
}

// Creates a new, empty file under a temporary name in the folder.
int CreateNamedTemporary(const QByteArray& folder, mode_t mode, TemporaryName& temporary) {
    while (true) {
        const QByteArray name = TemporaryNameIn(folder);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) temporary.remember(name);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// Gives an unnamed file (O_TMPFILE) a temporary name in the folder.
bool LinkUnnamed(int fd, const QByteArray& folder, TemporaryName& temporary) {
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    while (true) {
        const QByteArray name = TemporaryNameIn(folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) ==
            0) {
            temporary.remember(name);
            return true;
        }
        if (errno != EEXIST) return false;
    }
}

void WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) throw errno;
        data += written;
        left -= written;
    }
}

// Whether unnamed files can be given a name through /proc (not in every
// container).
bool CanLinkUnnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

}  // namespace

// Written with the system's calls, not a Qt file class, to keep the system's
// reason for a failure: that is what a user with a full disk needs to read.
//
// Where the file system has unnamed files, the bytes go into one, which a
// kill at any moment leaves nowhere; a new result is then linked under its
// name in one step (linkat fails rather than replace a file that appeared
// meanwhile), a replacement gets a short temporary name that is renamed
// over the old result. Elsewhere the temporary name exists from the start
// and is removed on SIGINT, SIGTERM and SIGHUP.
void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                   unsigned sourcePermissions) {
    IgnoreFileSizeSignal();
    if (HoldsNul(path)) throw FileError(path, SystemReason(EINVAL));
    const QByteArray bytes = EncodeText(text, encoding);
    const QByteArray target = EncodeFileName(path);
    const QByteArray folder = FolderOfName(target);
    struct stat existing {};
    const bool exists = ::lstat(target.constData(), &existing) == 0;
    if (exists && S_ISLNK(existing.st_mode))
        throw FileError(path, QString::fromLatin1(SymbolicLink));
    if (exists && S_ISDIR(existing.st_mode)) throw FileError(path, SystemReason(EISDIR));
    if (exists && !S_ISREG(existing.st_mode)) {
        throw FileError(path, QString::fromLatin1(NotRegularFile));
    }
    // A file the user made read-only is not replaced behind their back.
    if (exists && ::access(target.constData(), W_OK) != 0) {
        throw FileError(path, SystemReason(errno));
    }

    // Creating applies the umask; a replaced file keeps its own permissions.
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & (sourcePermissions | 0700);
    TemporaryName temporary;
    bool unnamed = false;
    Descriptor file;
    if (CanLinkUnnamed()) {
        file = Descriptor(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        unnamed = file.get() >= 0;
    }
    if (!unnamed) file = Descriptor(CreateNamedTemporary(folder, mode, temporary));
    if (file.get() < 0) throw FileError(path, SystemReason(errno));
    try {
        if (exists && ::fchmod(file.get(), mode) != 0) throw errno;
        WriteAll(file.get(), bytes);
        if (::fsync(file.get()) != 0) throw errno;
        if (unnamed) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.get());
            if (!exists && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(),
                                    AT_SYMLINK_FOLLOW) == 0) {
                return;
            }
            if (!exists && errno != EEXIST) throw errno;
            if (!LinkUnnamed(file.get(), folder, temporary)) throw errno;
        }
        if (file.close() != 0) throw errno;
        // A name taken since the check (by a link, say) is left alone.
        struct stat now {};
        if (::lstat(target.constData(), &now) == 0 && S_ISLNK(now.st_mode)) {
            temporary.remove();
            throw FileError(path, QString::fromLatin1(SymbolicLink));
        }
        if (::rename(temporary.name().constData(), target.constData()) != 0) throw errno;
        temporary.forget();
    } catch (int error) {
        temporary.remove();
        throw FileError(path, SystemReason(error));
    }
}

}  // namespace lintavo
