#include "platform/desktop/windows/report_box_text.h"

#include "platform/desktop/windows/monitor_dpi.h"
#include "platform/runtime/text_wrap.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

// The font the message box draws its text in, at `dpi`: the system's message
// font for that scale where the system tells (Windows 10 1607 and later),
// else the one for the system's scale.
HFONT messageFont(UINT dpi) {
    using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi = reinterpret_cast<ForDpiFunction>(reinterpret_cast<void (*)()>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    const BOOL read = forDpi != nullptr ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)
                                        : ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return read ? ::CreateFontIndirectW(&metrics.lfMessageFont) : nullptr;
}

}  // namespace

std::wstring reportBoxText(std::string_view text, HWND owner) {
    const HMONITOR monitor = owner != nullptr ? ::MonitorFromWindow(owner, MONITOR_DEFAULTTOPRIMARY)
                                              : ::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    // The box's icon, margins and frame take less than the quarter left.
    const int width = workAreaSize(monitor).width * 3 / 4;
    const HFONT font = width > 0 ? messageFont(dotsPerInch(owner)) : nullptr;
    if (font == nullptr) return toUtf16(text);
    const HDC screen = ::GetDC(nullptr);
    const HGDIOBJ before = ::SelectObject(screen, font);
    const std::string broken = breakLongWords(text, width, [screen](std::string_view piece) {
        const std::wstring wide = toUtf16(piece);
        SIZE size{};
        ::GetTextExtentPoint32W(screen, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    });
    ::SelectObject(screen, before);
    ::ReleaseDC(nullptr, screen);
    ::DeleteObject(font);
    return toUtf16(broken);
}

}  // namespace platform
