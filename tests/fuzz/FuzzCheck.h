#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant ends the run like a crash, so that libFuzzer keeps the
// input that broke it. Unlike assert() it stays on in optimised builds.
#define FUZZ_CHECK(condition) FUZZ_CHECK_OR(condition, [] {})

// The same, first calling `explain` to print what the check was about.
#define FUZZ_CHECK_OR(condition, explain)                                                      \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            (explain)();                                                                       \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
