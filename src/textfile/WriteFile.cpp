#include "textfile/Descriptor.h"
#include "textfile/FileNames.h"
#include "textfile/TextFile.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>

#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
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
        name_.clear();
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

QByteArray TemporaryNameIn(const QByteArray& folder) {
    return folder + '/' + TemporaryFileName();
}

// Creates a new, empty file under a temporary name in the folder, locked
// for as long as it is open (see RemoveLeftTemporaries).
int CreateNamedTemporary(const QByteArray& folder, mode_t mode, TemporaryName& temporary) {
    while (true) {
        const QByteArray name = TemporaryNameIn(folder);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            temporary.remember(name);
            ::flock(fd, LOCK_EX | LOCK_NB);
        }
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// The path through which an unnamed file (O_TMPFILE) is given a name.
QByteArray ProcPathOf(int fd) {
    return "/proc/self/fd/" + QByteArray::number(fd);
}

// Gives an unnamed file (O_TMPFILE) a temporary name in the folder.
bool LinkUnnamed(int fd, const QByteArray& folder, TemporaryName& temporary) {
    ::flock(fd, LOCK_EX | LOCK_NB);
    const QByteArray self = ProcPathOf(fd);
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

// A short name: a legal result name of 255 bytes must not fail because its
// temporary name would be longer. The process id tells a later run whether
// the name's maker is gone.
QByteArray TemporaryFileName() {
    const QByteArray random = QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    return TemporaryPrefix + QByteArray::number(::getpid()) + '-' + random.left(8);
}

namespace {

// The process id in a name of TemporaryFileName's form, or 0.
pid_t MakerOf(std::string_view name) {
    if (!name.starts_with(TemporaryPrefix)) return 0;
    name.remove_prefix(std::strlen(TemporaryPrefix));
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || pid <= 0 || end == name.data() + name.size() || *end != '-')
        return 0;
    return pid;
}

}  // namespace

int RemoveLeftTemporaries(const QByteArray& folder) {
    const Descriptor handle(
        ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
    if (handle.get() < 0) return 0;
    const int listing = ::dup(handle.get());
    DIR* entries = listing < 0 ? nullptr : ::fdopendir(listing);
    if (entries == nullptr) {
        if (listing >= 0) ::close(listing);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const pid_t maker = MakerOf(entry->d_name);
        if (maker == 0 || maker == ::getpid()) continue;
        if (::kill(maker, 0) == 0 || errno != ESRCH) continue;
        // Never through a link, never anything but a file, and never one
        // that its maker still holds open (it holds its lock): a process of
        // another pid namespace may carry a number that is free here.
        const Descriptor file(
            ::openat(handle.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat info {};
        if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
            ::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::unlinkat(handle.get(), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(entries);
    return removed;
}

namespace {

// Once per folder and process: the first result written there clears what
// killed runs left.
void RemoveLeftTemporariesOnce(const QByteArray& folder) {
    static std::mutex mutex;
    static QSet<QByteArray> done;
    {
        std::lock_guard lock(mutex);
        if (done.contains(folder)) return;
        done.insert(folder);
    }
    RemoveLeftTemporaries(folder);
}

}  // namespace

// A result's bytes in a file that does not carry the result's name yet; an
// unnamed file vanishes with its descriptor, a temporary name is removed.
struct StagedFile {
    QString path;
    QByteArray target;
    QByteArray folder;
    bool exists = false;
    bool unnamed = false;
    Descriptor file;
    TemporaryName temporary;
    dev_t device = 0;
    qsizetype bytes = 0;
    std::optional<FileError> error;

    ~StagedFile() { temporary.remove(); }
};

StagedResult::StagedResult() = default;
StagedResult::StagedResult(std::unique_ptr<StagedFile> file) : file_(std::move(file)) {}
StagedResult::StagedResult(StagedResult&&) noexcept = default;
StagedResult& StagedResult::operator=(StagedResult&&) noexcept = default;
StagedResult::~StagedResult() = default;

ResultBatch::ResultBatch() = default;
ResultBatch::~ResultBatch() = default;

std::size_t ResultBatch::size() const {
    return staged_.size();
}

// A batch holds a descriptor for each of its results until they are named:
// a share of the open file limit as it is when first asked. More than a
// thousand or so would gain little, and the last batch of a run, which
// nothing else overlaps, would take longer to name.
std::size_t ResultBatch::capacity() {
    static const std::size_t most = std::clamp<std::size_t>(OpenFileLimit() / 4, 1, 1024);
    return most;
}

std::size_t OpenFileLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1024;
    return limit.rlim_cur;
}

// Fewer where each result holds a temporary name that only so many slots can
// remove on a signal.
bool ResultBatch::full() const {
    if (bytes_ >= (qint64{64} << 20)) return true;
    if (named_ >= temporaries.size() / 2) return true;
    return staged_.size() >= capacity();
}

void ResultBatch::add(StagedResult&& result) {
    if (!result.file_) return;
    bytes_ += result.file_->bytes;
    if (!result.file_->unnamed) ++named_;
    staged_.push_back(std::move(result.file_));
}

// Written with the system's calls, not a Qt file class, to keep the system's
// reason for a failure: that is what a user with a full disk needs to read.
//
// Where the file system has unnamed files, the bytes go into one, which a
// kill at any moment leaves nowhere; elsewhere the temporary name exists from
// the start and is removed on SIGINT, SIGTERM and SIGHUP.
StagedResult StageTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                           unsigned sourcePermissions) {
    IgnoreFileSizeSignal();
    if (HoldsNul(path)) throw FileError(path, SystemReason(EINVAL));
    const QByteArray bytes = EncodeText(text, encoding);
    auto staged = std::make_unique<StagedFile>();
    staged->path = path;
    staged->target = EncodeFileName(path);
    staged->folder = FolderOfName(staged->target);
    struct stat existing {};
    staged->exists = ::lstat(staged->target.constData(), &existing) == 0;
    const bool exists = staged->exists;
    if (exists && S_ISLNK(existing.st_mode))
        throw FileError(path, QString::fromLatin1(SymbolicLink));
    if (exists && S_ISDIR(existing.st_mode)) throw FileError(path, SystemReason(EISDIR));
    if (exists && !S_ISREG(existing.st_mode)) {
        throw FileError(path, QString::fromLatin1(NotRegularFile));
    }
    // A file the user made read-only is not replaced behind their back.
    if (exists && ::access(staged->target.constData(), W_OK) != 0) {
        throw FileError(path, SystemReason(errno));
    }

    RemoveLeftTemporariesOnce(staged->folder);
    // Creating applies the umask; a replaced file keeps its own permissions.
    const mode_t mode = exists ? existing.st_mode & 07777 : 0666 & (sourcePermissions | 0700);
    if (CanLinkUnnamed()) {
        staged->file =
            Descriptor(::open(staged->folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        staged->unnamed = staged->file.get() >= 0;
    }
    if (!staged->unnamed)
        staged->file = Descriptor(CreateNamedTemporary(staged->folder, mode, staged->temporary));
    if (staged->file.get() < 0) throw FileError(path, SystemReason(errno));
    try {
        if (exists && ::fchmod(staged->file.get(), mode) != 0) throw errno;
        WriteAll(staged->file.get(), bytes);
        struct stat written {};
        if (::fstat(staged->file.get(), &written) != 0) throw errno;
        staged->device = written.st_dev;
    } catch (int error) {
        throw FileError(path, SystemReason(error));
    }
    staged->bytes = bytes.size();
    return StagedResult(std::move(staged));
}

// Gives a result whose bytes are on the disk its name: a new result is
// linked under it in one step (linkat fails rather than replace a file that
// appeared meanwhile); a replacement gets a short temporary name that is
// renamed over the older result.
void ResultBatch::name(StagedFile& staged) {
    try {
        if (staged.unnamed) {
            const QByteArray self = ProcPathOf(staged.file.get());
            if (!staged.exists && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD,
                                           staged.target.constData(), AT_SYMLINK_FOLLOW) == 0) {
                return;
            }
            if (!staged.exists && errno != EEXIST) throw errno;
            if (!LinkUnnamed(staged.file.get(), staged.folder, staged.temporary)) throw errno;
        }
        // A name taken since the check (by a link, say) is left alone.
        struct stat now {};
        if (::lstat(staged.target.constData(), &now) == 0 && S_ISLNK(now.st_mode)) {
            staged.temporary.remove();
            staged.error = FileError(staged.path, QString::fromLatin1(SymbolicLink));
            return;
        }
        if (::rename(staged.temporary.name().constData(), staged.target.constData()) != 0)
            throw errno;
        staged.temporary.forget();
    } catch (int error) {
        staged.temporary.remove();
        staged.error = FileError(staged.path, SystemReason(error));
    }
}

// The durable order: every result's bytes reach the disk (one syncfs for a
// file system that holds several of them, an fsync for a lone one), then the
// results take their names, then each folder's new names reach the disk. A
// kill or a power loss at any moment leaves each result the older one or the
// new one, and a result is reported written only once it is on the disk.
std::vector<std::optional<FileError>> ResultBatch::commit() {
    std::vector<std::unique_ptr<StagedFile>> staged = std::move(staged_);
    staged_.clear();
    bytes_ = 0;
    named_ = 0;
    std::map<dev_t, std::vector<StagedFile*>> byDevice;
    for (const auto& one : staged) byDevice[one->device].push_back(one.get());
    for (const auto& [device, results] : byDevice) {
        const int file = results.front()->file.get();
        if ((results.size() > 1 ? ::syncfs(file) : ::fsync(file)) == 0) continue;
        const int failed = errno;
        for (StagedFile* one : results) one->error = FileError(one->path, SystemReason(failed));
    }
    std::map<QByteArray, std::vector<StagedFile*>> byFolder;
    for (const auto& one : staged) {
        if (one->error) {
            one->temporary.remove();
            continue;
        }
        name(*one);
        if (one->file.close() != 0 && !one->error)
            one->error = FileError(one->path, SystemReason(errno));
        if (!one->error) byFolder[one->folder].push_back(one.get());
    }
    for (const auto& [folder, results] : byFolder) {
        const Descriptor handle(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // A file system that cannot flush a folder (some network and user
        // space ones) does so on its own.
        if (handle.get() < 0 || ::fsync(handle.get()) == 0 || errno == EINVAL || errno == ENOTSUP)
            continue;
        const int failed = errno;
        for (StagedFile* one : results) one->error = FileError(one->path, SystemReason(failed));
    }
    std::vector<std::optional<FileError>> errors;
    errors.reserve(staged.size());
    for (const auto& one : staged) errors.push_back(std::move(one->error));
    return errors;
}

void WriteTextFile(std::u16string_view text, const QString& path, TextEncoding encoding,
                   unsigned sourcePermissions) {
    ResultBatch batch;
    batch.add(StageTextFile(text, path, encoding, sourcePermissions));
    std::vector<std::optional<FileError>> errors = batch.commit();
    if (errors.front()) throw *errors.front();
}

}  // namespace lintavo
