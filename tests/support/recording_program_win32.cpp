// A stand-in for a game's Windows program: records that it ran and how it was
// started (argv[0], its module's path, working directory, argument count, the
// raw command line, the show command it was given) in a file under
// %LAUNCHER_TEST_RECORDS% named by its process id, then stays alive for
// %LAUNCHER_TEST_LINGER% seconds if that is set, holding the file "<id>.alive"
// there open meanwhile (under Wine, the open file shows which Linux process it
// is, for the tests to see it run). A side file beside the program,
// "<its file>.behaviour", can make it end otherwise: lines "delay_ms=N" (wait
// that long first), then "status=N" (end with that exit code). A windowed
// program, as games are, so that no console comes up. The record is UTF-8, written in binary:
// lines end in LF alone.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length, nullptr, nullptr);
    return out;
}

std::wstring environment(const wchar_t* name) {
    const DWORD length = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0) return {};
    std::wstring value(length, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), length));
    return value;
}

std::wstring modulePath() {
    std::wstring path(32768, L'\0');
    path.resize(::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return path;
}

std::wstring currentDirectory() {
    std::wstring path(32768, L'\0');
    path.resize(::GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
    return path;
}

// How the side file says to end: delay and exit code, both 0 without one.
std::pair<DWORD, DWORD> behaviour() {
    DWORD delayMs = 0, status = 0;
    if (std::FILE* in = ::_wfopen((modulePath() + L".behaviour").c_str(), L"rb")) {
        char line[256];
        while (std::fgets(line, sizeof line, in) != nullptr) {
            const std::string text = line;
            const auto eq = text.find('=');
            if (eq == std::string::npos) continue;
            const auto value = static_cast<DWORD>(std::strtoul(text.c_str() + eq + 1, nullptr, 0));
            if (text.compare(0, eq, "delay_ms") == 0) delayMs = value;
            if (text.compare(0, eq, "status") == 0) status = value;
        }
        std::fclose(in);
    }
    return {delayMs, status};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring records = environment(L"LAUNCHER_TEST_RECORDS");
    if (records.empty()) return 2;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    const std::string text = "program=" + utf8(argv[0]) + "\nmodule=" + utf8(modulePath()) + "\ncwd=" +
                             utf8(currentDirectory()) + "\nargc=" + std::to_string(argc) +
                             "\ncmdline=" + utf8(::GetCommandLineW()) + "\nshow=" +
                             ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? std::to_string(startup.wShowWindow) : "-") +
                             "\n";
    const std::wstring file = records + L"\\" + std::to_wstring(::GetCurrentProcessId());
    const std::wstring linger = environment(L"LAUNCHER_TEST_LINGER");
    // Open before the record appears, so that whoever finds the record finds it.
    HANDLE alive = INVALID_HANDLE_VALUE;
    if (!linger.empty()) {
        alive = ::CreateFileW((file + L".alive").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(alive, "1", 1, &written, nullptr);  // under Wine, the file is this process's own from here on
    }
    const std::wstring temporary = file + L".tmp";
    if (std::FILE* out = ::_wfopen(temporary.c_str(), L"wb")) {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    ::MoveFileExW(temporary.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING);
    const auto [delayMs, status] = behaviour();
    if (delayMs > 0) ::Sleep(delayMs);
    if (status != 0) {
        if (alive != INVALID_HANDLE_VALUE) ::CloseHandle(alive);
        return static_cast<int>(status);
    }
    if (!linger.empty()) ::Sleep(static_cast<DWORD>(std::wcstoul(linger.c_str(), nullptr, 10)) * 1000);
    if (alive != INVALID_HANDLE_VALUE) ::CloseHandle(alive);
    return 0;
}
