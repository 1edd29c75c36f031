// A test helper for the Windows program: sends one top-level window, found by
// its title, what another program or the system sends to end it, and only to
// that window (the tools Wine has send to every window of a process):
//   window_closer TITLE close         WM_CLOSE, posted
//   window_closer TITLE end-session   WM_QUERYENDSESSION, then WM_ENDSESSION
// Exit status 2 when no window has the title, 1 on a wrong command line.

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count != 3) return 1;
    const HWND window = ::FindWindowW(nullptr, arguments[1]);
    if (window == nullptr) return 2;
    if (std::wcscmp(arguments[2], L"close") == 0) return ::PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    if (std::wcscmp(arguments[2], L"end-session") != 0) return 1;
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    // The window may end its program while this is being sent.
    ::SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_ABORTIFHUNG, 5000, &answer);
    return 0;
}
