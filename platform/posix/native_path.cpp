/*
 * Turns runtime paths, which take either slash as separator and may differ in case from the names
 * on disk, into paths for the system's calls. spelledPath only rewrites the separators; nativePath
 * also searches directories for a name that differs in case, one component at a time from the
 * left.
 */
#include "platform/runtime/native_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>

#include "platform/runtime/names.h"

namespace platform {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool exists(const std::string& path) {
    struct stat st{};
    // lstat does not follow a final link, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> entryIgnoringCase(const std::string& directory, std::string_view name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        // Where several entries match, the smallest by bytes wins, so the result does not hang on
        // readdir's order: of "data" and "Data" it is "Data".
        if (equalIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
    }
    ::closedir(dir);
    return best;
}

std::string join(const std::string& directory, std::string_view name) {
    if (directory.empty()) return std::string(name);
    return directory.back() == '/' ? directory + std::string(name) : directory + "/" + std::string(name);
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
        // Repeated and trailing separators give empty components, which are dropped: a\b//c/ gives
        // a, b and c.
        if (!component.empty()) visit(component);
    }
}

std::string rootOf(std::string_view runtimePath) {
    return (!runtimePath.empty() && isSeparator(runtimePath.front())) ? "/" : "";
}

}  // namespace

std::string spelledPath(std::string_view runtimePath) {
    std::string path = rootOf(runtimePath);
    forEachComponent(runtimePath, [&](std::string_view component) { path = join(path, component); });
    return path;
}

std::string nativePath(std::string_view runtimePath) {
    // Paths almost always exist as spelled: then one look-up settles it, since
    // every leading part of a path that exists exists too.
    if (std::string spelled = spelledPath(runtimePath); !spelled.empty() && exists(spelled)) return spelled;

    // With only saves/game.txt on disk, Saves\Game.txt becomes saves/game.txt, while
    // Saves\New\A.txt becomes saves/New/A.txt: from the first component not found, the rest keeps
    // its spelling and no directory is searched.
    std::string result = rootOf(runtimePath);
    bool resolving = true;  // once a component is missing, the rest cannot exist either
    forEachComponent(runtimePath, [&](std::string_view component) {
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
