#pragma once
// COM and the Windows Imaging Component, loaded the first time a picture needs
// them, on the window's thread: a program that shows only its built-in picture
// at 96 dpi never loads either.

#include <windows.h>
#include <wincodec.h>

namespace platform::wic {

// The imaging component's factory, COM started on this thread first; fails
// when either cannot be loaded.
HRESULT createImagingFactory(IWICImagingFactory** factory);
// WICConvertBitmapSource, once createImagingFactory has loaded the component.
HRESULT convertBitmapSource(REFWICPixelFormatGUID format, IWICBitmapSource* source, IWICBitmapSource** converted);
// Ends COM on this thread, if it was started; at the backend's end.
void stop();

}  // namespace platform::wic
