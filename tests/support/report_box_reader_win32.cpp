// A test helper for the Windows program: reads the system's message box that
// has a title, as another program sees it, and prints one fact a line, in UTF-8:
//   box L T R B            the box's window rectangle, on the screen
//   work L T R B           the work area of the monitor the box is on
//   text L T R B TEXT      the message's static control: its client area on
//                          the screen, and its whole text (line feeds as \n,
//                          backslashes as \\)
//   needs W H              the size that text takes when drawn as the control
//                          draws it (its font, style and width; the font is
//                          the system's message font at the box's scale where
//                          the control's own cannot be read from here, as
//                          under Wine, whose font handles are each process's)
// Usage: report_box_reader TITLE. Exit status 2 when no window has the title
// or it has no message text, 1 on a wrong command line.

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

// The id the system's message box gives the static control of its message.
constexpr int kMessageTextId = 0xFFFF;

std::string utf8(const std::wstring& text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0)
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size, nullptr,
                              nullptr);
    return out;
}

// One line of output whatever the text holds.
std::wstring escaped(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            out += L"\\\\";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c != L'\r') {
            out += c;
        }
    }
    return out;
}

void printRect(const char* what, const RECT& r) {
    std::printf("%s %ld %ld %ld %ld\n", what, r.left, r.top, r.right, r.bottom);
}

// What a static control of this style passes DrawText.
UINT drawFlags(LONG style) {
    UINT flags = DT_EXPANDTABS | DT_WORDBREAK;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: flags |= DT_CENTER; break;
        case SS_RIGHT: flags |= DT_RIGHT; break;
        case SS_LEFTNOWORDWRAP: flags &= ~static_cast<UINT>(DT_WORDBREAK); break;
        default: break;
    }
    if ((style & SS_NOPREFIX) != 0) flags |= DT_NOPREFIX;
    if ((style & SS_EDITCONTROL) != 0) flags |= DT_EDITCONTROL;
    return flags;
}

template <typename Function>
Function user32(const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), name)));
}

// The control's own font where its handle can be read from this process, else
// the message font at the box's scale, which the system's box draws in.
HFONT messageFont(HWND box, HWND message) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HGDIOBJ>(::SendMessageW(message, WM_GETFONT, 0, 0));
    if (handle != nullptr && ::GetObjectW(handle, sizeof font, &font) == sizeof font) return ::CreateFontIndirectW(&font);
    const auto dpiOf = user32<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    const auto forDpi = user32<BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT)>("SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    const BOOL read = dpiOf != nullptr && forDpi != nullptr
                          ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpiOf(box))
                          : ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return read ? ::CreateFontIndirectW(&metrics.lfMessageFont) : nullptr;
}

}  // namespace

int wmain() {
    // Places and sizes as the launcher, aware of each monitor's scale, has them.
    if (const auto aware = user32<BOOL(WINAPI*)(HANDLE)>("SetProcessDpiAwarenessContext"))
        aware(reinterpret_cast<HANDLE>(-4));  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count != 2) return 1;
    const HWND box = ::FindWindowW(nullptr, arguments[1]);
    if (box == nullptr) return 2;
    const HWND message = ::GetDlgItem(box, kMessageTextId);
    if (message == nullptr) return 2;

    RECT boxRect{};
    ::GetWindowRect(box, &boxRect);
    printRect("box", boxRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
    printRect("work", monitor.rcWork);

    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(message)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(message, text.data(), static_cast<int>(text.size()))));
    RECT client{};
    ::GetClientRect(message, &client);
    RECT onScreen = client;
    ::MapWindowPoints(message, nullptr, reinterpret_cast<POINT*>(&onScreen), 2);
    std::printf("text %ld %ld %ld %ld %s\n", onScreen.left, onScreen.top, onScreen.right, onScreen.bottom,
                utf8(escaped(text)).c_str());

    // Measured in the control's font at its width: wider or taller than the
    // control, and the control clips what it draws.
    const HDC dc = ::GetDC(message);
    const HFONT font = messageFont(box, message);
    const HGDIOBJ before = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    RECT needs{0, 0, client.right - client.left, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needs,
                drawFlags(::GetWindowLongW(message, GWL_STYLE)) | DT_CALCRECT);
    if (before != nullptr) ::SelectObject(dc, before);
    ::ReleaseDC(message, dc);
    if (font != nullptr) ::DeleteObject(font);
    std::printf("needs %ld %ld\n", needs.right - needs.left, needs.bottom - needs.top);
    std::fflush(stdout);
    return 0;
}
