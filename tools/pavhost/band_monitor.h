// A thread that reads the band over and over while the main thread is inside a hook,
// and records which codes it saw whole, when, and for how long.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "band_decoder.h"
#include "band_facts.h"
#include "picture_reader.h"

// StretchedScreen: surface B as the presenter stretched it across the screen, read back
// at surface B's own size (MakeStretchedScreenReader).
enum class Watched { SurfaceB, Screen, StretchedScreen };

// What reads `watched`; surfaceB is surface B's memory, and its size.
std::unique_ptr<PictureReader> MakeWatchedReader(Watched watched, const SurfaceMemory &surfaceB);

struct CodeSighting {
    band::Code code = band::Code::None;
    double atMs = 0;   // from the call's start to the first sample that showed it whole
    double forMs = 0;  // from there to the first sample that no longer did
    // The longest it may have shown: from the start of the last read that did not show it
    // (a read can wait its turn with the presenter) to where forMs ends.
    double atMostMs = 0;
    PixelCopy band;     // that first sample, and the whole picture read right after it,
    PixelCopy picture;  // when captures were asked for
};

struct MonitorReport {
    std::vector<CodeSighting> sightings;
    long samples = 0;       // reads that succeeded, the one before the call and the one after it included
    long failedReads = 0;   // reads that failed
    double spanMs = 0;      // from the first sample to the last
    bool bandKept = false;  // the last sample's band is byte for byte the first's
};

class BandMonitor {
public:
    // Starts the thread and returns once it has read the band once, before the call.
    BandMonitor(Watched watched, const SurfaceMemory &surfaceB, bool capture);
    ~BandMonitor();
    BandMonitor(const BandMonitor &) = delete;
    BandMonitor &operator=(const BandMonitor &) = delete;

    // After the call has returned: takes one more sample, stops the thread and reports,
    // with times counted from callStart (a Timestamp() reading).
    MonitorReport Finish(LONGLONG callStart);

private:
    struct Sampling;

    void Run(Watched watched, const SurfaceMemory &surfaceB, bool capture);
    // `capturer`: reads the whole picture beside each new code's band, when captures were asked for.
    void NoteSample(const PixelCopy &sample, LONGLONG readStart, PictureReader *capturer, Sampling &sampling);
    void OpenSighting(band::Code code, const PixelCopy &sample, PictureReader *capturer, LONGLONG seenAt,
                      LONGLONG openedAt);

    HANDLE firstSampleTaken_;
    std::atomic<bool> stop_{false};
    std::vector<LONGLONG> sightingTimes_;   // first and end reading of each sighting
    std::vector<LONGLONG> sightingOpened_;  // the start of the read before each one's first
    MonitorReport report_;
    std::thread thread_;
};
