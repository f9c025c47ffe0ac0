// Prints how often pavhost's monitor samples the band, on the screen and on an
// offscreen surface's memory, and what decoding one band costs.
#include <cstdio>
#include <vector>

#include "band_monitor.h"
#include "band_decoder.h"
#include "sample_stats.h"
#include "counter_clock.h"
#include "start_code_colours.h"

namespace {

// A DWORD because Sleep takes one and the heading prints it with %lu.
constexpr DWORD WatchMs = 1000;
constexpr int DecodeCalls = 300;

// Samples per millisecond over WatchMs of watching with nothing else going on.
double SamplesPerMs(Watched watched, const SurfaceMemory &memory)
{
    // The third argument is the same for both sources, so their rates compare like with like.
    BandMonitor monitor(watched, memory, false);
    Sleep(WatchMs);
    const MonitorReport report = monitor.Finish(Timestamp());
    // A report without a span yields 0 instead of a division by zero; 2500 samples over 1000 ms
    // yield 2.5.
    return report.spanMs > 0 ? report.samples / report.spanMs : 0;
}

// A start band `width` pixels wide in B, G, R, X order, as the monitor reads it.
std::vector<std::uint8_t> StartBand(int width)
{
    // The vector starts zeroed and the loop writes three bytes of each four, so the X byte stays
    // 0.
    std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * 4 * StartCodeColours.size());
    for (size_t row = 0; row < StartCodeColours.size(); ++row)
        for (int x = 0; x < width; ++x) {
            // Rows follow each other without padding: at width 640, pixel 2 of row 1 starts at
            // byte (640 + 2) * 4 = 2568.
            std::uint8_t *pixel = &pixels[(row * width + x) * 4];
            pixel[0] = GetBValue(StartCodeColours[row]);
            pixel[1] = GetGValue(StartCodeColours[row]);
            pixel[2] = GetRValue(StartCodeColours[row]);
        }
    return pixels;
}

// Times each decode separately over the same pixels. The first one that does not read as Start
// ends the run with -1 in all three figures, which main recognises by the negative median.
Spread DecodeMicroseconds(int width)
{
    const std::vector<std::uint8_t> pixels = StartBand(width);
    const band::PixelRows band = {pixels.data(), width, static_cast<int>(StartCodeColours.size()), width * 4,
                                  band::PixelOrder::Bgrx};
    std::vector<double> times;
    for (int call = 0; call < DecodeCalls; ++call) {
        const LONGLONG start = Timestamp();
        const band::BandReading reading = band::ReadBand(band);
        // The second timestamp is taken before the vector grows and before the code is checked, so
        // neither falls into the measured time.
        times.push_back(MicrosecondsBetween(start, Timestamp()));
        if (reading.code != band::Code::Start)
            return {-1, -1, -1};
    }
    return SpreadOf(times);
}

}  // namespace

int main()
{
    constexpr int Width = 640, Height = 360;
    // Both watches get this one zeroed buffer, and nothing in this program draws into it.
    std::vector<std::uint8_t> surface(static_cast<size_t>(Width) * Height * 4);
    const SurfaceMemory memory = {surface.data(), Width * 4, Width, Height};

    std::printf("pavhost's monitor, %lu ms of watching each; goal: at least 1 sample per ms\n", WatchMs);
    std::printf("%-36s %14s\n", "source", "samples per ms");
    std::printf("%-36s %14.1f\n", "offscreen surface 640x360 (memory)", SamplesPerMs(Watched::SurfaceB, memory));
    std::printf("%-36s %14.1f\n", "screen (GetDC + BitBlt, 16 rows)", SamplesPerMs(Watched::Screen, memory));
    std::printf("\nband decoder, %d decodes of a clean start band\n", DecodeCalls);
    std::printf("%-12s %10s %8s %8s\n", "width", "median us", "p10", "p90");
    bool decoded = true;
    for (int width : {640, 1920, 3840}) {
        const Spread spread = DecodeMicroseconds(width);
        // A width that fails still gets its row of -1 figures and the later widths still run, but
        // the exit status becomes 1.
        decoded = decoded && spread.median >= 0;
        std::printf("%-12d %10.1f %8.1f %8.1f\n", width, spread.median, spread.p10, spread.p90);
    }
    return decoded ? 0 : 1;
}
