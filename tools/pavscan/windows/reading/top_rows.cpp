#include "top_rows.h"

#include <windows.h>
#include <wincodec.h>

#include <algorithm>

#include <wrl/client.h>

#include "error_text.h"
#include "file_stream.h"

using Microsoft::WRL::ComPtr;
using pavscan::Failure;
using pavscan::InputFailure;

namespace {

class ComSession {
public:
    ComSession()
    {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (FAILED(result))
            throw InputFailure(Failure::CannotOpen, "COM did not start: " + HresultText(result));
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
        throw InputFailure(Failure::Truncated, "the file ends before the image does; " + HresultText(result));
    throw InputFailure(Failure::NotReadable, "image: " + HresultText(result));
}

void CheckSize(UINT width, UINT height)
{
    if (std::uint64_t(width) * height == 0)
        throw InputFailure(Failure::NotReadable, "image: the image has no pixels");
    if (const std::string beyond = pavscan::PixelsBeyondLimit(width, height); !beyond.empty())
        throw InputFailure(Failure::TooLarge, beyond);
}

ComPtr<IWICBitmapFrameDecode> FirstFrame(FileStream &stream)
{
    ComPtr<IWICImagingFactory> factory;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory));
    if (FAILED(result))
        throw InputFailure(Failure::CannotOpen,
                           "the Windows Imaging Component is not available: " + HresultText(result));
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
        throw InputFailure(Failure::CannotOpen, Win32ErrorText(openError));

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
