// Runs many surface signals on one surface and prints whether memory, GDI objects
// and surface DCs stay balanced, then checks one more signal draws and restores right.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "PavLum_DD7.h"
#include "signal/surface_signaller.h"
#include "soak/band_check.h"
#include "soak/brush_capacity.h"
#include "soak/import_counters.h"
#include "soak/process_memory.h"
#include "soak/surface_dc_counter.h"
#include "bench_surfaces.h"
#include "counter_clock.h"

namespace {

constexpr unsigned long DefaultSignals = 100000;
// Run before the first readings, so that one-time allocations fall into the baseline and do not
// look like growth.
constexpr unsigned long WarmUpSignals = 1000;
// Above Wine's 64K handle table and Windows' default quota of 10,000, so the count
// is the room the process really has and one leaked brush lowers it.
constexpr std::size_t BrushCap = 100000;
constexpr DWORD SurfaceWidth = 640;
constexpr DWORD SurfaceHeight = 480;

// Accepts either no arguments, which keeps the default, or exactly `--signals N`. `signals` is
// written even when the result is false.
bool ParseSignalCount(int argc, char **argv, unsigned long &signals)
{
    signals = DefaultSignals;
    if (argc == 1)
        return true;
    if (argc != 3 || std::strcmp(argv[1], "--signals") != 0)
        return false;
    // strtoul would take "-1" as a huge count.
    if (!std::isdigit(static_cast<unsigned char>(argv[2][0])))
        return false;
    char *end = nullptr;
    signals = std::strtoul(argv[2], &end, 10);
    // `end` must have reached the terminator: "500" passes, "500x" stops at the x and fails, and
    // "0" fails the second test.
    return *end == '\0' && signals > 0;
}

// Returns how many signals did not report success.
unsigned long RunSignals(IDirectDrawSurface7 *surface, unsigned long signals)
{
    unsigned long failed = 0;
    // The comparison binds tighter than `+=`, so each signal adds 1 if it failed and 0 if it
    // succeeded.
    for (unsigned long signal = 0; signal < signals; ++signal)
        failed += ShowCodeOnSurface(surface, surface, StartCode, SignalRows, 0) != ResultOk;
    return failed;
}

const char *YesNo(bool value)
{
    return value ? "yes" : "no";
}

// Rounds down, so 2047 bytes give 1, and narrows to the type that `%lu` expects.
unsigned long KiB(std::size_t bytes)
{
    return static_cast<unsigned long>(bytes / 1024);
}

}  // namespace

// Takes baselines after a warm-up, runs the counted soak, then repeats the readings in an order
// that keeps the bench's own work out of the counts. Exits with 0 when every check passes, 1 when
// setup or a check fails, and 2 for bad arguments.
int main(int argc, char **argv)
{
    unsigned long signals = 0;
    if (!ParseSignalCount(argc, argv, signals)) {
        std::printf("usage: signal_soak [--signals N]   (N > 0, default %lu)\n", DefaultSignals);
        return 2;
    }
    DirectDrawPtr directDraw = CreateWindowlessDirectDraw();
    SurfacePtr surface;
    if (!directDraw ||
        FAILED(CreateSystemSurface(directDraw.get(), X8R8G8B8Format(), SurfaceWidth, SurfaceHeight, surface))) {
        std::printf("no %lux%lu X8R8G8B8 system-memory surface could be made\n", SurfaceWidth, SurfaceHeight);
        return 1;
    }

    const unsigned long warmUpFailed = RunSignals(surface.get(), WarmUpSignals);
    // Must come before counting starts: this function's own brush calls are made from the same
    // program and would otherwise be counted as the signaller's.
    const std::size_t brushesBefore = CountCreatableBrushes(BrushCap);
    // Read after the brush count, so memory which that count leaves in use is already part of the
    // baseline.
    const MemoryUse memoryBefore = CurrentMemoryUse();
    if (!StartCountingBrushCalls()) {
        std::printf("the program's gdi32 import slots for CreateBrushIndirect/DeleteObject were not found\n");
        return 1;
    }
    StartCountingSurfaceDCs(surface.get());

    // The timed span includes the small cost of the counting functions, which are active
    // throughout.
    const LONGLONG start = Timestamp();
    const unsigned long soakFailed = RunSignals(surface.get(), signals);
    const double elapsedUs = MicrosecondsBetween(start, Timestamp());

    // Both counters stop before the second brush count and the band check, since the first creates
    // brushes and the second takes the surface's DC.
    const DcCallCounts dcs = StopCountingSurfaceDCs(surface.get());
    const BrushCallCounts brushes = StopCountingBrushCalls();
    const MemoryUse memoryAfter = CurrentMemoryUse();
    const std::size_t brushesAfter = CountCreatableBrushes(BrushCap);
    const BandCheck band = CheckHeldSignal(surface.get());

    // Counts below the signal count would mean the counters were bypassed, not that all is well.
    const bool brushesBalanced = brushes.brushesCreated == brushes.objectsDeleted && brushes.brushesCreated >= signals;
    // Equality alone would also hold at 0 and 0, so at least one DC per signal is required: 100000
    // signals need 100000 or more.
    const bool dcsBalanced = dcs.taken == dcs.givenBack && dcs.taken >= signals;
    // Extra room passes as well, because only a drop can point to brushes that were not given
    // back.
    const bool brushRoomKept = brushesAfter >= brushesBefore;
    const bool allSignalled = warmUpFailed == 0 && soakFailed == 0;

    std::printf("Surface signal soak: %lux%lu X8R8G8B8 system-memory surface, hold 0 ms, %lu warm-up signals\n",
                SurfaceWidth, SurfaceHeight, WarmUpSignals);
    std::printf("signals run                 %lu (failed: %lu)\n", signals, soakFailed);
    std::printf("elapsed                     %.2f s\n", elapsedUs / 1e6);
    // The parser refuses 0, so the division is defined; 2.5 s over 100000 signals prints 25.0 us.
    std::printf("per signal                  %.1f us\n", elapsedUs / static_cast<double>(signals));
    // Both memory figures are printed for the reader only; no limit is applied to them and they do
    // not affect the exit code.
    std::printf("working set before/after    %lu / %lu KiB\n", KiB(memoryBefore.workingSetBytes),
                KiB(memoryAfter.workingSetBytes));
    std::printf("pagefile usage before/after %lu / %lu KiB\n", KiB(memoryBefore.pagefileBytes),
                KiB(memoryAfter.pagefileBytes));
    std::printf("brush creations/deletions   %lu / %lu  balanced: %s\n", brushes.brushesCreated, brushes.objectsDeleted,
                YesNo(brushesBalanced));
    std::printf("surface DC gets/releases    %lu / %lu  balanced: %s\n", dcs.taken, dcs.givenBack, YesNo(dcsBalanced));
    std::printf("brushes creatable before/after (cap %lu)  %lu / %lu  kept: %s\n", static_cast<unsigned long>(BrushCap),
                static_cast<unsigned long>(brushesBefore), static_cast<unsigned long>(brushesAfter),
                YesNo(brushRoomKept));
    std::printf("band drawn right after soak: %s\n", YesNo(band.drawnRight));
    std::printf("band restored byte for byte: %s\n", YesNo(band.restored));
    std::fflush(stdout);

    // The warm-up's failures count here through `allSignalled`, although the printed failure
    // figure covers the soak alone.
    const bool allPassed =
        allSignalled && brushesBalanced && dcsBalanced && brushRoomKept && band.drawnRight && band.restored;
    return allPassed ? 0 : 1;
}
