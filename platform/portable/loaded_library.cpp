#include "platform/portable/loaded_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace platform {

namespace {

void say(const std::string& line) {
    for (std::size_t written = 0; written < line.size();) {
        const ssize_t done = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (done <= 0) return;
        written += static_cast<std::size_t>(done);
    }
}

}  // namespace

void LoadedLibrary::load() {
    // Its own symbols stay its own: they never stand in for another library's.
    // Bound as called, as the libraries the system loads at start are: binding
    // all of it (and of what it brings) at once costs milliseconds.
    handle_ = ::dlopen(name_, RTLD_LAZY | RTLD_LOCAL);
    if (handle_ != nullptr || lacking_ == nullptr) return;
    const char* why = ::dlerror();
    say(std::string(LAUNCHER_PROGRAM_NAME) + ": " + name_ + " cannot be loaded (" + (why != nullptr ? why : "not found") +
        "): " + lacking_ + '\n');
}

bool LoadedLibrary::loaded() {
    std::call_once(once_, [this] { load(); });
    return handle_ != nullptr;
}

void* LoadedLibrary::symbol(const char* function) { return loaded() ? ::dlsym(handle_, function) : nullptr; }

}  // namespace platform
