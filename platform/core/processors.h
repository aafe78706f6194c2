// How many threads are worth starting for work spread over processors.
#pragma once

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kit {

// The processors this process may run on: under `taskset` fewer than the machine has, and
// more threads than those only wait for each other.
inline unsigned UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

}  // namespace kit
