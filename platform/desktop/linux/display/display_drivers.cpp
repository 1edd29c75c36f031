#include "platform/desktop/linux/display/display_drivers.h"

#include <strings.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <SDL_hints.h>

namespace platform {

namespace {

constexpr std::array<std::string_view, 3> kDisplayDrivers{"x11", "wayland", "KMSDRM"};

bool isDisplayDriver(std::string_view name) {
    for (const std::string_view driver : kDisplayDrivers) {
        if (name.size() == driver.size() && ::strncasecmp(name.data(), driver.data(), name.size()) == 0) return true;
    }
    return false;
}

// Wayland looks for its display in the runtime directory unless it is named by
// a full path or handed over as a socket; without any of them, trying it only
// adds the library's own complaint to the launcher's.
bool waylandDisplayFindable(const DisplayEnvironment& environment) {
    const char* named = environment.waylandDisplay;
    return environment.waylandSocket != nullptr || environment.runtimeDirectory != nullptr ||
           (named != nullptr && named[0] == '/');
}

// A variable's value as one printable line, whatever bytes it holds.
std::string shown(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr) return std::string(variable) + " not set";
    std::string text = std::string(variable) + "=\"";
    for (const char* c = value; *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        text += byte < 0x20 || byte == 0x7f || byte == '"' ? '?' : *c;
    }
    return text + '"';
}

}  // namespace

DisplayEnvironment displayEnvironment() {
    return {std::getenv("SDL_VIDEODRIVER"), std::getenv("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET"),
            std::getenv("XDG_RUNTIME_DIR")};
}

std::string displayDriversFor(const DisplayEnvironment& environment) {
    std::string chosen;
    if (const char* asked = environment.videoDriver) {
        std::string_view rest = asked;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view name = rest.substr(0, comma);
            if (isDisplayDriver(name)) {
                if (!chosen.empty()) chosen += ',';
                chosen.append(name);
            }
            rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        }
    }
    if (!chosen.empty()) return chosen;
    return waylandDisplayFindable(environment) ? "x11,wayland" : "x11";
}

void chooseDisplayDrivers() {
    // SDL answers with the environment's value unless the hint was set over it.
    const char* environment = std::getenv("SDL_VIDEODRIVER");
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (hint != nullptr && (environment == nullptr || std::strcmp(hint, environment) != 0)) return;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, displayDriversFor(displayEnvironment()).c_str(), SDL_HINT_OVERRIDE);
}

std::string displaysNamed() { return shown("DISPLAY") + ", " + shown("WAYLAND_DISPLAY"); }

}  // namespace platform
