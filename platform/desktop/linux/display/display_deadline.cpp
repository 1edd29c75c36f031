#include "platform/desktop/linux/display/display_deadline.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace platform {

namespace {

// Read by the alarm's handler: set before the alarm is armed, kept until it is
// disarmed.
const char* lateLine = nullptr;
std::size_t lateLineLength = 0;
struct sigaction beforeDeadline{};

extern "C" void noAnswer(int) {
    for (std::size_t written = 0; written < lateLineLength;) {
        const ssize_t done = ::write(STDERR_FILENO, lateLine + written, lateLineLength - written);
        if (done <= 0) break;
        written += static_cast<std::size_t>(done);
    }
    ::_exit(EXIT_FAILURE);
}

}  // namespace

DisplayDeadline::DisplayDeadline(std::string line) : line_(std::move(line)) {
    lateLine = line_.data();
    lateLineLength = line_.size();
    struct sigaction action{};
    action.sa_handler = noAnswer;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &beforeDeadline);
    ::alarm(kDisplayAnswerSeconds);
}

DisplayDeadline::~DisplayDeadline() {
    ::alarm(0);
    ::sigaction(SIGALRM, &beforeDeadline, nullptr);
    lateLine = nullptr;
    lateLineLength = 0;
}

}  // namespace platform
