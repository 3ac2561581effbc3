#pragma once

#include <cstdint>

namespace bench {

// Counts heap allocations made by this process (the benchmark binary replaces the global
// operator new once, in allocation_counter.cpp). Read it before and after the code measured.
uint64_t AllocationCount();

}  // namespace bench
