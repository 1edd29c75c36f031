/*
 * Loads COM and the Windows Imaging Component at run time, on first use, and keeps the functions
 * found in one shared record. createImagingFactory makes the only attempt to load;
 * convertBitmapSource just uses what that left behind, so a factory has to be asked for first.
 * stop ends COM again, and belongs on the thread that made the first factory call, because COM is
 * started per thread.
 */
#include "platform/win32/wic_library.h"

#include <string>

namespace platform::wic {

namespace {

using CoInitializeExCall = HRESULT(WINAPI*)(LPVOID, DWORD);
using CoUninitializeCall = void(WINAPI*)();
using CoCreateInstanceCall = HRESULT(WINAPI*)(REFCLSID, LPUNKNOWN, DWORD, REFIID, LPVOID*);
using ConvertCall = HRESULT(WINAPI*)(REFWICPixelFormatGUID, IWICBitmapSource*, IWICBitmapSource**);

struct Library {
    bool tried = false;
    bool comStarted = false;
    CoUninitializeCall coUninitialize = nullptr;
    CoCreateInstanceCall coCreateInstance = nullptr;
    ConvertCall convert = nullptr;
};
Library library;

// A function of a DLL by name, as the type it has.
template <typename Call>
Call function(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Call>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
}

// Only the system's own copy, by its full path: never a DLL of that name in
// the game's directory, which is the program's own.
HMODULE systemLibrary(const std::wstring& name) {
    wchar_t directory[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    // With a buffer too small the call returns the size it needs, so a length of MAX_PATH or more
    // means that no path was written.
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return ::LoadLibraryW((std::wstring(directory, length) + L"\\" + name).c_str());
}

void load() {
    if (library.tried) return;
    // Set before the work, so that a failed attempt is not repeated at each picture.
    library.tried = true;
    const HMODULE com = systemLibrary(L"ole32.dll");
    const auto coInitializeEx = function<CoInitializeExCall>(com, "CoInitializeEx");
    library.coUninitialize = function<CoUninitializeCall>(com, "CoUninitialize");
    library.coCreateInstance = function<CoCreateInstanceCall>(com, "CoCreateInstance");
    if (coInitializeEx == nullptr || library.coUninitialize == nullptr || library.coCreateInstance == nullptr) {
        // createImagingFactory tests this pointer, so clearing it marks COM as unusable even when
        // only one of the other two functions was missing.
        library.coCreateInstance = nullptr;
        return;
    }
    // A thread already started in another mode makes this fail: COM still works there, but that
    // start is not ours to undo, so comStarted stays false.
    library.comStarted = SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    library.convert = function<ConvertCall>(systemLibrary(L"windowscodecs.dll"), "WICConvertBitmapSource");
}

}  // namespace

HRESULT createImagingFactory(IWICImagingFactory** factory) {
    load();
    if (library.coCreateInstance == nullptr || library.convert == nullptr) return E_NOTIMPL;
    return library.coCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                    reinterpret_cast<void**>(factory));
}

HRESULT convertBitmapSource(REFWICPixelFormatGUID format, IWICBitmapSource* source, IWICBitmapSource** converted) {
    if (library.convert == nullptr) return E_NOTIMPL;
    return library.convert(format, source, converted);
}

// A second call does nothing. `tried` stays set, so COM is not started again afterwards: release
// the imaging objects before this and create none later.
void stop() {
    if (library.comStarted) library.coUninitialize();
    library.comStarted = false;
}

}  // namespace platform::wic
