#include "band_monitor.h"

#include <climits>

#include "counter_clock.h"

namespace {

// A read that keeps failing after the call has returned is given up on.
constexpr int LastSampleAttempts = 1000;

band::Code DecodeBand(const PixelCopy &copy)
{
    if (copy.height < band::BandRows)
        return band::Code::None;
    const band::PixelRows rows = {copy.bytes.data(), copy.width, copy.height,
                                  static_cast<std::ptrdiff_t>(copy.width) * 4, band::PixelOrder::Bgrx};
    return band::ReadBand(rows).code;
}

}  // namespace

std::unique_ptr<PictureReader> MakeWatchedReader(Watched watched, const SurfaceMemory &surfaceB)
{
    switch (watched) {
    case Watched::Screen:
        return MakeScreenReader();
    case Watched::StretchedScreen:
        return MakeStretchedScreenReader(surfaceB.width, surfaceB.height);
    case Watched::SurfaceB:
        break;
    }
    return MakeSurfaceReader(surfaceB);
}

BandMonitor::BandMonitor(Watched watched, const SurfaceMemory &surfaceB, bool capture)
    : firstSampleTaken_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    thread_ = std::thread([this, watched, surfaceB, capture] { Run(watched, surfaceB, capture); });
    WaitForSingleObject(firstSampleTaken_, 2000);
}

BandMonitor::~BandMonitor()
{
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    CloseHandle(firstSampleTaken_);
}

MonitorReport BandMonitor::Finish(LONGLONG callStart)
{
    stop_ = true;
    thread_.join();
    for (std::size_t i = 0; i < report_.sightings.size(); ++i) {
        report_.sightings[i].atMs = MillisecondsBetween(callStart, sightingTimes_[2 * i]);
        report_.sightings[i].forMs = MillisecondsBetween(sightingTimes_[2 * i], sightingTimes_[2 * i + 1]);
        report_.sightings[i].atMostMs = MillisecondsBetween(sightingOpened_[i], sightingTimes_[2 * i + 1]);
    }
    return report_;
}

void BandMonitor::Run(Watched watched, const SurfaceMemory &surfaceB, bool capture)
{
    const std::unique_ptr<PictureReader> reader = MakeWatchedReader(watched, surfaceB);
    PixelCopy first, previous, sample;
    band::Code previousCode = band::Code::None;
    LONGLONG firstTime = 0, sampleTime = 0, previousReadStart = 0;
    int lastAttempts = 0;
    for (;;) {
        const bool last = stop_;
        const LONGLONG readStart = Timestamp();
        if (!reader->Read(band::BandRows, sample)) {
            ++report_.failedReads;
            if (last && ++lastAttempts >= LastSampleAttempts)
                break;
            continue;
        }
        sampleTime = Timestamp();
        // Most samples repeat the one before; only a change needs decoding.
        const bool changed = report_.samples == 0 || sample.bytes != previous.bytes;
        const band::Code code = changed ? DecodeBand(sample) : previousCode;
        if (code != previousCode && previousCode != band::Code::None)
            sightingTimes_.push_back(sampleTime);
        if (code != previousCode && code != band::Code::None) {
            CodeSighting sighting;
            sighting.code = code;
            if (capture) {
                sighting.band = sample;
                reader->Read(INT_MAX, sighting.picture);
            }
            report_.sightings.push_back(std::move(sighting));
            sightingTimes_.push_back(sampleTime);
            sightingOpened_.push_back(report_.samples == 0 ? readStart : previousReadStart);
        }
        if (report_.samples++ == 0) {
            first = sample;
            firstTime = sampleTime;
            SetEvent(firstSampleTaken_);
        }
        previousCode = code;
        previousReadStart = readStart;
        std::swap(previous, sample);
        if (last)
            break;
    }
    if (previousCode != band::Code::None)
        sightingTimes_.push_back(sampleTime);
    report_.spanMs = MillisecondsBetween(firstTime, sampleTime);
    report_.bandKept = report_.samples > 0 && previous.bytes == first.bytes;
}
