// The GIL released for the length of a scope, for the analysis of one call.
//
// Threads that analyse with one analyser each hold the GIL only for a short
// stretch per call (taking the result back, the caller's loop, the next
// call's arguments: about a microsecond). A thread whose analysis ends
// inside another's stretch would sleep on the GIL, and a sleeping thread is
// woken tens of microseconds later on a virtual machine, longer than the
// stretch itself. So before taking the GIL back, a thread waits without
// sleeping while another thread is in such a stretch, for at most
// kLongestWait; a stretch that lasts longer (Python code of the caller's
// own) is waited for as Python waits, asleep.
#ifndef MORVEXA_BINDINGS_RELEASED_GIL_H
#define MORVEXA_BINDINGS_RELEASED_GIL_H

#include <Python.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace morvexa_python {

class ReleasedGil {
public:
    ReleasedGil() {
        state_ = PyEval_SaveThread();
        // Only now: a thread waiting for the stretch's end finds the GIL free.
        stretchStart_.store(0, std::memory_order_relaxed);
    }
    ~ReleasedGil() {
        WaitForStretch();
        PyEval_RestoreThread(state_);
        stretchStart_.store(Now(), std::memory_order_relaxed);
    }
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

private:
    static constexpr std::int64_t kLongestWait = 5000;  // nanoseconds from the stretch's start

    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static void WaitForStretch() {
        for (;;) {
            const std::int64_t start = stretchStart_.load(std::memory_order_relaxed);
            if (start == 0 || Now() - start > kLongestWait) return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    // When the thread that last took the GIL back from an analysis did so;
    // 0 once it released the GIL again.
    alignas(64) static inline std::atomic<std::int64_t> stretchStart_{0};  // a cache line of its own
    PyThreadState* state_;
};

}  // namespace morvexa_python

#endif
