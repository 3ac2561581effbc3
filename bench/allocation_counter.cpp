/*
 * Replaces the global operator new and delete with malloc and free, so that allocations made
 * through the forms defined here raise one process-wide counter. Those forms of new all end in
 * TryAllocate, which counts, calls OnWatchedAllocation if watching is on, then allocates; the
 * throwing forms turn its null into bad_alloc. The counter and both flags are relaxed atomics
 * shared by all threads, while the re-entry guard belongs to each thread.
 */
#include "allocation_counter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> allocations{0};
std::atomic<bool> watching{false};
std::atomic<bool> tracing{false};
// The trace allocates nothing, but a stop inside the debugger might: never re-enter.
thread_local bool inWatch = false;

void* TryAllocate(std::size_t size) noexcept {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // An allocation made inside the hook is still counted, but it does not call the hook again.
    if (watching.load(std::memory_order_relaxed) && !inWatch) {
        inWatch = true;
        bench::OnWatchedAllocation(size);
        inWatch = false;
    }
    // malloc(0) may return null, which Allocate would take for a failure, so an empty request asks
    // for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* Allocate(std::size_t size) {
    if (void* p = TryAllocate(size)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace

namespace bench {

uint64_t AllocationCount() { return allocations.load(std::memory_order_relaxed); }

void WatchAllocations(bool watched, bool trace) {
    if (watched && trace) {
        // The first backtrace loads the unwinder, which allocates: do it before watching.
        void* frames[1];
        backtrace(frames, 1);
    }
    tracing.store(trace, std::memory_order_relaxed);
    watching.store(watched, std::memory_order_relaxed);
}

[[gnu::noinline]] void OnWatchedAllocation(std::size_t size) {
    if (!tracing.load(std::memory_order_relaxed)) {
        return;
    }
    // A stack buffer and write keep the heap out of the report. The text takes at most 45
    // characters, with a size of 20 digits, so it always fits.
    char line[64];
    const int length = std::snprintf(line, sizeof line, "allocation of %zu bytes at:\n", size);
    if (length > 0) {
        (void)write(STDERR_FILENO, line, static_cast<size_t>(length));
    }
    void* frames[40];
    const int depth = backtrace(frames, 40);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

}  // namespace bench

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// The library's own nothrow forms (std::stable_sort's buffer) must pair with the delete below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
