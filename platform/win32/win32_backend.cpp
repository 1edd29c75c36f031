#include "platform/win32/win32_backend.h"

#include <wincodec.h>
#include <windowsx.h>
#include <xinput.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/runtime/focus_rectangle.h"
#include "platform/runtime/form.h"
#include "platform/runtime/picture_header.h"
#include "platform/runtime/screen_fit.h"
#include "platform/win32/utf16.h"

namespace platform {

namespace {

constexpr wchar_t kWindowClass[] = L"LauncherForm";
constexpr int kIconResource = 1;  // the program file's icon, see window/resources/launcher.rc

constexpr UINT_PTR kPadTimer = 1;
constexpr UINT kPadPollWhilePlugged = 16;   // milliseconds
constexpr UINT kPadPollWhileNone = 1000;

// A label's box in window pixels, at the desktop's scale.
RECT boxOf(const Label& label, float scale) {
    const int left = toPixels(label.Left(), scale), top = toPixels(label.Top(), scale);
    return {left, top, left + toPixels(label.Width(), scale), top + toPixels(label.Height(), scale)};
}

// The focus, every dot inverted so that it shows on any picture.
void drawFocusRectangle(HDC target, const RECT& box, PixelSize clientSize) {
    forEachFocusDot({box.left, box.top}, {box.right - box.left, box.bottom - box.top}, clientSize,
                    [&](int x, int y) { ::SetPixel(target, x, y, ::GetPixel(target, x, y) ^ 0x00FFFFFF); });
}

std::optional<FocusMove> moveForKey(WPARAM virtualKey, bool shift) {
    switch (virtualKey) {
        case VK_TAB: return shift ? FocusMove::Previous : FocusMove::Next;
        case VK_UP: return FocusMove::Up;
        case VK_DOWN: return FocusMove::Down;
        case VK_LEFT: return FocusMove::Left;
        case VK_RIGHT: return FocusMove::Right;
        case VK_HOME: return FocusMove::First;
        case VK_END: return FocusMove::Last;
        default: return std::nullopt;
    }
}

// A decoded picture: premultiplied BGRA, top row first, ready for AlphaBlend.
class Win32Picture : public Picture {
public:
    Win32Picture(HBITMAP bitmap, PixelSize size) : bitmap_(bitmap), size_(size) {}
    ~Win32Picture() override { ::DeleteObject(bitmap_); }
    Win32Picture(const Win32Picture&) = delete;
    Win32Picture& operator=(const Win32Picture&) = delete;
    PixelSize size() const override { return size_; }
    HBITMAP bitmap() const { return bitmap_; }

private:
    HBITMAP bitmap_;
    PixelSize size_;
};

struct ComRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename T>
using ComPtr = std::unique_ptr<T, ComRelease>;

// A COM call's result pointer, owned; null when the call failed.
template <typename T, typename Call>
ComPtr<T> obtain(Call&& call) {
    T* object = nullptr;
    if (FAILED(call(&object))) return nullptr;
    return ComPtr<T>(object);
}

const GUID& containerFormat(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp: return GUID_ContainerFormatBmp;
        case PictureFormat::Gif: return GUID_ContainerFormatGif;
        case PictureFormat::Ico: return GUID_ContainerFormatIco;
        case PictureFormat::Jpeg: return GUID_ContainerFormatJpeg;
        case PictureFormat::Png: break;
    }
    return GUID_ContainerFormatPng;
}

ComPtr<IWICImagingFactory> imagingFactory() {
    return obtain<IWICImagingFactory>([](IWICImagingFactory** out) {
        return ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(out));
    });
}

// A picture of the pixels of a source in premultiplied BGRA; null when they
// cannot be had.
PicturePtr pictureOf(IWICBitmapSource& source, UINT width, UINT height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    const UINT stride = width * 4;
    if (FAILED(source.CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pixels)))) {
        ::DeleteObject(bitmap);
        return nullptr;
    }
    return std::make_shared<Win32Picture>(bitmap, PixelSize{static_cast<int>(width), static_cast<int>(height)});
}

// The part of a picture that a window of `shown` 96-dpi pixels shows,
// enlarged smoothly by `scale`; null when the system cannot.
PicturePtr enlarged(const Win32Picture& picture, PixelSize shown, float scale) {
    DIBSECTION dib{};
    if (::GetObjectW(picture.bitmap(), sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) return nullptr;
    const UINT width = static_cast<UINT>(std::min(picture.size().width, shown.width));
    const UINT height = static_cast<UINT>(std::min(picture.size().height, shown.height));
    const UINT stride = static_cast<UINT>(dib.dsBm.bmWidthBytes);
    const auto factory = imagingFactory();
    if (!factory) return nullptr;
    // The rows shown, each with the rest of its picture row: whole rows, as
    // some versions of the component want them.
    const auto source = obtain<IWICBitmap>([&](IWICBitmap** out) {
        return factory->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppPBGRA, stride, stride * height,
                                               static_cast<BYTE*>(dib.dsBm.bmBits), out);
    });
    const auto scaler = obtain<IWICBitmapScaler>([&](IWICBitmapScaler** out) { return factory->CreateBitmapScaler(out); });
    const PixelSize size = scaled({static_cast<int>(width), static_cast<int>(height)}, scale);
    if (!source || !scaler ||
        FAILED(scaler->Initialize(source.get(), static_cast<UINT>(size.width), static_cast<UINT>(size.height),
                                  WICBitmapInterpolationModeLinear)))
        return nullptr;
    return pictureOf(*scaler, static_cast<UINT>(size.width), static_cast<UINT>(size.height));
}

// The window's dots per inch: its monitor's where the system tells
// (Windows 10 1607 and later), else the system's.
UINT dotsPerInch(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) return dpi;
    }
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The buffer every paint draws into before it reaches the screen at once.
class Buffer {
public:
    Buffer(HDC screen, PixelSize size)
        : dc_(::CreateCompatibleDC(screen)), bitmap_(::CreateCompatibleBitmap(screen, size.width, size.height)) {
        previous_ = ::SelectObject(dc_, bitmap_);
    }
    ~Buffer() {
        ::SelectObject(dc_, previous_);
        ::DeleteObject(bitmap_);
        ::DeleteDC(dc_);
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

void drawPicture(HDC target, const Win32Picture& picture, PixelSize clientSize) {
    const HDC source = ::CreateCompatibleDC(target);
    const HGDIOBJ previous = ::SelectObject(source, picture.bitmap());
    const int width = std::min(picture.size().width, clientSize.width);
    const int height = std::min(picture.size().height, clientSize.height);
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(target, 0, 0, width, height, source, 0, 0, width, height, blend);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
}

// The part of a monitor the taskbar and other docked bars leave.
PixelSize workAreaSize(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || ::GetMonitorInfoW(monitor, &info) == FALSE) return {};
    return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
}

void writeToStandardError(const std::string& text) {
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE) return;  // a windowed program usually has none
    DWORD written = 0;
    ::WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

Win32Backend::Win32Backend(std::string programName) : programName_(std::move(programName)) {
    comStarted_ = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    measuringDc_ = ::CreateCompatibleDC(nullptr);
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
    if (window_ != nullptr) ::DestroyWindow(window_);
    if (xinput_ != nullptr) ::FreeLibrary(xinput_);
    for (const auto& [key, font] : fonts_) ::DeleteObject(font);
    ::DeleteDC(measuringDc_);
    if (comStarted_) ::CoUninitialize();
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

// The DLL differs between Windows versions, and some systems have none: the
// program runs without it, and without gamepads.
void Win32Backend::loadXInput() {
    for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
        xinput_ = ::LoadLibraryW(name);
        if (xinput_ != nullptr) break;
    }
    if (xinput_ == nullptr) return;
    xinputGetState_ = reinterpret_cast<XInputGetStateFunction>(
        reinterpret_cast<void*>(::GetProcAddress(xinput_, "XInputGetState")));
}

// Pads are read only while the window is in front: a game started from here
// is played with the same pad.
void Win32Backend::pollGamepads() {
    if (form_ == nullptr) return;
    if (!xinputLooked_) {
        xinputLooked_ = true;
        loadXInput();
    }
    if (xinputGetState_ == nullptr) {
        ::KillTimer(window_, kPadTimer);
        return;
    }
    // Reading a slot with no pad in it is slow: those are looked at only now
    // and then.
    const ULONGLONG now = ::GetTickCount64();
    const bool lookEverywhere = now >= nextPadLook_;
    if (lookEverywhere) nextPadLook_ = now + kPadPollWhileNone;
    PadInput input;
    bool plugged = false, pressedA = false;
    for (DWORD pad = 0; pad < 4; ++pad) {
        XINPUT_STATE state{};
        if (!padPlugged_[pad] && !lookEverywhere) continue;
        padPlugged_[pad] = xinputGetState_(pad, &state) == ERROR_SUCCESS;
        const WORD buttons = padPlugged_[pad] ? state.Gamepad.wButtons : 0;
        pressedA = pressedA || ((buttons & XINPUT_GAMEPAD_A) != 0 && (padButtons_[pad] & XINPUT_GAMEPAD_A) == 0);
        padButtons_[pad] = buttons;
        if (!padPlugged_[pad]) continue;
        plugged = true;
        input.up = input.up || (buttons & XINPUT_GAMEPAD_DPAD_UP) != 0;
        input.down = input.down || (buttons & XINPUT_GAMEPAD_DPAD_DOWN) != 0;
        input.left = input.left || (buttons & XINPUT_GAMEPAD_DPAD_LEFT) != 0;
        input.right = input.right || (buttons & XINPUT_GAMEPAD_DPAD_RIGHT) != 0;
        // The stick pushed furthest counts; XInput's y grows upwards.
        if (std::max(std::abs(state.Gamepad.sThumbLX), std::abs(state.Gamepad.sThumbLY)) >
            std::max(std::abs(input.stickX), std::abs(input.stickY))) {
            input.stickX = state.Gamepad.sThumbLX;
            input.stickY = -1 - state.Gamepad.sThumbLY;
        }
    }
    const UINT interval = plugged ? kPadPollWhilePlugged : kPadPollWhileNone;
    if (interval != padPollInterval_) {
        padPollInterval_ = interval;
        ::SetTimer(window_, kPadTimer, padPollInterval_, nullptr);
    }
    // The pads are read all the same, so that a button held when the window
    // comes to the front is no press.
    if (::GetForegroundWindow() != window_) {
        input = {};
        pressedA = false;
    }
    if (const std::optional<FocusMove> move = padDirections_.update(input, now)) form_->moveFocus(*move);
    if (const std::optional<FocusMove> repeat = padDirections_.repeatDue(now)) form_->moveFocus(*repeat);
    // Last: its handler may show a report, while which this runs again.
    if (pressedA) form_->activateFocus();
}

void Win32Backend::key(WPARAM virtualKey, LPARAM flags) {
    if (form_ == nullptr || ::GetKeyState(VK_CONTROL) < 0) return;
    if (const std::optional<FocusMove> move = moveForKey(virtualKey, ::GetKeyState(VK_SHIFT) < 0)) {
        form_->moveFocus(*move);
        return;
    }
    const bool repeated = (flags & (LPARAM{1} << 30)) != 0;
    if ((virtualKey == VK_RETURN || virtualKey == VK_SPACE) && !repeated) form_->activateFocus();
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

// Measured in the font the window draws with at its scale, a whole number of
// pixels high and so not quite the scaled 96-dpi text; the overhang of a last
// italic letter, past its advance, counts too.
PixelSize Win32Backend::measureText(const Font& font, std::string_view text) {
    Font drawn = font;
    drawn.sizePoints *= scale_;
    const HGDIOBJ previous = ::SelectObject(measuringDc_, fontFor(drawn));
    const std::wstring wide = toUtf16(text);
    SIZE extent{};
    ::GetTextExtentPoint32W(measuringDc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
    ABC last{};
    if (!wide.empty() && ::GetCharABCWidthsW(measuringDc_, wide.back(), wide.back(), &last) != FALSE && last.abcC < 0)
        extent.cx -= last.abcC;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(measuringDc_, &metrics);
    ::SelectObject(measuringDc_, previous);
    return unscaledToHold({extent.cx, metrics.tmHeight}, scale_);
}

PicturePtr Win32Backend::decodePicture(std::span<const unsigned char> bytes) {
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header || !withinPictureBounds(header->size) || bytes.size() > MAXDWORD) return nullptr;
    const auto factory = imagingFactory();
    if (!factory) return nullptr;
    const auto stream = obtain<IWICStream>([&](IWICStream** out) { return factory->CreateStream(out); });
    // The stream only reads the bytes, whatever its signature says.
    if (!stream || FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return nullptr;
    // The header's format's own decoder, never one the system would guess.
    const auto decoder = obtain<IWICBitmapDecoder>([&](IWICBitmapDecoder** out) {
        return factory->CreateDecoder(containerFormat(header->format), nullptr, out);
    });
    if (!decoder || FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnLoad))) return nullptr;
    const auto frame = obtain<IWICBitmapFrameDecode>([&](IWICBitmapFrameDecode** out) { return decoder->GetFrame(0, out); });
    // The decoder's own idea of the size, before any pixel is decoded.
    UINT width = 0, height = 0;
    if (!frame || FAILED(frame->GetSize(&width, &height)) || width > INT_MAX || height > INT_MAX ||
        !withinPictureBounds({static_cast<int>(width), static_cast<int>(height)}))
        return nullptr;
    const auto converted = obtain<IWICBitmapSource>([&](IWICBitmapSource** out) {
        return ::WICConvertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.get(), out);
    });
    UINT convertedWidth = 0, convertedHeight = 0;
    if (!converted || FAILED(converted->GetSize(&convertedWidth, &convertedHeight)) || convertedWidth != width ||
        convertedHeight != height)
        return nullptr;
    return pictureOf(*converted, width, height);
}

void Win32Backend::runEventLoop(Form& form) {
    form_ = &form;
    // Gamepads are looked for once the first frame is up: a timer comes after
    // every paint waiting.
    padPollInterval_ = kPadPollWhilePlugged;
    ::SetTimer(window_, kPadTimer, padPollInterval_, nullptr);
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
        const DWORD timeout = watchFor ? static_cast<DWORD>(watchFor->count()) : INFINITE;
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
    reporting_ = true;
    ::MessageBoxW(owner, toUtf16(text).c_str(), toUtf16(title).c_str(), MB_OK | MB_ICONERROR);
    reporting_ = false;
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
            return 0;
        }
        case WM_KEYDOWN: key(wParam, lParam); return 0;
        case WM_TIMER:
            if (wParam != kPadTimer) return ::DefWindowProcW(window_, message, wParam, lParam);
            pollGamepads();
            return 0;
        case WM_ENDSESSION:
            if (wParam == FALSE) return 0;  // the session goes on
            [[fallthrough]];
        case WM_CLOSE:
            // Ends the program as EXIT does. The box's own loop, which brought
            // this here, runs until the box is dismissed: then it ends at once.
            if (reporting_) ::ExitProcess(0);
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
    const int shift = ((wParam & MK_SHIFT) != 0 ? vbShiftMask : 0) | ((wParam & MK_CONTROL) != 0 ? vbCtrlMask : 0) |
                      (::GetKeyState(VK_MENU) < 0 ? vbAltMask : 0);
    const bool doubleClick = message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
    const PointerEvent event{button, static_cast<Integer>(shift), {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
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

void Win32Backend::paint() {
    PAINTSTRUCT paintStruct{};
    const HDC screen = ::BeginPaint(window_, &paintStruct);
    {
        const Buffer buffer(screen, clientSize_);
        const HBRUSH back = ::CreateSolidBrush(backColour_);  // &H00BBGGRR is a COLORREF already
        const RECT all{0, 0, clientSize_.width, clientSize_.height};
        ::FillRect(buffer.dc(), &all, back);
        ::DeleteObject(back);
        if (form_ != nullptr) {
            // Every picture the form holds came from decodePicture.
            if (const PicturePtr& picture = form_->Picture())
                drawPicture(buffer.dc(), static_cast<const Win32Picture&>(*shown(picture)), clientSize_);
            drawLabels(buffer.dc());
            if (const Label* focused = form_->drawnFocus()) drawFocusRectangle(buffer.dc(), boxOf(*focused, scale_), clientSize_);
        }
        ::BitBlt(screen, 0, 0, clientSize_.width, clientSize_.height, buffer.dc(), 0, 0, SRCCOPY);
    }
    ::EndPaint(window_, &paintStruct);
}

// On a scaled desktop the picture is enlarged, once per picture and scale; it
// is drawn unscaled should the system fail to.
const PicturePtr& Win32Backend::shown(const PicturePtr& picture) {
    if (scale_ == 1.0f) return picture;
    if (enlargedFrom_ != picture || enlargedScale_ != scale_) {
        enlargedFrom_ = picture;
        enlargedScale_ = scale_;
        enlarged_ = enlarged(static_cast<const Win32Picture&>(*picture), lookSize_, scale_);
    }
    return enlarged_ ? enlarged_ : picture;
}

void Win32Backend::drawLabels(HDC target) {
    ::SetBkMode(target, TRANSPARENT);
    const HGDIOBJ previous = ::SelectObject(target, ::GetStockObject(DEFAULT_GUI_FONT));
    for (const Label* label : form_->labels()) {
        if (!label->Visible()) continue;
        RECT box = boxOf(*label, scale_);
        // Text on a scaled desktop is rendered at the larger size, not enlarged.
        Font font = label->font();
        font.sizePoints *= scale_;
        ::SelectObject(target, fontFor(font));
        ::SetTextColor(target, label->ForeColor());
        UINT format = DT_NOPREFIX;
        if (label->autoSize()) {
            format |= DT_SINGLELINE;
        } else {
            format |= DT_WORDBREAK;
            if (label->alignment() == Alignment::Centre) format |= DT_CENTER;
            if (label->alignment() == Alignment::Right) format |= DT_RIGHT;
        }
        std::wstring caption = toUtf16(label->Caption());
        ::DrawTextW(target, caption.data(), static_cast<int>(caption.size()), &box, format);
    }
    ::SelectObject(target, previous);
}

HFONT Win32Backend::fontFor(const Font& font) {
    const int pixels = pixelsForPoints(font.sizePoints);
    const FontKey key{font.face, pixels, font.weight, font.italic};
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const HFONT created = ::CreateFontW(-pixels, 0, 0, 0, font.weight, font.italic, FALSE, FALSE, ANSI_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, toUtf16(font.face).c_str());
    if (created == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, created);
    return created;
}

}  // namespace platform
