#pragma once

#include <cstddef>
#include <cstdint>

namespace bench {

// Counts heap allocations made by this process (the benchmark binary replaces the global
// operator new once, in allocation_counter.cpp). Read it before and after the code measured.
uint64_t AllocationCount();

// While watched, every allocation also calls OnWatchedAllocation, which prints the call stack
// to stderr when tracing is on (addresses resolve with `addr2line -Cfpe BINARY`; a binary linked
// with -rdynamic names its functions itself). A debugger can break there instead:
//   gdb -ex 'break bench::OnWatchedAllocation' ...
// Watch only the frames that must not allocate, so every stop is a finding.
void WatchAllocations(bool watched, bool trace = false);
void OnWatchedAllocation(std::size_t size);

}  // namespace bench
