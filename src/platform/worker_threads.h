#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace platform {

// Runs `work` on as many threads as there are jobs, cores and at most eight, the calling thread
// among them, and returns when every one has finished. Each `work` call takes jobs until none
// are left (through an index of its own making), so the jobs must not share what they write.
template <class Work>
void RunOnWorkers(size_t jobs, const Work& work) {
    const size_t workers =
        std::min<size_t>(jobs, std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i) {
        threads.emplace_back(work);
    }
    work();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

}  // namespace platform
