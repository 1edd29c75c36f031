#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

// The path as the command line's one argument, quoted as the C runtimes parse
// it: backslashes before a quote (or the closing quote) doubled, quotes
// escaped. Whatever the name holds, the program sees no argument of its own.
std::wstring quotedArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L'"';
}

// The system's reason in its own words, the file's name put in where the
// message leaves room for it ("%1 is not a valid Win32 application.").
std::string systemMessage(DWORD error, const std::wstring& program) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text != nullptr ? text : L"", length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    if (message.empty()) return "system error " + std::to_string(error);
    const std::wstring name = program.substr(program.find_last_of(L"\\/") + 1);
    for (std::size_t at = message.find(L"%1"); at != std::wstring::npos; at = message.find(L"%1", at + name.size()))
        message.replace(at, 2, name);
    return fromUtf16(message);
}

RuntimeError startFailure(DWORD error, const std::string& path, const std::wstring& program) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return errors::fileNotFound(path);
        case ERROR_ACCESS_DENIED: return errors::permissionDenied(path + " may not be run");
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return errors::outOfMemory(path);
        default: {
            const std::string why = systemMessage(error, program);
            return errors::invalidProcedureCall(path + " is not a program that can be run (" + why + ")");
        }
    }
}

// The window styles, by number, as the system's own show commands.
constexpr WORD kShowCommands[] = {SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED,
                                  SW_SHOWNOACTIVATE, SW_SHOW, SW_SHOWMINNOACTIVE};

// "exit code 1"; a status of the system's own in hex, with what it means when
// it is one that a program meets at start.
std::string howItEnded(DWORD code) {
    if (code < 0xC0000000u) return "exit code " + std::to_string(code);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(code));
    std::string text = std::string("exit code ") + hex;
    switch (code) {
        case 0xC0000135u: return text + " (a DLL it needs was not found)";
        case 0xC0000139u: return text + " (a DLL it needs lacks an entry point)";
        case 0xC0000142u: return text + " (a DLL it needs failed to start)";
        case 0xC000007Bu: return text + " (it or a DLL it needs is built for another architecture)";
        case 0xC0000005u: return text + " (it crashed: access violation)";
        default: return text;
    }
}

// When the process ended, on the steady clock: the system keeps its exit time
// on the wall clock, which is taken back from now. Now, when it tells none.
std::chrono::steady_clock::time_point endTime(HANDLE process) {
    const auto now = std::chrono::steady_clock::now();
    FILETIME created{}, exited{}, kernel{}, user{}, wallNow{};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user)) return now;
    ::GetSystemTimeAsFileTime(&wallNow);
    const auto ticks = [](const FILETIME& t) {
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    const std::int64_t ago = ticks(wallNow) - ticks(exited);  // in 100 ns
    if (ticks(exited) == 0 || ago < 0) return now;
    return now - std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::nanoseconds(ago) * 100);
}

}  // namespace

// The process handle is all that is kept, and only until then.
void StartedProgram::release() {
    if (handle_ != 0) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = 0;
}

std::uintptr_t StartedProgram::waitHandle() const { return handle_; }

bool StartedProgram::ended() {
    if (ended_ || handle_ == 0) return ended_;
    const HANDLE process = reinterpret_cast<HANDLE>(handle_);
    DWORD code = 0;
    if (::WaitForSingleObject(process, 0) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process, &code)) return false;
    ended_ = true;
    endedAt_ = endTime(process);
    release();
    if (code != 0) failure_ = errors::invalidProcedureCall(file_ + " ended at once with " + howItEnded(code));
    return true;
}

StartedProgram rtcShell(const std::string& path, Integer windowStyle) {
    if (windowStyle < vbHide || windowStyle > 6) throw errors::invalidProcedureCall("window style " + std::to_string(windowStyle));
    const std::wstring program = toUtf16(nativePath(path));
    const DWORD attributes = ::GetFileAttributesW(program.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) throw startFailure(::GetLastError(), path, program);
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw errors::invalidProcedureCall(path + " is not a program that can be run");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = kShowCommands[windowStyle];
    PROCESS_INFORMATION started{};
    // The exact file is named apart from the command line, so the system never
    // searches for it; nothing of the launcher's is inherited, and the program
    // runs in the launcher's current directory.
    std::wstring commandLine = quotedArgument(program);
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started))
        throw startFailure(::GetLastError(), path, program);
    ::CloseHandle(started.hThread);
    return {static_cast<double>(started.dwProcessId), reinterpret_cast<std::uintptr_t>(started.hProcess), path};
}

}  // namespace platform
