// A read-only IStream on a file, handed to WIC's decoders. It notes whether a decoder
// asked for bytes the file does not have: that tells a cut-off file from a malformed one,
// which WIC's own error codes do not do alike from one decoder to the next.
#pragma once

#include <windows.h>
#include <objidl.h>

#include <string>

#include <wrl/client.h>

class FileStream final : public IStream {
public:
    // Opens `path` for reading. On failure returns null and leaves the Win32 error in `error`.
    static Microsoft::WRL::ComPtr<FileStream> Open(const std::wstring &path, DWORD &error);

    FileStream(const FileStream &) = delete;
    FileStream &operator=(const FileStream &) = delete;

    // A read came back with fewer bytes than asked for.
    bool ReadPastEnd() const { return readPastEnd_; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // ISequentialStream
    HRESULT STDMETHODCALLTYPE Read(void *into, ULONG size, ULONG *got) override;
    HRESULT STDMETHODCALLTYPE Write(const void *from, ULONG size, ULONG *written) override;

    // IStream: reading and seeking; what would change the file is refused.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream *to, ULARGE_INTEGER size, ULARGE_INTEGER *read,
                                     ULARGE_INTEGER *written) override;
    HRESULT STDMETHODCALLTYPE Commit(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Revert() override;
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER size, DWORD type) override;
    HRESULT STDMETHODCALLTYPE Stat(STATSTG *stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream **copy) override;

private:
    explicit FileStream(HANDLE file) : file_(file) {}
    ~FileStream();

    HANDLE file_;
    LONG references_ = 1;
    bool readPastEnd_ = false;
};
