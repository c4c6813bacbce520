// The GIL released for the length of a scope, for the analysis of one call.
//
// Threads that analyse with one analyser each hold the GIL only for a short
// stretch per call (taking the result back, the caller's loop, the next
// call's arguments: about a microsecond). A thread that asks for the GIL
// while another holds it sleeps in the kernel, and so does the wake-up of
// it: on a virtual machine each such system call costs microseconds, and
// the analysis after it runs slower still (a system call there empties the
// TLB: measured about 4 microseconds more for the next line's analysis). So
// the threads of our calls take the GIL in turn among themselves first: a
// thread claims a mark before it asks Python for the GIL and clears it once
// it has released the GIL again, and a thread that finds the mark taken
// waits without sleeping, for at most kLongestWait from the claim. A stretch
// that lasts longer (Python code of the caller's own) is waited for as
// Python waits, asleep.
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
        // Only now: a thread waiting for the mark finds the GIL free.
        std::int64_t mine = markOfThisThread_;
        if (mine != 0) mark_.compare_exchange_strong(mine, 0, std::memory_order_relaxed);
        markOfThisThread_ = 0;
    }
    ~ReleasedGil() {
        const bool claimed = ClaimMark();
        PyEval_RestoreThread(state_);
        if (!claimed) {
            // The holder's stretch ran long: mark ours from now.
            markOfThisThread_ = Now();
            mark_.store(markOfThisThread_, std::memory_order_relaxed);
        }
    }
    ReleasedGil(const ReleasedGil&) = delete;
    ReleasedGil& operator=(const ReleasedGil&) = delete;

private:
    static constexpr std::int64_t kLongestWait = 5000;  // nanoseconds from the holder's claim

    static std::int64_t Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Waits while another thread holds the mark; true when this thread
    // claimed it, false when the holder's stretch outlasted kLongestWait.
    static bool ClaimMark() {
        for (;;) {
            std::int64_t held = mark_.load(std::memory_order_relaxed);
            const std::int64_t now = Now();
            if (held == 0) {
                if (mark_.compare_exchange_weak(held, now, std::memory_order_relaxed)) {
                    markOfThisThread_ = now;
                    return true;
                }
                continue;
            }
            if (now - held > kLongestWait) return false;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
    }

    // When the thread holding the GIL (or about to take it) after an
    // analysis claimed it; 0 when no such thread holds it.
    alignas(64) static inline std::atomic<std::int64_t> mark_{0};  // a cache line of its own
    // This thread's claim, cleared when it releases the GIL.
    static inline thread_local std::int64_t markOfThisThread_ = 0;
    PyThreadState* state_;
};

}  // namespace morvexa_python

#endif
