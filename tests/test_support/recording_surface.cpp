#include "recording_surface.h"

#include <algorithm>
#include <cstring>

#include "test_surfaces.h"

namespace testsupport {
namespace {

bool IsChosenCall(unsigned chosen, unsigned number)
{
    return chosen != 0 && (chosen == EveryCall || chosen == number);
}

// The call numbers from `first` on, `times` of them.
bool IsInRunOfCalls(unsigned first, unsigned times, unsigned number)
{
    if (first == 0 || number < first)
        return false;
    return first == EveryCall || times == EveryCall || number - first < times;
}

// Reserves bytes of read-write memory directly followed by a page that cannot be
// touched; *pages receives the reservation for VirtualFree. Null on failure.
uint8_t *AllocateBeforeFaultingPage(size_t bytes, void **pages)
{
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    const size_t pageBytes = system.dwPageSize;
    const size_t usable = (bytes + pageBytes - 1) / pageBytes * pageBytes;
    *pages = VirtualAlloc(nullptr, usable + pageBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    DWORD previous;
    if (*pages == nullptr)
        return nullptr;
    if (!VirtualProtect(static_cast<uint8_t *>(*pages) + usable, pageBytes, PAGE_NOACCESS, &previous)) {
        VirtualFree(*pages, 0, MEM_RELEASE);
        *pages = nullptr;
        return nullptr;
    }
    return static_cast<uint8_t *>(*pages) + usable - bytes;
}

}  // namespace

const char *SurfaceCallName(SurfaceCall call)
{
    switch (call) {
    case SurfaceCall::Lock:
        return "Lock";
    case SurfaceCall::Unlock:
        return "Unlock";
    case SurfaceCall::GetDC:
        return "GetDC";
    case SurfaceCall::ReleaseDC:
        return "ReleaseDC";
    case SurfaceCall::AddRef:
        return "AddRef";
    case SurfaceCall::Release:
        return "Release";
    case SurfaceCall::GetSurfaceDesc:
        return "GetSurfaceDesc";
    case SurfaceCall::GetPixelFormat:
        return "GetPixelFormat";
    }
    return "?";
}

size_t SurfaceRecord::Count(SurfaceCall call) const
{
    return std::count_if(events.begin(), events.end(), [call](const SurfaceEvent &e) { return e.call == call; });
}

RecordingSurface::RecordingSurface(IDirectDrawSurface7 *real) : real_(real)
{
    real_->AddRef();
}

HRESULT RecordingSurface::Log(SurfaceCall call, HRESULT result)
{
    record_.events.push_back(SurfaceEvent{call, result, Timestamp()});
    return result;
}

// Handing out the wrapper itself keeps later calls recorded.
HRESULT RecordingSurface::QueryInterface(REFIID riid, void **object)
{
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, IID_IDirectDrawSurface7)) {
        *object = static_cast<IDirectDrawSurface7 *>(this);
        AddRef();
        return S_OK;
    }
    return real_->QueryInterface(riid, object);
}

ULONG RecordingSurface::AddRef()
{
    ++record_.references;
    Log(SurfaceCall::AddRef, S_OK);
    return static_cast<ULONG>(std::max<LONG>(record_.references, 0));
}

ULONG RecordingSurface::Release()
{
    --record_.references;
    Log(SurfaceCall::Release, S_OK);
    return static_cast<ULONG>(std::max<LONG>(record_.references, 0));
}

RecordingSurface::~RecordingSurface()
{
    EndRelocation();
    real_->Release();
}

void RecordingSurface::ApplyLockedLayout(DDSURFACEDESC2 *desc, unsigned number) const
{
    if (!IsChosenCall(settings.distortedLock, number))
        return;
    if (settings.lockedPitch)
        desc->lPitch = *settings.lockedPitch;
    if (settings.lockedHeight)
        desc->dwHeight = *settings.lockedHeight;
}

HRESULT RecordingSurface::GetSurfaceDesc(LPDDSURFACEDESC2 desc)
{
    if (settings.failGetSurfaceDesc && !FailsAfterDoing())
        return Log(SurfaceCall::GetSurfaceDesc, Failure(DDERR_GENERIC));
    HRESULT result = real_->GetSurfaceDesc(desc);
    if (SUCCEEDED(result) && settings.describedPitch)
        desc->lPitch = *settings.describedPitch;
    if (SUCCEEDED(result) && settings.describedHeight)
        desc->dwHeight = *settings.describedHeight;
    if (settings.failGetSurfaceDesc)
        result = Failure(DDERR_GENERIC);
    return Log(SurfaceCall::GetSurfaceDesc, result);
}

HRESULT RecordingSurface::GetPixelFormat(LPDDPIXELFORMAT pixelFormat)
{
    if (settings.failGetPixelFormat && !FailsAfterDoing())
        return Log(SurfaceCall::GetPixelFormat, Failure(DDERR_GENERIC));
    HRESULT result = real_->GetPixelFormat(pixelFormat);
    if (SUCCEEDED(result) && settings.reportedBitCount)
        pixelFormat->dwRGBBitCount = *settings.reportedBitCount;
    if (settings.failGetPixelFormat)
        result = Failure(DDERR_GENERIC);
    return Log(SurfaceCall::GetPixelFormat, result);
}

HRESULT RecordingSurface::Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event)
{
    const unsigned number = ++locks_;
    record_.lockArguments.push_back(LockArguments{rect != nullptr, flags, event});
    if (record_.dcsHeld > 0)
        record_.lockHeldWithDc = true;
    if (IsInRunOfCalls(settings.failLock, settings.failLockTimes, number)) {
        if (FailsAfterDoing() && SUCCEEDED(real_->Lock(rect, desc, flags, event))) {
            ApplyLockedLayout(desc, number);
            real_->Unlock(rect);
        }
        return Log(SurfaceCall::Lock, Failure(DDERR_SURFACEBUSY));
    }
    HRESULT result = real_->Lock(rect, desc, flags, event);
    if (SUCCEEDED(result)) {
        const DWORD realRows = desc->dwHeight - (rect ? rect->top : 0);
        const size_t realBytes = desc->lPitch > 0 ? size_t(desc->lPitch) * realRows : 0;
        if (IsChosenCall(settings.nullMemoryLock, number))
            desc->lpSurface = nullptr;
        ApplyLockedLayout(desc, number);
        if (desc->lpSurface && (settings.guardLocks || (settings.relocateSecondLock && number == 2)))
            RelocateLock(desc, realBytes);
        record_.lockedMemory.push_back(desc->lpSurface);
        ++record_.locksHeld;
    }
    return Log(SurfaceCall::Lock, result);
}

void RecordingSurface::RelocateLock(LPDDSURFACEDESC2 desc, size_t realBytes)
{
    const size_t reportedBytes = desc->lPitch > 0 ? size_t(desc->lPitch) * desc->dwHeight : 0;
    relocatedCopy_ = AllocateBeforeFaultingPage(reportedBytes, &relocatedPages_);
    if (relocatedCopy_ == nullptr)
        return;
    relocatedReal_ = static_cast<uint8_t *>(desc->lpSurface);
    relocatedBytes_ = std::min(reportedBytes, realBytes);
    std::memcpy(relocatedCopy_, relocatedReal_, relocatedBytes_);
    record_.relocatedFrom = relocatedReal_;
    desc->lpSurface = relocatedCopy_;
}

void RecordingSurface::EndRelocation()
{
    if (relocatedReal_)
        std::memcpy(relocatedReal_, relocatedCopy_, relocatedBytes_);
    if (relocatedPages_)
        VirtualFree(relocatedPages_, 0, MEM_RELEASE);
    relocatedPages_ = nullptr;
    relocatedCopy_ = nullptr;
    relocatedReal_ = nullptr;
}

HRESULT RecordingSurface::Unlock(LPRECT rect)
{
    const unsigned number = ++unlocks_;
    EndRelocation();
    HRESULT result = real_->Unlock(rect);
    if (SUCCEEDED(result) && record_.locksHeld > 0)
        --record_.locksHeld;
    if (IsChosenCall(settings.failUnlock, number))
        result = Failure(DDERR_NOTLOCKED);
    return Log(SurfaceCall::Unlock, result);
}

HRESULT RecordingSurface::GetDC(HDC *dc)
{
    const unsigned number = ++getDcs_;
    if (record_.locksHeld > 0)
        record_.lockHeldWithDc = true;
    if (IsChosenCall(settings.failGetDC, number)) {
        if (FailsAfterDoing() && SUCCEEDED(real_->GetDC(dc)))
            real_->ReleaseDC(*dc);
        return Log(SurfaceCall::GetDC, Failure(DDERR_GENERIC));
    }
    HRESULT result = real_->GetDC(dc);
    if (SUCCEEDED(result))
        ++record_.dcsHeld;
    return Log(SurfaceCall::GetDC, result);
}

HRESULT RecordingSurface::ReleaseDC(HDC dc)
{
    HRESULT result = Log(SurfaceCall::ReleaseDC, real_->ReleaseDC(dc));
    if (SUCCEEDED(result)) {
        if (record_.dcsHeld > 0)
            --record_.dcsHeld;
        SnapshotScanLines();
    }
    return result;
}

// Straight on the real surface, so the snapshot's own Lock is not recorded.
void RecordingSurface::SnapshotScanLines()
{
    std::vector<uint8_t> bytes;
    CopyScanLines(real_, settings.snapshotRows, &bytes);
    record_.releaseDcSnapshots.push_back(std::move(bytes));
}

// Everything below only forwards.

HRESULT RecordingSurface::AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface)
{
    return real_->AddAttachedSurface(surface);
}

HRESULT RecordingSurface::AddOverlayDirtyRect(LPRECT rect)
{
    return real_->AddOverlayDirtyRect(rect);
}

HRESULT RecordingSurface::Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                              LPDDBLTFX effects)
{
    return real_->Blt(destRect, source, sourceRect, flags, effects);
}

HRESULT RecordingSurface::BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags)
{
    return real_->BltBatch(batch, count, flags);
}

HRESULT RecordingSurface::BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD transfer)
{
    return real_->BltFast(x, y, source, sourceRect, transfer);
}

HRESULT RecordingSurface::DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface)
{
    return real_->DeleteAttachedSurface(flags, surface);
}

HRESULT RecordingSurface::EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK7 callback)
{
    return real_->EnumAttachedSurfaces(context, callback);
}

HRESULT RecordingSurface::EnumOverlayZOrders(DWORD flags, LPVOID context, LPDDENUMSURFACESCALLBACK7 callback)
{
    return real_->EnumOverlayZOrders(flags, context, callback);
}

HRESULT RecordingSurface::Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags)
{
    return real_->Flip(targetOverride, flags);
}

HRESULT RecordingSurface::GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *attached)
{
    return real_->GetAttachedSurface(caps, attached);
}

HRESULT RecordingSurface::GetBltStatus(DWORD flags)
{
    return real_->GetBltStatus(flags);
}

HRESULT RecordingSurface::GetCaps(LPDDSCAPS2 caps)
{
    return real_->GetCaps(caps);
}

HRESULT RecordingSurface::GetClipper(LPDIRECTDRAWCLIPPER *clipper)
{
    return real_->GetClipper(clipper);
}

HRESULT RecordingSurface::GetColorKey(DWORD flags, LPDDCOLORKEY colorKey)
{
    return real_->GetColorKey(flags, colorKey);
}

HRESULT RecordingSurface::GetFlipStatus(DWORD flags)
{
    return real_->GetFlipStatus(flags);
}

HRESULT RecordingSurface::GetOverlayPosition(LPLONG x, LPLONG y)
{
    return real_->GetOverlayPosition(x, y);
}

HRESULT RecordingSurface::GetPalette(LPDIRECTDRAWPALETTE *palette)
{
    return real_->GetPalette(palette);
}

HRESULT RecordingSurface::Initialize(LPDIRECTDRAW directDraw, LPDDSURFACEDESC2 desc)
{
    return real_->Initialize(directDraw, desc);
}

HRESULT RecordingSurface::IsLost()
{
    return real_->IsLost();
}

HRESULT RecordingSurface::Restore()
{
    return real_->Restore();
}

HRESULT RecordingSurface::SetClipper(LPDIRECTDRAWCLIPPER clipper)
{
    return real_->SetClipper(clipper);
}

HRESULT RecordingSurface::SetColorKey(DWORD flags, LPDDCOLORKEY colorKey)
{
    return real_->SetColorKey(flags, colorKey);
}

HRESULT RecordingSurface::SetOverlayPosition(LONG x, LONG y)
{
    return real_->SetOverlayPosition(x, y);
}

HRESULT RecordingSurface::SetPalette(LPDIRECTDRAWPALETTE palette)
{
    return real_->SetPalette(palette);
}

HRESULT RecordingSurface::UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE7 dest, LPRECT destRect, DWORD flags,
                                        LPDDOVERLAYFX effects)
{
    return real_->UpdateOverlay(sourceRect, dest, destRect, flags, effects);
}

HRESULT RecordingSurface::UpdateOverlayDisplay(DWORD flags)
{
    return real_->UpdateOverlayDisplay(flags);
}

HRESULT RecordingSurface::UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE7 reference)
{
    return real_->UpdateOverlayZOrder(flags, reference);
}

HRESULT RecordingSurface::GetDDInterface(LPVOID *directDraw)
{
    return real_->GetDDInterface(directDraw);
}

HRESULT RecordingSurface::PageLock(DWORD flags)
{
    return real_->PageLock(flags);
}

HRESULT RecordingSurface::PageUnlock(DWORD flags)
{
    return real_->PageUnlock(flags);
}

HRESULT RecordingSurface::SetSurfaceDesc(LPDDSURFACEDESC2 desc, DWORD flags)
{
    return real_->SetSurfaceDesc(desc, flags);
}

HRESULT RecordingSurface::SetPrivateData(REFGUID tag, LPVOID data, DWORD size, DWORD flags)
{
    return real_->SetPrivateData(tag, data, size, flags);
}

HRESULT RecordingSurface::GetPrivateData(REFGUID tag, LPVOID buffer, LPDWORD size)
{
    return real_->GetPrivateData(tag, buffer, size);
}

HRESULT RecordingSurface::FreePrivateData(REFGUID tag)
{
    return real_->FreePrivateData(tag);
}

HRESULT RecordingSurface::GetUniquenessValue(LPDWORD value)
{
    return real_->GetUniquenessValue(value);
}

HRESULT RecordingSurface::ChangeUniquenessValue()
{
    return real_->ChangeUniquenessValue();
}

HRESULT RecordingSurface::SetPriority(DWORD priority)
{
    return real_->SetPriority(priority);
}

HRESULT RecordingSurface::GetPriority(LPDWORD priority)
{
    return real_->GetPriority(priority);
}

HRESULT RecordingSurface::SetLOD(DWORD lod)
{
    return real_->SetLOD(lod);
}

HRESULT RecordingSurface::GetLOD(LPDWORD lod)
{
    return real_->GetLOD(lod);
}

}  // namespace testsupport
