/*
 * Checks lintavo::RunInOrder with one, two and four threads. A producer hands out jobs 0 to 199,
 * each worker made by the factory sleeps and returns ten times its job, and a consumer records the
 * results. Counting jobs produced but not yet delivered bounds the window. With several threads,
 * that count must also show more jobs under way than there are threads.
 */
#include "cli/OrderedRun.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Later jobs finish first, yet results come in job order, and no more than
// two jobs per thread are ever under way or waiting.
TEST(OrderedRunTest, DeliversInJobOrderWithABoundedWindow) {
    for (unsigned threads : {1u, 2u, 4u}) {
        constexpr int Count = 200;
        int next = 0;
        std::atomic<int> inFlight = 0;
        int mostInFlight = 0;
        std::vector<int> delivered;
        lintavo::RunInOrder(
            threads,
            [&]() -> std::optional<int> {
                if (next == Count) return std::nullopt;
                mostInFlight = std::max(mostInFlight, ++inFlight);
                return next++;
            },
            [] {
                return [](int job) {
                    // Job 0 sleeps 350 µs and job 7 sleeps none, so within each block of eight the
                    // later jobs finish first.
                    std::this_thread::sleep_for(std::chrono::microseconds((7 - job % 8) * 50));
                    return job * 10;
                };
            },
            [&](int result) {
                --inFlight;
                delivered.push_back(result);
            });
        ASSERT_EQ(delivered.size(), static_cast<std::size_t>(Count)) << threads;
        for (int i = 0; i < Count; ++i) ASSERT_EQ(delivered[static_cast<std::size_t>(i)], i * 10);
        EXPECT_LE(mostInFlight, static_cast<int>(threads == 1 ? 1 : 2 * threads)) << threads;
        if (threads > 1) {
            EXPECT_GT(mostInFlight, static_cast<int>(threads)) << threads;
        }
    }
}

}  // namespace
