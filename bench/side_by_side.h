#pragma once
// Times the runtime's way of doing something and the bare way side by side, in
// one benchmark: every iteration runs both, taking turns at going first, so
// that whatever the machine is doing meanwhile weighs on both alike.
//
// The benchmark's own time is the runtime's; the counters are the bare way's
// time per iteration (bare_us) and the ratio of the two over the repetition.

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <typename Prepare, typename Ours, typename Bare>
void timeSideBySide(benchmark::State& state, Prepare&& prepare, Ours&& ours, Bare&& bare) {
    using Clock = std::chrono::steady_clock;
    const auto timed = [&prepare](auto& run) {
        prepare();
        const auto start = Clock::now();
        run();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double oursTotal = 0, bareTotal = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursTime = 0, bareTime = 0;
        if (oursFirst) {
            oursTime = timed(ours);
            bareTime = timed(bare);
        } else {
            bareTime = timed(bare);
            oursTime = timed(ours);
        }
        oursFirst = !oursFirst;
        oursTotal += oursTime;
        bareTotal += bareTime;
        state.SetIterationTime(oursTime);
    }
    state.counters["bare_us"] = benchmark::Counter(bareTotal * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = bareTotal > 0 ? oursTotal / bareTotal : 0;
}

}  // namespace bench
