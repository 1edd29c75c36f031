#pragma once
// Paths as the launcher's logic builds them ("C:\Games\Foo" & "\Savedata") turned
// into paths of this system. A path that begins with the current directory, the
// launcher's home, keeps that part as it is, whatever bytes it holds. In what
// follows it (or in the whole of any other path), both '\' and '/' separate
// components, empty components are skipped, and a component whose exact
// spelling does not exist is looked up ignoring letter case (the first match in
// byte order), as file names behave on the launcher's home platform.

#include <string>
#include <string_view>

namespace platform {

std::string nativePath(std::string_view runtimePath);

// The same path with this system's separators and nothing looked up: what
// nativePath gives whenever the path exists as spelled. Statements that try it
// first save nativePath's look-up on the way to their own.
std::string spelledPath(std::string_view runtimePath);

}  // namespace platform
