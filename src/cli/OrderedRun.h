#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace lintavo {

// Runs a stream of jobs on up to `threads` threads and hands the results on in
// the order the jobs came, holding at most two jobs per thread at once (queued,
// under way or finished and waiting for an earlier one), so that memory does
// not grow with the length of the stream.
//
//   next():          std::optional<Job>, empty at the end; called on this thread
//   makeWorker():    a callable Result(Job&&), made once on each worker thread
//   deliver(Result&&):  called on this thread, in job order
template <typename Next, typename MakeWorker, typename Deliver>
void RunInOrder(unsigned threads, Next&& next, MakeWorker&& makeWorker, Deliver&& deliver) {
    using Job = typename std::invoke_result_t<Next&>::value_type;
    using Worker = std::invoke_result_t<MakeWorker&>;
    using Result = std::invoke_result_t<Worker&, Job&&>;

    if (threads <= 1) {
        Worker work = makeWorker();
        while (std::optional<Job> job = next()) deliver(work(std::move(*job)));
        return;
    }

    const std::size_t window = 2 * static_cast<std::size_t>(threads);
    std::mutex mutex;
    std::condition_variable queued;
    std::condition_variable finished;
    std::deque<std::pair<std::size_t, Job>> waiting;
    std::vector<std::optional<Result>> results(window);
    bool closed = false;

    auto serve = [&] {
        Worker work = makeWorker();
        std::unique_lock lock(mutex);
        while (true) {
            queued.wait(lock, [&] { return closed || !waiting.empty(); });
            if (waiting.empty()) return;
            auto [number, job] = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            Result result = work(std::move(job));
            lock.lock();
            results[number % window] = std::move(result);
            finished.notify_all();
        }
    };
    std::vector<std::jthread> workers;
    workers.reserve(threads);
    // Where the system gives fewer threads than asked for, the run goes on
    // with those it gave, or on this one alone.
    try {
        for (unsigned i = 0; i < threads; ++i) workers.emplace_back(serve);
    } catch (const std::system_error&) {
        if (workers.empty()) {
            RunInOrder(1, next, makeWorker, deliver);
            return;
        }
    }
    // Lets the workers end before they are joined, also when next() or deliver() throws.
    struct Closer {
        std::mutex& mutex;
        bool& closed;
        std::condition_variable& queued;
        ~Closer() {
            {
                std::lock_guard lock(mutex);
                closed = true;
            }
            queued.notify_all();
        }
    } closer{mutex, closed, queued};

    std::size_t started = 0;
    std::size_t emitted = 0;
    bool ended = false;
    while (true) {
        while (!ended && started - emitted < window) {
            std::optional<Job> job = next();
            if (!job) {
                ended = true;
                break;
            }
            std::lock_guard lock(mutex);
            waiting.emplace_back(started++, std::move(*job));
            queued.notify_one();
        }
        if (emitted == started) break;
        std::optional<Result> result;
        {
            std::unique_lock lock(mutex);
            std::optional<Result>& slot = results[emitted % window];
            finished.wait(lock, [&] { return slot.has_value(); });
            result = std::move(slot);
            slot.reset();
        }
        deliver(std::move(*result));
        ++emitted;
    }
}

}  // namespace lintavo
