#include "platform/runtime/native_path.h"

namespace platform {

// The launcher's paths are this system's own: letter case is ignored by the
// file system itself, and '/' is taken as a separator by every call made with
// them.
std::string nativePath(std::string_view runtimePath) { return std::string(runtimePath); }

std::string spelledPath(std::string_view runtimePath) { return std::string(runtimePath); }

}  // namespace platform
