/*
 * Opens a zip container, from memory or from a file, through libzip and hands out its entries'
 * bytes while keeping a running allowance of how many bytes may still be expanded. Open sets the
 * allowance from the container's size and refuses the archive when the declared entry sizes
 * already exceed it. Every read then subtracts what it really yields, so one allowance covers all
 * reads over the archive's life. Read and ReadInPiecesAhead both go through ReadInPieces; the
 * latter runs it on a second thread and passes pieces back through a short queue.
 */
#include "documents/ZipArchive.h"

#include "documents/Document.h"
#include "documents/Readers.h"

#include <zip.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace lintavo::documents {

ZipArchive::ZipArchive(std::string_view bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // With 0 the source does not free the bytes and reads them from the caller's memory, so they
    // must outlive this archive. A null source is refused in Open.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    Open(source, bytes.size());
}

ZipArchive::ZipArchive(const InFile& file) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(file.Name.c_str(), 0, -1, &error);
    zip_error_fini(&error);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The allowance needs the file's size, so a file whose size cannot be told is handled like one
    // that failed to open.
    if (source != nullptr &&
        (zip_source_stat(source, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))) {
        zip_source_free(source);
        source = nullptr;
    }
    Open(source, source == nullptr ? 0 : stat.size);
}

void ZipArchive::Open(zip_source_t* source, std::uint64_t size) {
    if (source != nullptr) {
        zip_error_t error;
        zip_error_init(&error);
        zip_ = zip_open_from_source(source, ZIP_RDONLY, &error);
        // The archive takes the source only when opening succeeds; on failure it is still ours to
        // free.
        if (zip_ == nullptr) zip_source_free(source);
        zip_error_fini(&error);
    }
    if (zip_ == nullptr) throw DocumentError(DamagedContainer);
    // For a 10 KB container the allowance is ExpansionFactor times 10 KB, unless LongestExpansion
    // is smaller.
    allowance_ = std::min<std::uint64_t>(LongestExpansion, ExpansionFactor * size);
    std::uint64_t total = 0;
    const zip_int64_t entries = zip_get_num_entries(zip_, 0);
    for (zip_int64_t index = 0; index < entries; ++index) {
        zip_stat_t stat;
        if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
            !(stat.valid & ZIP_STAT_SIZE))
            continue;
        // Capping each size keeps a forged size near 2^64 from wrapping the sum, and one capped
        // entry still exceeds any allowance, which is at most LongestExpansion.
        total += std::min<std::uint64_t>(stat.size, LongestExpansion + 1);
        if (total > allowance_) {
            // The constructor throws here, so the destructor will not free the archive.
            zip_discard(zip_);
            throw DocumentError(ArchiveTooLarge);
        }
    }
}

ZipArchive::~ZipArchive() {
    zip_discard(zip_);
}

bool ZipArchive::Has(const std::string& name) const {
    return zip_name_locate(zip_, name.c_str(), 0) >= 0;
}

void ZipArchive::ReadInPieces(const std::string& name,
                              const std::function<void(std::string_view)>& piece) {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw DocumentError(DamagedContainer);
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > allowance_)
        throw DocumentError(ArchiveTooLarge);
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), 0), &zip_fclose);
    if (!file) throw DocumentError(DamagedContainer);
    char buffer[65536];
    for (;;) {
        const zip_int64_t count = zip_fread(file.get(), buffer, sizeof buffer);
        if (count < 0) throw DocumentError(DamagedContainer);
        if (count == 0) break;
        // Counts real output, so an entry whose declared size lies is still stopped.
        if (static_cast<std::uint64_t>(count) > allowance_) throw DocumentError(ArchiveTooLarge);
        allowance_ -= static_cast<std::uint64_t>(count);
        // The view points into the stack buffer and holds only during the call.
        piece(std::string_view(buffer, static_cast<std::size_t>(count)));
    }
}

void ZipArchive::ReadInPiecesAhead(const std::string& name,
                                   const std::function<void(std::string_view)>& piece) {
    // Pieces handed over are gathered to this size, and this many wait at
    // most: a little memory, few hand-overs.
    constexpr std::size_t kHandOver = std::size_t{1} << 18;
    constexpr std::size_t kWaiting = 4;
    struct Stopped {};
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> ready;
    bool stop = false;
    bool done = false;
    std::exception_ptr error;

    std::thread expander([&] {
        std::string gathered;
        const auto handOver = [&] {
            std::unique_lock lock(mutex);
            // At most kWaiting gathered pieces wait, bounding memory to a few times kHandOver.
            changed.wait(lock, [&] { return ready.size() < kWaiting || stop; });
            // Unwinds out of ReadInPieces once the reader has failed.
            if (stop) throw Stopped{};
            ready.push_back(std::move(gathered));
            changed.notify_all();
            gathered = std::string();
        };
        try {
            ReadInPieces(name, [&](std::string_view bytes) {
                // Room for the whole hand-over at once, so appending never reallocates.
                if (gathered.empty()) gathered.reserve(kHandOver + bytes.size());
                gathered.append(bytes);
                if (gathered.size() >= kHandOver) handOver();
            });
            if (!gathered.empty()) handOver();
        } catch (const Stopped&) {
        } catch (...) {
            // Kept until the pieces already queued are read, so they reach `piece` before the
            // archive's error.
            error = std::current_exception();
        }
        const std::lock_guard lock(mutex);
        done = true;
        changed.notify_all();
    });

    for (;;) {
        std::string next;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return !ready.empty() || done; });
            if (ready.empty()) break;
            next = std::move(ready.front());
            ready.pop_front();
            // Wakes the expander if it waits for room.
            changed.notify_all();
        }
        try {
            // Called outside the lock, so expansion continues meanwhile.
            piece(next);
        } catch (...) {
            {
                const std::lock_guard lock(mutex);
                // Without this, an expander waiting for room would never finish and the join would
                // hang.
                stop = true;
                changed.notify_all();
            }
            expander.join();
            throw;
        }
    }
    expander.join();
    if (error) std::rethrow_exception(error);
}

std::uint64_t ZipArchive::DeclaredSize(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(zip_, name.c_str(), 0);
    zip_stat_t stat;
    if (index < 0 || zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || stat.size > allowance_)
        return 0;
    return stat.size;
}

std::string ZipArchive::Read(const std::string& name) {
    std::string bytes;
    // Taken in one piece rather than copied as a large entry grows.
    bytes.reserve(static_cast<std::size_t>(DeclaredSize(name)));
    ReadInPieces(name, [&](std::string_view piece) { bytes.append(piece); });
    return bytes;
}

}  // namespace lintavo::documents
