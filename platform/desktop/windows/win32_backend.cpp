#include "platform/desktop/windows/win32_backend.h"

#include <windowsx.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_drawing.h"
#include "platform/runtime/picture_header.h"
#include "platform/runtime/screen_fit.h"
#include "platform/desktop/windows/built_in_picture.h"
#include "platform/desktop/windows/gdi_painting.h"
#include "platform/desktop/windows/monitor_dpi.h"
#include "platform/desktop/windows/report_box_text.h"
#include "platform/system/windows/system_library.h"
#include "platform/system/windows/utf16.h"
#include "platform/desktop/windows/wic_library.h"
#include "platform/desktop/windows/wic_pictures.h"
#include "platform/desktop/windows/win32_keys.h"
#include "platform/desktop/windows/win32_wake.h"

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"LauncherForm";
constexpr int kIconResource = 1;  // the program file's icon, see window/resources/launcher.rc

// Reads the pads while a report box's own loop runs.
constexpr UINT_PTR kPadTimer = 1;

void writeToStandardError(const std::string& text) {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;  // a windowed program usually has none
    DWORD written = 0;
    ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

Win32Backend::Win32Backend(std::string programName, std::span<const unsigned char> builtInPicture)
    : programName_(std::move(programName)), builtInPicture_(builtInPicture) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                        ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0));
    windowClass.hIconSm = static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON,
                                                          ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);
}

Win32Backend::~Win32Backend() {
    accessibility_.reset();
    if (window_ != nullptr) ::DestroyWindow(window_);
    wic::stop();
}

void Win32Backend::createWindow(const WindowLook& look) {
    backColour_ = look.backColour;
    lookSize_ = look.clientSize;
    clientSize_ = look.clientSize;
    RECT workArea{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const PixelPoint areaOrigin{workArea.left, workArea.top};
    const PixelSize areaSize{workArea.right - workArea.left, workArea.bottom - workArea.top};
    PixelPoint place = firstPlace(areaOrigin, areaSize, clientSize_);
    // No frame, so the window is its client area. The system menu and minimise
    // box are never drawn; they let the taskbar minimise and restore it.
    window_ = ::CreateWindowExW(WS_EX_APPWINDOW, kWindowClass, toUtf16(look.title).c_str(),
                                WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, place.x, place.y, clientSize_.width,
                                clientSize_.height, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
    if (window_ == nullptr) {
        writeToStandardError(programName_ + ": cannot create the window (system error " +
                             std::to_string(::GetLastError()) + ")\n");
        ::ExitProcess(1);
    }
    // The scale of the monitor it stands on, known once it stands there, as
    // far as the window fits the monitor's work area at it.
    scale_ = fittingScale(scaleForDpi(dotsPerInch(window_)), lookSize_,
                          workAreaSize(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY)));
    if (scale_ != 1.0f) {
        clientSize_ = scaled(lookSize_, scale_);
        place = firstPlace(areaOrigin, areaSize, clientSize_);
        ::SetWindowPos(window_, nullptr, place.x, place.y, clientSize_.width, clientSize_.height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Pads are read only while the window is in front: a game started from here
// is played with the same pad.
void Win32Backend::pollGamepads() {
    if (form_ == nullptr) return;
    if (!pads_.available()) {
        padPlugged_ = lookingForPads_ = false;
        return;
    }
    const ULONGLONG now = ::GetTickCount64();
    XInputPads::Reading reading = pads_.read(now);
    padPlugged_ = reading.plugged;
    lookingForPads_ = !reading.plugged;
    // The pads are read all the same, so that a button held when the window
    // comes to the front is no press.
    if (::GetForegroundWindow() != window_) reading = {};
    padFocus_.hold(*form_, reading.input, now);
    padFocus_.repeatIfDue(*form_, now);
    // Last: its handler may show a report, while which this runs again.
    if (reading.southPressed) padFocus_.southPressed(*form_);
}

void Win32Backend::key(WPARAM virtualKey, LPARAM flags) {
    if (form_ == nullptr) return;
    // Only a press the window saw while it had the focus acts: a key held as it
    // came (the Enter that started the launcher, or that closed a report) does not.
    if (!presses_.pressed(static_cast<SeenPresses::Key>(virtualKey))) return;
    if (const std::optional<FocusKey> focusKey = focusKeyOf(virtualKey))
        pressKey(*form_, *focusKey, heldModifiers(), isRepeat(flags));
}

void Win32Backend::showWindow(Form& form) {
    form_ = &form;
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
}

void Win32Backend::hideWindow() { ::ShowWindow(window_, SW_HIDE); }

PixelPoint Win32Backend::windowPosition() {
    // A minimised window stands far off screen; its place is the one it returns
    // to, which the system keeps relative to the work area.
    if (::IsIconic(window_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        ::GetWindowPlacement(window_, &placement);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor);
        return {placement.rcNormalPosition.left + monitor.rcWork.left - monitor.rcMonitor.left,
                placement.rcNormalPosition.top + monitor.rcWork.top - monitor.rcMonitor.top};
    }
    RECT rect{};
    ::GetWindowRect(window_, &rect);
    return {rect.left, rect.top};
}

void Win32Backend::moveWindow(PixelPoint topLeft) {
    ::SetWindowPos(window_, nullptr, topLeft.x, topLeft.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Backend::minimiseWindow() { ::ShowWindow(window_, SW_MINIMIZE); }

void Win32Backend::restoreWindow() { ::ShowWindow(window_, SW_RESTORE); }

bool Win32Backend::isMinimised() { return ::IsIconic(window_) != FALSE; }

void Win32Backend::invalidate() { ::InvalidateRect(window_, nullptr, FALSE); }

void Win32Backend::repaintNow() {
    if (::IsWindowVisible(window_)) ::RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

PixelSize Win32Backend::measureText(const Font& font, std::string_view text) {
    return text_.measure(font, text, scale_);
}

// The built-in picture is ours: its part the window shows was decoded as the
// program was built, and the imaging component is loaded only for another.
PicturePtr Win32Backend::decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) {
    if (bytes.data() == builtInPicture_.data() && bytes.size() == builtInPicture_.size()) {
        if (PicturePtr part = builtInPictureShownPart(header.size, lookSize_)) return part;
    }
    return decodeWicPicture(bytes, header);
}

std::optional<WakeMilliseconds> Win32Backend::untilWakes(std::optional<std::chrono::milliseconds> watchFor) {
    const std::optional<WakeMilliseconds> forForm =
        untilFormWakes({watchFor, padFocus_.untilRepeat(::GetTickCount64()), padPlugged_});
    return untilWin32Wakes({forForm, lookingForPads_});
}

void Win32Backend::runEventLoop(Form& form) {
    form_ = &form;
    padPlugged_ = true;
    MSG message{};
    bool quit = false;
    while (!quit) {
        const std::optional<std::chrono::milliseconds> watchFor = form.watchStarts();
        if (form.ended() || closeRequested_) break;
        // Wakes for a message, a watched program's end, or the next deadline.
        std::vector<HANDLE> handles;
        for (const std::uintptr_t handle : form.startWaitHandles()) {
            if (handles.size() < MAXIMUM_WAIT_OBJECTS - 1) handles.push_back(reinterpret_cast<HANDLE>(handle));
        }
        const std::optional<WakeMilliseconds> wait = untilWakes(watchFor);
        const DWORD timeout = wait ? static_cast<DWORD>(std::min<WakeMilliseconds>(*wait, INFINITE - 1)) : INFINITE;
        ::MsgWaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), timeout, QS_ALLINPUT,
                                      MWMO_INPUTAVAILABLE);
        while (!form.ended() && !closeRequested_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quit = true;
                break;
            }
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // The pads are read as the loop wakes, after every message waiting:
        // the first time, once the first frame is up.
        if (!quit && !form.ended() && !closeRequested_) pollGamepads();
    }
    // Gone from the screen at once; the window itself goes with the backend,
    // which outlives the form.
    ::ShowWindow(window_, SW_HIDE);
    form_ = nullptr;
}

void Win32Backend::showReport(std::string_view title, std::string_view text) {
    writeToStandardError(std::string(title) + ": " + std::string(text) + "\n");
    const HWND owner = ::IsWindowVisible(window_) ? window_ : nullptr;
    // A window just restored is drawn before the box stands over it.
    if (owner != nullptr) ::UpdateWindow(window_);
    // The box's common controls load msimg32 late, by bare name, through a
    // loader that may still look in the program's folder (Wine's does): with
    // the system's copy loaded first, that name finds it and nothing else.
    loadSystemLibrary(L"msimg32.dll");
    // The box's own loop runs meanwhile, and a timer reads the pads there, so
    // that a button pressed under the box is no press once it has gone.
    const std::optional<WakeMilliseconds> padReading = untilWakes(std::nullopt);
    if (form_ != nullptr && padReading) ::SetTimer(window_, kPadTimer, static_cast<UINT>(*padReading), nullptr);
    ::MessageBoxW(owner, reportBoxText(text, owner).c_str(), toUtf16(title).c_str(), MB_OK | MB_ICONERROR);
    ::KillTimer(window_, kPadTimer);
}

void Win32Backend::accessibleChange(AccessibleChange change, const Label* label) {
    if (accessibility_) accessibility_->change(change, label);
}

LRESULT CALLBACK Win32Backend::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* backend = static_cast<Win32Backend*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        backend->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(backend));
    }
    auto* backend = reinterpret_cast<Win32Backend*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (backend == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    return backend->handle(message, wParam, lParam);
}

LRESULT Win32Backend::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: paint(); return 0;
        case WM_ERASEBKGND: return 1;  // every paint covers the whole window
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: pointer(message, wParam, lParam); return 0;
        case WM_DPICHANGED: {
            // Moved to a monitor of another scale: the window takes it, where the
            // system suggests.
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            scale_ = fittingScale(scaleForDpi(LOWORD(wParam)), lookSize_,
                                  workAreaSize(::MonitorFromRect(&suggested, MONITOR_DEFAULTTONEAREST)));
            clientSize_ = scaled(lookSize_, scale_);
            ::SetWindowPos(window_, nullptr, suggested.left, suggested.top, clientSize_.width, clientSize_.height,
                           SWP_NOZORDER | SWP_NOACTIVATE);
            ::InvalidateRect(window_, nullptr, FALSE);
            accessibleChange(AccessibleChange::ItemsChanged, nullptr);
            return 0;
        }
        case WM_GETOBJECT:
            if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
                if (!accessibility_) accessibility_ = std::make_unique<LabelAccessibility>(window_, form_);
                if (const LRESULT answer = accessibility_->answer(wParam, lParam); answer != 0) return answer;
            }
            return ::DefWindowProcW(window_, message, wParam, lParam);
        case WM_SETFOCUS:
            presses_.focusGained(keysHeldNow());
            if (accessibility_) accessibility_->windowFocused();
            return ::DefWindowProcW(window_, message, wParam, lParam);
        case WM_KILLFOCUS:
            presses_.focusLost();
            return ::DefWindowProcW(window_, message, wParam, lParam);
        case WM_KEYUP:
            presses_.released(static_cast<SeenPresses::Key>(wParam));
            return ::DefWindowProcW(window_, message, wParam, lParam);
        case LabelAccessibility::kDefaultActionMessage:
        case LabelAccessibility::kPendingEventsMessage:
            if (accessibility_) accessibility_->posted(message, wParam);
            return 0;
        case WM_KEYDOWN: key(wParam, lParam); return 0;
        case WM_TIMER:
            if (wParam != kPadTimer) return ::DefWindowProcW(window_, message, wParam, lParam);
            pollGamepads();
            return 0;
        case WM_ENDSESSION:
            if (wParam == FALSE) return 0;  // the session goes on
            [[fallthrough]];
        case WM_CLOSE:
            // Ends the program as EXIT does. Under a report the box's own loop,
            // which brought this here, runs until the box is dismissed: then it
            // ends at once. Before the form is shown, the only loop that runs
            // is that of a report from Load.
            if (form_ == nullptr || form_->reporting()) ::ExitProcess(0);
            // The request may come from another program while the loop waits,
            // so the loop is woken to see it.
            closeRequested_ = true;
            ::PostMessageW(window_, WM_NULL, 0, 0);
            return 0;
        default: return ::DefWindowProcW(window_, message, wParam, lParam);
    }
}

void Win32Backend::pointer(UINT message, WPARAM wParam, LPARAM lParam) {
    if (form_ == nullptr) return;
    Integer button = vbLeftButton;
    if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK || message == WM_RBUTTONUP) button = vbRightButton;
    if (message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK || message == WM_MBUTTONUP) button = vbMiddleButton;
    const Integer shift = shiftMask({(wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, ::GetKeyState(VK_MENU) < 0});
    const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    const PointerEvent event{button, shift, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                             doubleClick ? 2 : 1};
    if (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP) {
        // Let go before the handler runs: a report it shows needs the pointer.
        if ((wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0) ::ReleaseCapture();
        form_->pointerReleased(event);
    } else {
        // The release comes here wherever it happens.
        ::SetCapture(window_);
        form_->pointerPressed(event);
    }
}

// The first frame is drawn straight into the window: nothing stood there to
// flicker, and it comes up without a buffer made, copied and freed. Later
// frames replace a frame shown, so they reach the screen whole.
void Win32Backend::paint() {
    PAINTSTRUCT paintStruct{};
    const HDC screen = ::BeginPaint(window_, &paintStruct);
    if (!firstFrameDrawn_) {
        drawFrame(screen);
        firstFrameDrawn_ = true;
    } else {
        const PaintBuffer buffer(screen, clientSize_);
        drawFrame(buffer.dc());
        ::BitBlt(screen, 0, 0, clientSize_.width, clientSize_.height, buffer.dc(), 0, 0, SRCCOPY);
    }
    ::EndPaint(window_, &paintStruct);
}

void Win32Backend::drawFrame(HDC target) {
    // Every picture the form holds came from decodePicture.
    const PicturePtr& picture = form_ != nullptr ? form_->Picture() : PicturePtr();
    const Win32Picture* under = picture ? &static_cast<const Win32Picture&>(*shown(picture)) : nullptr;
    // The back colour shows only where an opaque picture leaves room.
    if (under == nullptr || !under->opaque() || under->decodedSize().width < clientSize_.width ||
        under->decodedSize().height < clientSize_.height) {
        const HBRUSH back = ::CreateSolidBrush(backColour_);  // &H00BBGGRR is a COLORREF already
        const RECT all{0, 0, clientSize_.width, clientSize_.height};
        ::FillRect(target, &all, back);
        ::DeleteObject(back);
    }
    if (form_ == nullptr) return;
    if (under != nullptr) drawPicture(target, *under, clientSize_);
    forEachLabelToDraw(*form_, clientSize_, scale_, [&](const LabelToDraw& drawn) { text_.draw(target, drawn); });
    if (const Label* focused = form_->drawnFocus()) drawFocusRectangle(target, boxOf(*focused, scale_), clientSize_);
}

// On a scaled desktop the picture is enlarged, once per picture and scale; it
// is drawn unscaled should the system fail to.
const PicturePtr& Win32Backend::shown(const PicturePtr& picture) {
    if (scale_ == 1.0f) return picture;
    if (enlargedFrom_ != picture || enlargedScale_ != scale_) {
        enlargedFrom_ = picture;
        enlargedScale_ = scale_;
        const auto& from = static_cast<const Win32Picture&>(*picture);
        // The imaging component enlarges a bitmap: a packed picture is given one first.
        const PicturePtr unpacked = from.packed() != nullptr ? unpackedPicture(from) : nullptr;
        enlarged_ = from.packed() == nullptr ? enlargedPicture(from, lookSize_, scale_)
                    : unpacked           ? enlargedPicture(static_cast<const Win32Picture&>(*unpacked), lookSize_, scale_)
                                         : nullptr;
    }
    return enlarged_ ? enlarged_ : picture;
}

}  // namespace platform
