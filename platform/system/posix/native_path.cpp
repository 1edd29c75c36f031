#include "platform/runtime/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "platform/runtime/names.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

namespace platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> entryIgnoringCase(const std::string& directory, std::string_view name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (equalIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    }
    ::closedir(dir);
    return best;
}

std::string join(const std::string& directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    return directory.back() == '/' ? directory + std::string(name) : directory + "/" + std::string(name);
}

// How much of a runtime path is the current directory, the launcher's home,
// which it takes as it is: a '\' in it is part of a name there, and only what
// the launcher appends to it is split.
std::size_t homeLength(std::string_view runtimePath) {
    std::string home;
    try {
        home = rtcCurrentDir();
    } catch (const RuntimeError&) {
        return 0;
    }
    if (!runtimePath.starts_with(home)) return 0;
    if (runtimePath.size() > home.size() && !isSeparator(runtimePath[home.size()]) && home != "/") return 0;
    return home.size();
}

// Calls `visit` with each non-empty component of a runtime path, in order.
template <typename Visit>
void forEachComponent(std::string_view runtimePath, Visit&& visit) {
    std::size_t start = 0;
    while (start <= runtimePath.size()) {
        std::size_t end = start;
        while (end < runtimePath.size() && !isSeparator(runtimePath[end])) ++end;
        const std::string_view component = runtimePath.substr(start, end - start);
        start = end + 1;
        if (!component.empty()) visit(component);
    }
}

// Where a path starts: the home directory when it leads the path, else the
// root or nothing; `rest` is what is left to split.
std::string startOf(std::string_view runtimePath, std::string_view& rest) {
    if (const std::size_t home = homeLength(runtimePath); home > 0) {
        rest = runtimePath.substr(home);
        return std::string(runtimePath.substr(0, home));
    }
    rest = runtimePath;
    return (!runtimePath.empty() && isSeparator(runtimePath.front())) ? "/" : "";
}

}  // namespace

std::string spelledPath(std::string_view runtimePath) {
    std::string_view rest;
    std::string path = startOf(runtimePath, rest);
    forEachComponent(rest, [&](std::string_view component) { path = join(path, component); });
    return path;
}

std::string nativePath(std::string_view runtimePath) {
    // Paths almost always exist as spelled: then one look-up settles it, since
    // every leading part of a path that exists exists too.
    if (std::string spelled = spelledPath(runtimePath); !spelled.empty() && exists(spelled)) return spelled;

    std::string_view rest;
    std::string result = startOf(runtimePath, rest);
    bool resolving = true;  // once a component is missing, the rest cannot exist either
    forEachComponent(rest, [&](std::string_view component) {
        std::string exact = join(result, component);
        if (resolving && component != "." && component != ".." && !exists(exact)) {
            if (auto found = entryIgnoringCase(result, component)) {
                result = join(result, *found);
                return;
            }
            resolving = false;
        }
        result = std::move(exact);
    });
    return result;
}

}  // namespace platform
