// Prints what reading the band and following it through the detector costs per frame,
// beside a plain copy of the same band bytes: the least any reader of those bytes pays.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <vector>

#include "band_detector/band_frames.h"
#include "decoder/band_detector.h"
#include "signal_cost/sample_stats.h"

namespace {

constexpr int FramesPerSample = 50;
constexpr int Samples = 201;
constexpr double GoalRatio = 3;
constexpr double Fps = 60;

using Clock = std::chrono::steady_clock;

double NsPerFrame(Clock::duration took)
{
    return std::chrono::duration<double, std::nano>(took).count() / FramesPerSample;
}

struct Layout {
    const char *name;
    BandFrame (*make)(int width);
};

const Layout Layouts[] = {
    {"yuv420p BT.709 limited", [](int width) { return Yuv420Band(width, band::Matrix::Bt709, band::Range::Limited); }},
    {"yuv420p untagged", [](int width) { return Yuv420Band(width, band::Matrix::Unknown, band::Range::Unknown); }},
    {"bgrx", BgrxBand},
};
constexpr int Widths[] = {1920, 3840};

// A destination just past its source modulo 4 KiB slows a copy many times over (seen:
// 42 us instead of 3 us for 120 KiB), which would flatter the ratio: lay it at the
// source's own offset within a page.
std::uint8_t *AtSourcePageOffset(std::vector<std::uint8_t> &buffer, const std::uint8_t *source)
{
    constexpr std::uintptr_t Page = 4096;
    const auto wanted = reinterpret_cast<std::uintptr_t>(source) % Page;
    const auto have = reinterpret_cast<std::uintptr_t>(buffer.data()) % Page;
    return buffer.data() + (wanted + Page - have) % Page;
}

struct Timings {
    std::vector<double> detector;
    std::vector<double> followOnly;   // the detector fed a reading made once: its own share
    std::vector<double> copy;
    bool followed;   // the detector saw one start code over every frame fed
};

// Every frame fed showed the band: one start code, still open at the end.
bool SawOneStartCode(band::Detector &detector, long fed)
{
    const std::vector<band::Sighting> open = band::FinishDetector(detector);
    return open.size() == 1 && open[0].code == band::Code::Start && open[0].frames == fed;
}

// Detector and copy take turns, so drift in the machine falls on both alike.
Timings Time(const BandFrame &frame)
{
    Timings timings;
    band::Detector detector = band::MakeDetector(0), follower = band::MakeDetector(0);
    const band::BandReading reading = band::ReadBand(frame.picture);
    std::vector<std::uint8_t> copyBuffer(frame.bytes.size() + 4096);
    std::uint8_t *copy = AtSourcePageOffset(copyBuffer, frame.bytes.data());
    volatile std::uint8_t sink = 0;
    long fed = 0;
    bool ended = false;
    for (int sample = 0; sample < Samples + 1; ++sample) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < FramesPerSample; ++i, ++fed)
            ended = !band::FeedFrame(detector, frame.picture, fed / Fps).empty() || ended;
        const Clock::time_point detected = Clock::now();
        for (int i = 0; i < FramesPerSample; ++i)
            ended = !band::FeedFrame(follower, reading, (fed - FramesPerSample + i) / Fps).empty() || ended;
        const Clock::time_point followed = Clock::now();
        for (int i = 0; i < FramesPerSample; ++i) {
            std::memcpy(copy, frame.bytes.data(), frame.bytes.size());
            sink = sink + copy[static_cast<std::size_t>(i) % frame.bytes.size()];
        }
        const Clock::time_point copied = Clock::now();
        if (sample > 0) {   // the first warms the caches
            timings.detector.push_back(NsPerFrame(detected - start));
            timings.followOnly.push_back(NsPerFrame(followed - detected));
            timings.copy.push_back(NsPerFrame(copied - followed));
        }
    }
    timings.followed = !ended && SawOneStartCode(detector, fed) && SawOneStartCode(follower, fed);
    return timings;
}

}  // namespace

int main()
{
    std::printf("ReadBand + FeedFrame per frame beside a copy of the band's bytes, ns (median of %d samples of %d "
                "frames); goal: within %.0fx of the copy\n",
                Samples, FramesPerSample, GoalRatio);
    std::printf("(follow only: FeedFrame given a reading made once)\n");
    std::printf("%-24s %6s %9s %9s %15s %12s %8s %8s %7s\n", "layout", "width", "bytes", "detector", "p10..p90",
                "follow only", "copy", "ratio", "goal");
    bool allFollowed = true;
    for (const Layout &layout : Layouts)
        for (int width : Widths) {
            const BandFrame frame = layout.make(width);
            const Timings timings = Time(frame);
            const Spread detector = SpreadOf(timings.detector), copy = SpreadOf(timings.copy);
            const double ratio = detector.median / copy.median;
            std::printf("%-24s %6d %9zu %9.0f %7.0f..%-6.0f %12.0f %8.0f %7.1fx %7s  %s\n", layout.name, width,
                        frame.bytes.size(), detector.median, detector.p10, detector.p90,
                        SpreadOf(timings.followOnly).median, copy.median, ratio, ratio <= GoalRatio ? "met" : "missed",
                        timings.followed ? "" : "(the code was not followed)");
            allFollowed = allFollowed && timings.followed;
        }
    std::fflush(stdout);
    return allFollowed ? 0 : 1;
}
