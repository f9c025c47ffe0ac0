/*
 * Samples the band on a thread of its own and turns the samples into sightings of codes. The
 * constructor waits for the first sample; Run then reads until told to stop, and NoteSample opens
 * or closes a sighting whenever the decoded code changes. The report and the raw counter readings
 * have no lock: the thread alone writes them while it runs, and Finish reads them only after the
 * join.
 */
#include "band_monitor.h"

#include <climits>

#include "counter_clock.h"

namespace {

// A read that keeps failing after the call has returned is given up on.
constexpr int LastSampleAttempts = 1000;

band::Code DecodeBand(const PixelCopy &copy)
{
    // A picture with fewer rows than the band cannot show a whole code.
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
    // Surface B is the case that leaves the switch.
    return MakeSurfaceReader(surfaceB);
}

BandMonitor::BandMonitor(Watched watched, const SurfaceMemory &surfaceB, bool capture)
    : firstSampleTaken_(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // surfaceB is captured as a copy, so the thread does not depend on the caller's reference.
    thread_ = std::thread([this, watched, surfaceB, capture] { Run(watched, surfaceB, capture); });
    // The event stays unset while reads fail; the time limit keeps the constructor from waiting
    // forever.
    WaitForSingleObject(firstSampleTaken_, 2000);
}

BandMonitor::~BandMonitor()
{
    // Still joinable only if Finish was not called. The handle is closed after the join because
    // the thread sets the event.
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    CloseHandle(firstSampleTaken_);
}

// To be called once: a second join on the same thread would throw.
MonitorReport BandMonitor::Finish(LONGLONG callStart)
{
    stop_ = true;
    thread_.join();
    for (std::size_t i = 0; i < report_.sightings.size(); ++i) {
        // Readings lie in pairs: sighting 1 starts at index 2 and ends at index 3. Run closes a
        // sighting that is still open, so no pair lacks its end.
        report_.sightings[i].atMs = MillisecondsBetween(callStart, sightingTimes_[2 * i]);
        report_.sightings[i].forMs = MillisecondsBetween(sightingTimes_[2 * i], sightingTimes_[2 * i + 1]);
        report_.sightings[i].atMostMs = MillisecondsBetween(sightingOpened_[i], sightingTimes_[2 * i + 1]);
    }
    return report_;
}

// What the thread carries from one sample to the next.
struct BandMonitor::Sampling {
    PixelCopy first, previous;
    band::Code previousCode = band::Code::None;
    LONGLONG firstTime = 0, sampleTime = 0, previousReadStart = 0;
};

void BandMonitor::Run(Watched watched, const SurfaceMemory &surfaceB, bool capture)
{
    const std::unique_ptr<PictureReader> reader = MakeWatchedReader(watched, surfaceB);
    Sampling sampling;
    PixelCopy sample;
    int lastAttempts = 0;
    for (;;) {
        // Taken before the read, so that the last sample is one begun after the stop was asked
        // for.
        const bool last = stop_;
        const LONGLONG readStart = Timestamp();
        if (!reader->Read(band::BandRows, sample)) {
            ++report_.failedReads;
            // Failures count towards the limit only after the stop; before it, reads are retried
            // without end.
            if (last && ++lastAttempts >= LastSampleAttempts)
                break;
            continue;
        }
        NoteSample(sample, readStart, capture ? reader.get() : nullptr, sampling);
        // Must follow NoteSample, which compares the sample with the previous one. The swap also
        // hands the old buffer to the next read.
        std::swap(sampling.previous, sample);
        if (last)
            break;
    }
    // A code still showing at the end is closed at the last sample's time.
    if (sampling.previousCode != band::Code::None)
        sightingTimes_.push_back(sampling.sampleTime);
    report_.spanMs = MillisecondsBetween(sampling.firstTime, sampling.sampleTime);
    report_.bandKept = report_.samples > 0 && sampling.previous.bytes == sampling.first.bytes;
}

void BandMonitor::NoteSample(const PixelCopy &sample, LONGLONG readStart, PictureReader *capturer, Sampling &sampling)
{
    sampling.sampleTime = Timestamp();
    // Most samples repeat the one before; only a change needs decoding.
    const bool changed = report_.samples == 0 || sample.bytes != sampling.previous.bytes;
    const band::Code code = changed ? DecodeBand(sample) : sampling.previousCode;
    // Closing comes before opening to keep the pairs in order. One code seen at 100, another at
    // 250 and none at 400 gives 100, 250, 250, 400.
    if (code != sampling.previousCode && sampling.previousCode != band::Code::None)
        sightingTimes_.push_back(sampling.sampleTime);
    // The code may have appeared at any time since the previous read began, so that start bounds
    // how long it showed; the first sample has only its own.
    if (code != sampling.previousCode && code != band::Code::None)
        OpenSighting(code, sample, capturer, sampling.sampleTime,
                     report_.samples == 0 ? readStart : sampling.previousReadStart);
    if (report_.samples++ == 0) {
        sampling.first = sample;
        sampling.firstTime = sampling.sampleTime;
        // Lets the constructor return, now that there is a first band to compare the last with.
        SetEvent(firstSampleTaken_);
    }
    sampling.previousCode = code;
    sampling.previousReadStart = readStart;
}

void BandMonitor::OpenSighting(band::Code code, const PixelCopy &sample, PictureReader *capturer, LONGLONG seenAt,
                               LONGLONG openedAt)
{
    CodeSighting sighting;
    sighting.code = code;
    if (capturer != nullptr) {
        sighting.band = sample;
        // seenAt was read before this slower capture, so the capture does not shift the sighting's
        // start.
        capturer->Read(INT_MAX, sighting.picture);
    }
    report_.sightings.push_back(std::move(sighting));
    sightingTimes_.push_back(seenAt);
    sightingOpened_.push_back(openedAt);
}
