/*
 * Loads COM and the imaging component by name and forwards calls to them through pointers kept in
 * one shared Library. Only createImagingFactory triggers the loading, so it has to run before
 * convertBitmapSource, which answers E_NOTIMPL until then. stop balances the COM start made while
 * loading.
 */
#include "platform/desktop/windows/wic_library.h"

#include "platform/system/windows/system_library.h"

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

void load() {
    if (library.tried) return;
    // Set before the work begins, so a failed load is remembered and later calls fail at once.
    library.tried = true;
    const HMODULE com = loadSystemLibrary(L"ole32.dll");
    const auto coInitializeEx = systemFunction<CoInitializeExCall>(com, "CoInitializeEx");
    library.coUninitialize = systemFunction<CoUninitializeCall>(com, "CoUninitialize");
    library.coCreateInstance = systemFunction<CoCreateInstanceCall>(com, "CoCreateInstance");
    if (coInitializeEx == nullptr || library.coUninitialize == nullptr || library.coCreateInstance == nullptr) {
        // It may have been found while another was missing; null is what createImagingFactory
        // tests.
        library.coCreateInstance = nullptr;
        return;
    }
    // S_FALSE, for COM already started on this thread, counts as success and needs its own
    // CoUninitialize. A failure such as RPC_E_CHANGED_MODE must not be balanced, so stop then
    // leaves COM alone.
    library.comStarted = SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    library.convert = systemFunction<ConvertCall>(loadSystemLibrary(L"windowscodecs.dll"), "WICConvertBitmapSource");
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

void stop() {
    if (library.comStarted) library.coUninitialize();
    // Cleared so that a second call cannot end COM twice for one start.
    library.comStarted = false;
}

}  // namespace platform::wic
