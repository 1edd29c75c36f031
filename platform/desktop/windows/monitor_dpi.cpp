/*
 * Asks the system afresh on each call and keeps only the address of GetDpiForWindow, so a window
 * moved to another monitor gets that monitor's figures.
 */
#include "platform/desktop/windows/monitor_dpi.h"

namespace platform {

UINT dotsPerInch(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        // Zero means the window handle is not valid, as with the null owner reportBoxText may
        // pass; the screen's own figure serves then.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

PixelSize workAreaSize(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || ::GetMonitorInfoW(monitor, &info) == FALSE) return {};
    return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

}  // namespace platform
