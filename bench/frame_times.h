#pragma once
// The times of a frame benchmark's frames, each taken on its own by the wall
// clock and by this thread's CPU clock (the machine is shared: the CPU time
// says what the frame itself costs), reported as the median and the worst.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

#include "platform/runtime/main_queue.h"

namespace mugzap::bench {

class FrameTimes {
public:
    void start() {
        wallStart_ = MainQueue::now();
        cpuStart_ = threadSeconds();
    }
    // The frame's wall time, in seconds.
    double stop() {
        wall_.push_back(MainQueue::now() - wallStart_);
        cpu_.push_back(threadSeconds() - cpuStart_);
        return wall_.back();
    }
    // median_ms, worst_ms, cpu_median_ms and cpu_worst_ms.
    void report(benchmark::State& state) const {
        if (wall_.empty()) return;
        state.counters["median_ms"] = median(wall_) * 1e3;
        state.counters["worst_ms"] = *std::max_element(wall_.begin(), wall_.end()) * 1e3;
        state.counters["cpu_median_ms"] = median(cpu_) * 1e3;
        state.counters["cpu_worst_ms"] = *std::max_element(cpu_.begin(), cpu_.end()) * 1e3;
    }

private:
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    static double median(std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    double wallStart_ = 0, cpuStart_ = 0;
    std::vector<double> wall_, cpu_;
};

}  // namespace mugzap::bench
