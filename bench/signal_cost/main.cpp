// Prints what one surface signal costs beyond its hold, beside the floor of the
// platform calls it cannot avoid, on system-memory surfaces of three sizes and two depths.
#include <cstdio>
#include <vector>

#include "PavLum_DD7.h"
#include "signal/surface_signaller.h"
#include "signal_cost/floor_calls.h"
#include "sample_stats.h"
#include "bench_surfaces.h"
#include "counter_clock.h"

namespace {

// These first rounds run in full but are not recorded, so that one-time costs such as the first
// allocation of the band buffer stay out of the figures.
constexpr int WarmUpCalls = 50;
constexpr int TimedCalls = 2000;

struct SurfaceSize {
    DWORD width;
    DWORD height;
};

// main pairs each size with both formats, which makes six rows.
constexpr SurfaceSize Sizes[] = {{640, 480}, {1920, 1080}, {3840, 2160}};
// Pointers to functions that return a format by reference; main calls them when it needs the
// format.
const DDPIXELFORMAT &(*const Formats[])() = {R5G6B5Format, X8R8G8B8Format};

// Three lists filled in step: entry n of each comes from the same round.
struct Timings {
    std::vector<double> signal;
    std::vector<double> floor;
    std::vector<double> floorWithBlock;
};

// Signal and floor take turns, so drift in the machine or in Wine falls on both alike.
bool TimeSignalAndFloor(IDirectDrawSurface7 *surface, Timings &timings)
{
    // Lives across the rounds, so RunSignalFloor allocates during warm-up and not in a recorded
    // round.
    std::vector<std::uint8_t> band;
    for (int call = 0; call < WarmUpCalls + TimedCalls; ++call) {
        const LONGLONG start = Timestamp();
        // A hold of 0 leaves just the signal's own work in the measured time.
        const bool signalled = ShowCodeOnSurface(surface, surface, StartCode, SignalRows, 0) == ResultOk;
        // Each timestamp ends one measurement and starts the next, so the three spans adjoin and
        // results are checked after the last one.
        const LONGLONG signalEnd = Timestamp();
        const bool floored = RunSignalFloor(surface, band);
        const LONGLONG floorEnd = Timestamp();
        const bool flooredWithBlock = RunSignalFloorWithSaveBlock(surface);
        const LONGLONG blockFloorEnd = Timestamp();
        if (!signalled || !floored || !flooredWithBlock)
            return false;
        if (call >= WarmUpCalls) {
            timings.signal.push_back(MicrosecondsBetween(start, signalEnd));
            timings.floor.push_back(MicrosecondsBetween(signalEnd, floorEnd));
            timings.floorWithBlock.push_back(MicrosecondsBetween(floorEnd, blockFloorEnd));
        }
    }
    return true;
}

void PrintRow(const char *size, DWORD bitCount, const Timings &timings)
{
    const Spread signal = SpreadOf(timings.signal);
    const Spread floor = SpreadOf(timings.floor);
    const Spread withBlock = SpreadOf(timings.floorWithBlock);
    // The extra cost as a percentage of the floor's median: 110 us against 100 us gives +10.0%.
    // Medians keep a few slow outliers from deciding the result.
    const double overhead = (signal.median - floor.median) / floor.median * 100.0;
    // The same comparison against the floor that also allocates, which shows how much of the
    // overhead the save block accounts for.
    const double overBlock = (signal.median - withBlock.median) / withBlock.median * 100.0;
    std::printf("%-10s %3lu %13.1f %8.1f %8.1f %12.1f %8.1f %8.1f %+10.1f%% %12.1f %+10.1f%%\n", size, bitCount,
                signal.median, signal.p10, signal.p90, floor.median, floor.p10, floor.p90, overhead, withBlock.median,
                overBlock);
}

// False when a surface that was made could not be signalled or floored.
bool MeasureOne(IDirectDraw7 *directDraw, const SurfaceSize &size, const DDPIXELFORMAT &format)
{
    // Room for the longest case: two 32-bit numbers of ten digits, the x and the terminator take
    // 22 characters.
    char sizeName[24];
    std::snprintf(sizeName, sizeof sizeName, "%lux%lu", size.width, size.height);
    SurfacePtr surface;
    const HRESULT created = CreateSystemSurface(directDraw, format, size.width, size.height, surface);
    if (FAILED(created)) {
        std::printf("%-10s %3lu skipped: CreateSurface refused it (0x%08lX)\n", sizeName, format.dwRGBBitCount,
                    static_cast<unsigned long>(created));
        // A surface that could not be created is reported as skipped and does not count as a
        // failure, so the exit status stays unaffected.
        return true;
    }
    Timings timings;
    // One failed call discards all timings of this surface; no row is printed from part of them.
    if (!TimeSignalAndFloor(surface.get(), timings)) {
        std::printf("%-10s %3lu failed: a signal or a floor call returned an error\n", sizeName, format.dwRGBBitCount);
        return false;
    }
    PrintRow(sizeName, format.dwRGBBitCount, timings);
    return true;
}

}  // namespace

int main()
{
    // Without DirectDraw there is no surface to measure, so the program ends with status 1 before
    // printing a table.
    DirectDrawPtr directDraw = CreateWindowlessDirectDraw();
    if (!directDraw) {
        std::printf("DirectDraw 7 could not be created at normal cooperation\n");
        return 1;
    }
    std::printf("Surface signal cost beyond its hold (hold 0 ms), us per call, %d calls after %d warm-up; "
                "goal: signal within 10%% of the floor\n",
                TimedCalls, WarmUpCalls);
    std::printf("(floor+block: the floor with the band saved in a global block taken and freed per call)\n");
    std::printf("%-10s %3s %13s %8s %8s %12s %8s %8s %11s %12s %11s\n", "size", "bpp", "signal median", "p10", "p90",
                "floor median", "p10", "p90", "overhead", "floor+block", "overhead");
    // MeasureOne stands first in the && below, so a failure does not stop the remaining sizes and
    // formats from being measured.
    bool allRan = true;
    for (const SurfaceSize &size : Sizes)
        for (auto format : Formats)
            allRan = MeasureOne(directDraw.get(), size, format()) && allRan;
    std::fflush(stdout);
    return allRan ? 0 : 1;
}
