#include "platform/runtime/start_watch.h"

#include <algorithm>
#include <string>
#include <utility>

namespace platform {

const StartWatch::Clock& StartWatch::steadyClock() {
    struct Steady final : Clock {
        TimePoint now() const override { return std::chrono::steady_clock::now(); }
    };
    static const Steady steady;
    return steady;
}

void StartWatch::watch(std::unique_ptr<WatchedProgram> program) {
    starts_.push_back({std::move(program), clock_.now() + grace_, handlerRuns_});
}

bool StartWatch::endAsked() {
    for (Start& start : starts_) start.endFollows = start.endFollows || start.handler == handlerRuns_;
    endWaiting_ = !starts_.empty();
    return !endWaiting_;
}

StartWatch::Settled StartWatch::settle() {
    const TimePoint now = clock_.now();
    Settled settled;
    std::vector<RuntimeError> failures;
    for (std::size_t i = 0; i < starts_.size();) {
        Start& start = starts_[i];
        const bool ended = start.program->ended();
        if (!ended && now < start.deadline) {
            ++i;
            continue;
        }
        if (ended && start.program->failure() && start.program->endedAt() <= start.deadline) {
            failures.push_back(*start.program->failure());
            if (start.endFollows && endWaiting_) {
                endWaiting_ = false;
                settled.showWindow = true;
            }
        }
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!failures.empty()) {
        settled.report = gathered(failures);
        settled.restoreWindow = !endWaiting_;
    }
    if (starts_.empty() && endWaiting_) {
        endWaiting_ = false;
        settled.endNow = true;
    }
    return settled;
}

std::optional<std::chrono::milliseconds> StartWatch::untilNextLook(TimePoint now) const {
    if (starts_.empty()) return std::nullopt;
    auto next = starts_.front().deadline;
    for (const Start& start : starts_) next = std::min(next, start.deadline);
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(next - now), std::chrono::milliseconds(1));
}

std::vector<std::uintptr_t> StartWatch::waitHandles() const {
    std::vector<std::uintptr_t> handles;
    for (const Start& start : starts_) {
        if (const std::uintptr_t handle = start.program->waitHandle(); handle != 0) handles.push_back(handle);
    }
    return handles;
}

}  // namespace platform
