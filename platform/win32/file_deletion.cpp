/*
 * Deletes a single file, looking at its attributes first so that a folder counts as not found and
 * a read-only file is refused before any deletion is tried.
 */
#include <windows.h>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/win32/utf16.h"

namespace platform {

void rtcKillFiles(const std::string& path) {
    const std::wstring file = toUtf16(nativePath(path));
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw errors::fileNotFound(path);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw errors::pathFileAccessError(path + " is read-only");
    if (!::DeleteFileW(file.c_str())) {
        const DWORD error = ::GetLastError();
        // The file was there a moment ago, but another program may have removed it since the
        // attributes were read.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) throw errors::fileNotFound(path);
        // Access denied, or the file is open in a program that forbids it.
        throw errors::pathFileAccessError(path);
    }
}

}  // namespace platform
