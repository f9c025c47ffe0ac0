// An IDirectDrawSurface7 that forwards to a real surface, records the calls the band
// drawing makes and fails or distorts chosen ones.
#ifndef TESTS_SUPPORT_RECORDING_SURFACE_H
#define TESTS_SUPPORT_RECORDING_SURFACE_H

#include <windows.h>
#include <ddraw.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <vector>

#include "counter_clock.h"

namespace testsupport {

enum class SurfaceCall { Lock, Unlock, GetDC, ReleaseDC, AddRef, Release, GetSurfaceDesc, GetPixelFormat };

const char *SurfaceCallName(SurfaceCall call);

struct SurfaceEvent {
    SurfaceCall call;
    HRESULT result;      // S_OK for AddRef and Release
    LONGLONG timestamp;  // Timestamp()
};

// A call number (1-based, counted per kind of call) that matches every call.
constexpr unsigned EveryCall = UINT_MAX;

struct RecordingSettings {
    bool failGetSurfaceDesc = false;        // DDERR_GENERIC, description untouched
    bool failGetPixelFormat = false;        // DDERR_GENERIC, format untouched
    std::optional<DWORD> reportedBitCount;  // GetPixelFormat's dwRGBBitCount
    // The description's lPitch and dwHeight as GetSurfaceDesc reports them...
    std::optional<LONG> describedPitch;
    std::optional<DWORD> describedHeight;
    // ...and as the Locks chosen by distortedLock report them.
    std::optional<LONG> lockedPitch;
    std::optional<DWORD> lockedHeight;
    unsigned distortedLock = EveryCall;

    // Call numbers, 0 for none.
    unsigned failLock = 0;        // DDERR_SURFACEBUSY, nothing locked
    unsigned failLockTimes = 1;   // ...and that many Locks in a row from there, EveryCall for all
    unsigned nullMemoryLock = 0;  // succeeds with lpSurface null; the real surface stays locked
    unsigned failUnlock = 0;      // DDERR_NOTLOCKED, the real surface unlocked all the same
    unsigned failGetDC = 0;       // DDERR_GENERIC, HDC untouched

    // What the chosen failures above return instead of their own error. A positive
    // result is a wrapper that did the work and undid it (Lock locked and unlocked again,
    // GetDC got and gave back a DC, the queries filled their records): only the result
    // tells it from success.
    std::optional<HRESULT> failWith;

    // The 2nd Lock, or with guardLocks every Lock, hands out a copy of the memory it
    // reports (pitch x height bytes, as far as the real surface has them), written back
    // at the next Unlock. The copy ends where a page begins that faults on any access,
    // so a read or write past what the Lock reported ends the test program.
    bool relocateSecondLock = false;
    bool guardLocks = false;

    DWORD snapshotRows = 17;  // scan lines kept at each ReleaseDC, up to the height
};

// What each Lock was asked for.
struct LockArguments {
    bool rect;  // a rectangle was given
    DWORD flags;
    HANDLE event;
};

// What was seen. The wrapper's reference count starts at 1, the test's own.
struct SurfaceRecord {
    std::vector<SurfaceEvent> events;
    // The real surface's first snapshotRows scan lines right after each successful
    // ReleaseDC, pitch x rows bytes; empty when it could not be locked then.
    std::vector<std::vector<uint8_t>> releaseDcSnapshots;
    std::vector<LockArguments> lockArguments;  // every Lock, failed or not
    std::vector<const void *> lockedMemory;    // lpSurface handed out by each successful Lock
    const void *relocatedFrom = nullptr;       // the real memory behind the relocated Lock
    LONG references = 1;
    int locksHeld = 0;
    int dcsHeld = 0;
    // A Lock was asked for while a DC was out, or a DC while a Lock was, whether or
    // not the real surface allowed it.
    bool lockHeldWithDc = false;

    size_t Count(SurfaceCall call) const;
};

// Lives as a plain C++ object owned by the test: Release never deletes it.
// Surface arguments are passed through as given, so hand it real surfaces, not wrappers.
class RecordingSurface final : public IDirectDrawSurface7 {
public:
    explicit RecordingSurface(IDirectDrawSurface7 *real);
    ~RecordingSurface();
    RecordingSurface(const RecordingSurface &) = delete;
    RecordingSurface &operator=(const RecordingSurface &) = delete;

    IDirectDrawSurface7 *Real() const { return real_; }
    const SurfaceRecord &Record() const { return record_; }

    RecordingSettings settings;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDirectDrawSurface7, in vtable order
    HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE Blt(LPRECT destRect, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect, DWORD flags,
                                  LPDDBLTFX effects) override;
    HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH batch, DWORD count, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE BltFast(DWORD x, DWORD y, LPDIRECTDRAWSURFACE7 source, LPRECT sourceRect,
                                      DWORD transfer) override;
    HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD flags, LPDIRECTDRAWSURFACE7 surface) override;
    HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID context, LPDDENUMSURFACESCALLBACK7 callback) override;
    HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD flags, LPVOID context,
                                                 LPDDENUMSURFACESCALLBACK7 callback) override;
    HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE7 targetOverride, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS2 caps, LPDIRECTDRAWSURFACE7 *attached) override;
    HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS2 caps) override;
    HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER *clipper) override;
    HRESULT STDMETHODCALLTYPE GetColorKey(DWORD flags, LPDDCOLORKEY colorKey) override;
    HRESULT STDMETHODCALLTYPE GetDC(HDC *dc) override;
    HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG x, LPLONG y) override;
    HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE *palette) override;
    HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT pixelFormat) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC2 desc) override;
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW directDraw, LPDDSURFACEDESC2 desc) override;
    HRESULT STDMETHODCALLTYPE IsLost() override;
    HRESULT STDMETHODCALLTYPE Lock(LPRECT rect, LPDDSURFACEDESC2 desc, DWORD flags, HANDLE event) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;
    HRESULT STDMETHODCALLTYPE Restore() override;
    HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER clipper) override;
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD flags, LPDDCOLORKEY colorKey) override;
    HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG x, LONG y) override;
    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE palette) override;
    HRESULT STDMETHODCALLTYPE Unlock(LPRECT rect) override;
    HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT sourceRect, LPDIRECTDRAWSURFACE7 dest, LPRECT destRect, DWORD flags,
                                            LPDDOVERLAYFX effects) override;
    HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD flags, LPDIRECTDRAWSURFACE7 reference) override;
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID *directDraw) override;
    HRESULT STDMETHODCALLTYPE PageLock(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE PageUnlock(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetSurfaceDesc(LPDDSURFACEDESC2 desc, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID tag, LPVOID data, DWORD size, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID tag, LPVOID buffer, LPDWORD size) override;
    HRESULT STDMETHODCALLTYPE FreePrivateData(REFGUID tag) override;
    HRESULT STDMETHODCALLTYPE GetUniquenessValue(LPDWORD value) override;
    HRESULT STDMETHODCALLTYPE ChangeUniquenessValue() override;
    HRESULT STDMETHODCALLTYPE SetPriority(DWORD priority) override;
    HRESULT STDMETHODCALLTYPE GetPriority(LPDWORD priority) override;
    HRESULT STDMETHODCALLTYPE SetLOD(DWORD lod) override;
    HRESULT STDMETHODCALLTYPE GetLOD(LPDWORD lod) override;

private:
    HRESULT Log(SurfaceCall call, HRESULT result);
    HRESULT Failure(HRESULT own) const { return settings.failWith.value_or(own); }
    bool FailsAfterDoing() const { return settings.failWith && *settings.failWith > 0; }
    void ApplyLockedLayout(DDSURFACEDESC2 *desc, unsigned number) const;
    void RelocateLock(LPDDSURFACEDESC2 desc, size_t realBytes);
    void EndRelocation();
    void SnapshotScanLines();

    IDirectDrawSurface7 *real_;
    SurfaceRecord record_;
    unsigned locks_ = 0;
    unsigned unlocks_ = 0;
    unsigned getDcs_ = 0;
    // The relocated Lock's copy, in pages of its own up to the faulting one, and the real
    // memory it stands for, until its Unlock.
    void *relocatedPages_ = nullptr;
    uint8_t *relocatedCopy_ = nullptr;
    size_t relocatedBytes_ = 0;
    uint8_t *relocatedReal_ = nullptr;
};

}  // namespace testsupport

#endif
