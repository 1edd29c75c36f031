#pragma once
// A display server that takes the connection and never answers would hold the
// start-up for ever: while a DisplayDeadline lasts, no answer within a few
// seconds ends the launcher with a failure status, saying so on standard error.

#include <string>

namespace platform {

inline constexpr unsigned kDisplayAnswerSeconds = 5;

class DisplayDeadline {
public:
    // `line`: what standard error is told then, a whole line.
    explicit DisplayDeadline(std::string line);
    ~DisplayDeadline();
    DisplayDeadline(const DisplayDeadline&) = delete;
    DisplayDeadline& operator=(const DisplayDeadline&) = delete;

private:
    std::string line_;
};

}  // namespace platform
