#include "platform/desktop/windows/wic_pictures.h"

#include <wincodec.h>

#include <algorithm>
#include <memory>

#include "platform/runtime/picture_header.h"
#include "platform/runtime/screen_fit.h"
#include "platform/desktop/windows/wic_library.h"

namespace platform {

namespace {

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
    return obtain<IWICImagingFactory>([](IWICImagingFactory** out) { return wic::createImagingFactory(out); });
}

// A picture of the pixels of a source in premultiplied BGRA; null when they
// cannot be had. They are copied in bands of rows, so that a converter before
// the source holds one band at the source's own depth, never the whole picture.
PicturePtr pictureOf(IWICBitmapSource& source, UINT width, UINT height) {
    void* pixels = nullptr;
    const HBITMAP bitmap = topDownBitmap({static_cast<int>(width), static_cast<int>(height)}, &pixels);
    if (bitmap == nullptr) return nullptr;
    const UINT stride = width * 4;
    const UINT bandRows = std::max<UINT>(1, (UINT{1} << 20) / stride);
    for (UINT top = 0; top < height; top += bandRows) {
        const UINT rows = std::min(bandRows, height - top);
        const WICRect band{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
        if (FAILED(source.CopyPixels(&band, stride, stride * rows, static_cast<BYTE*>(pixels) + std::size_t{stride} * top))) {
            ::DeleteObject(bitmap);
            return nullptr;
        }
    }
    return std::make_shared<Win32Picture>(bitmap, PixelSize{static_cast<int>(width), static_cast<int>(height)});
}

}  // namespace

HBITMAP topDownBitmap(PixelSize size, void** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.width;
    info.bmiHeader.biHeight = -size.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, pixels, nullptr, 0);
}

PicturePtr decodeWicPicture(std::span<const unsigned char> bytes, const PictureHeader& header) {
    if (bytes.size() > MAXDWORD) return nullptr;
    const auto factory = imagingFactory();
    if (!factory) return nullptr;
    const auto stream = obtain<IWICStream>([&](IWICStream** out) { return factory->CreateStream(out); });
    // The stream only reads the bytes, whatever its signature says.
    if (!stream || FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()))))
        return nullptr;
    // The header's format's own decoder, never one the system would guess.
    const auto decoder = obtain<IWICBitmapDecoder>([&](IWICBitmapDecoder** out) {
        return factory->CreateDecoder(containerFormat(header.format), nullptr, out);
    });
    if (!decoder || FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnLoad))) return nullptr;
    const auto frame = obtain<IWICBitmapFrameDecode>([&](IWICBitmapFrameDecode** out) { return decoder->GetFrame(0, out); });
    // The decoder's own idea of the size, before any pixel is decoded: the
    // header's (of an icon's images it takes one).
    UINT width = 0, height = 0;
    if (!frame || FAILED(frame->GetSize(&width, &height))) return nullptr;
    const bool asDeclared = header.format == PictureFormat::Ico
                                ? width <= static_cast<UINT>(header.size.width) && height <= static_cast<UINT>(header.size.height)
                                : width == static_cast<UINT>(header.size.width) && height == static_cast<UINT>(header.size.height);
    if (!asDeclared || width == 0 || height == 0) return nullptr;
    const auto converted = obtain<IWICBitmapSource>([&](IWICBitmapSource** out) {
        return wic::convertBitmapSource(GUID_WICPixelFormat32bppPBGRA, frame.get(), out);
    });
    UINT convertedWidth = 0, convertedHeight = 0;
    if (!converted || FAILED(converted->GetSize(&convertedWidth, &convertedHeight)) || convertedWidth != width ||
        convertedHeight != height)
        return nullptr;
    return pictureOf(*converted, width, height);
}

PicturePtr enlargedPicture(const Win32Picture& picture, PixelSize shown, float scale) {
    DIBSECTION dib{};
    if (::GetObjectW(picture.bitmap(), sizeof dib, &dib) != sizeof dib || dib.dsBm.bmBits == nullptr) return nullptr;
    const UINT width = static_cast<UINT>(std::min(picture.decodedSize().width, shown.width));
    const UINT height = static_cast<UINT>(std::min(picture.decodedSize().height, shown.height));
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

}  // namespace platform
