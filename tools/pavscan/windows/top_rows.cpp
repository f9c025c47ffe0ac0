#include "top_rows.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>

#include <wrl/client.h>

#include "error_text.h"
#include "file_stream.h"

using Microsoft::WRL::ComPtr;

namespace {

class ComSession {
public:
    ComSession()
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(result))
            throw ImageReadError("cannot open: COM did not start: " + HresultText(result));
    }
    ~ComSession() { CoUninitialize(); }
    ComSession(const ComSession &) = delete;
    ComSession &operator=(const ComSession &) = delete;
};

// A WIC step failed. A decoder that had asked for bytes past the end was reading a
// file cut short; WIC's codes do not say so alike from one decoder to the next. When no
// decoder took the file, a short read was only a format's signature check on a small file.
[[noreturn]] void ThrowUnreadable(HRESULT result, const FileStream &stream)
{
    if (stream.ReadPastEnd() && result != WINCODEC_ERR_COMPONENTNOTFOUND)
        throw ImageReadError("truncated: the file ends before the image does; " + HresultText(result));
    throw ImageReadError("not a readable image: " + HresultText(result));
}

// "712.9": rounded up, so a picture just over the limit never reads as the limit itself.
std::string Millions(std::uint64_t pixels)
{
    const std::uint64_t tenths = (pixels + 99'999) / 100'000;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        text += "." + std::to_string(tenths % 10);
    return text;
}

void CheckSize(UINT width, UINT height)
{
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (pixels == 0)
        throw ImageReadError("not a readable image: the image has no pixels");
    if (pixels > MaxPixels)
        throw ImageReadError("too large: " + std::to_string(width) + "x" + std::to_string(height) + " is " +
                             Millions(pixels) + " million pixels; at most " + Millions(MaxPixels) + " million");
}

ComPtr<IWICBitmapFrameDecode> FirstFrame(FileStream &stream)
{
    ComPtr<IWICImagingFactory> factory;
    HRESULT result =
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(result))
        throw ImageReadError("cannot open: the Windows Imaging Component is not available: " +
                             HresultText(result));
    ComPtr<IWICBitmapDecoder> decoder;
    result = factory->CreateDecoderFromStream(&stream, nullptr, WICDecodeMetadataCacheOnDemand, &decoder);
    if (FAILED(result))
        ThrowUnreadable(result, stream);
    ComPtr<IWICBitmapFrameDecode> frame;
    result = decoder->GetFrame(0, &frame);
    if (FAILED(result))
        ThrowUnreadable(result, stream);
    return frame;
}

}  // namespace

band::PixelRows TopRows::View() const
{
    return {pixels.data(), width, rows, std::ptrdiff_t(width) * 4, band::PixelOrder::Bgrx};
}

TopRows ReadTopRows(const std::wstring &path, int rows)
{
    const ComSession com;
    DWORD openError = 0;
    const ComPtr<FileStream> stream = FileStream::Open(path, openError);
    if (!stream)
        throw ImageReadError("cannot open: " + Win32ErrorText(openError));

    const ComPtr<IWICBitmapFrameDecode> frame = FirstFrame(*stream.Get());
    UINT width = 0, height = 0;
    HRESULT result = frame->GetSize(&width, &height);
    if (FAILED(result))
        ThrowUnreadable(result, *stream.Get());
    CheckSize(width, height);

    // 32-bit BGR: every source format converts to it, Wine's converter too, which has no
    // path from indexed colours to 24-bit.
    ComPtr<IWICBitmapSource> bgrx;
    result = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame.Get(), &bgrx);
    if (FAILED(result))
        ThrowUnreadable(result, *stream.Get());
    // Within MaxPixels: the sizes below fit an int and a UINT.
    TopRows top{static_cast<int>(width), std::min(static_cast<int>(height), rows), {}};
    const UINT stride = width * 4;
    top.pixels.resize(std::size_t(stride) * top.rows);
    const WICRect band{0, 0, top.width, top.rows};
    result = bgrx->CopyPixels(&band, stride, static_cast<UINT>(top.pixels.size()), top.pixels.data());
    if (FAILED(result))
        ThrowUnreadable(result, *stream.Get());
    return top;
}
