/*
 * Wraps a Win32 file handle in a reference-counted COM stream that can be read and seeked but not
 * changed. Open hands out the first reference, and the Release that drops the last one deletes the
 * object and closes the handle. Read also records short reads in a flag that stays set for the
 * stream's lifetime, whatever seeks follow.
 */
#include "file_stream.h"

Microsoft::WRL::ComPtr<FileStream> FileStream::Open(const std::wstring &path, DWORD &error)
{
    Microsoft::WRL::ComPtr<FileStream> stream;
    // Others may read, rename or delete the file while it is open, but not write to it; Stat
    // reports the same with STGM_SHARE_DENY_WRITE.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        error = GetLastError();
    else
        stream.Attach(new FileStream(file));
    return stream;
}

FileStream::~FileStream()
{
    CloseHandle(file_);
}

HRESULT FileStream::QueryInterface(REFIID riid, void **object)
{
    if (!object)
        return E_POINTER;
    // The three interfaces form a single inheritance chain, so one IStream pointer serves for each
    // of them.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_ISequentialStream) || IsEqualIID(riid, IID_IStream)) {
        *object = static_cast<IStream *>(this);
        // The caller receives a reference of its own and must release it.
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG FileStream::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG FileStream::Release()
{
    // The count is kept in a local because references_ is gone after `delete this`.
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT FileStream::Read(void *into, ULONG size, ULONG *got)
{
    DWORD count = 0;
    if (!ReadFile(file_, into, size, &count, nullptr))
        return HRESULT_FROM_WIN32(GetLastError());
    // With 10 bytes left and 16 asked for, the caller gets 10 bytes and S_OK, and the flag is set.
    // A read that ends exactly at the end of the file leaves it alone.
    if (count < size)
        readPastEnd_ = true;
    if (got)
        *got = count;
    // S_OK with a short count is the end of the stream, as the system's own file streams say it.
    return S_OK;
}

HRESULT FileStream::Write(const void *, ULONG, ULONG *)
{
    return STG_E_ACCESSDENIED;
}

HRESULT FileStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *position)
{
    // STREAM_SEEK_SET, _CUR and _END have the values of FILE_BEGIN, _CURRENT and _END.
    if (origin > STREAM_SEEK_END)
        return STG_E_INVALIDFUNCTION;
    LARGE_INTEGER now;
    // A move to before the start of the file fails here and leaves `position` unwritten.
    if (!SetFilePointerEx(file_, move, &now, origin))
        return STG_E_INVALIDFUNCTION;
    if (position)
        position->QuadPart = static_cast<ULONGLONG>(now.QuadPart);
    return S_OK;
}

HRESULT FileStream::SetSize(ULARGE_INTEGER)
{
    return STG_E_ACCESSDENIED;
}

HRESULT FileStream::CopyTo(IStream *, ULARGE_INTEGER, ULARGE_INTEGER *, ULARGE_INTEGER *)
{
    return E_NOTIMPL;
}

HRESULT FileStream::Commit(DWORD)
{
    return S_OK;  // nothing is ever written
}

HRESULT FileStream::Revert()
{
    return S_OK;
}

HRESULT FileStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT FileStream::Stat(STATSTG *stat, DWORD)
{
    if (!stat)
        return STG_E_INVALIDPOINTER;
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file_, &size))
        return HRESULT_FROM_WIN32(GetLastError());
    *stat = STATSTG{};  // no name, whatever the flags ask: the caller frees none then
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = static_cast<ULONGLONG>(size.QuadPart);
    stat->grfMode = STGM_READ | STGM_SHARE_DENY_WRITE;
    return S_OK;
}

HRESULT FileStream::Clone(IStream **copy)
{
    if (copy)
        *copy = nullptr;
    return E_NOTIMPL;
}
