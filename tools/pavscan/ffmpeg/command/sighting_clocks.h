// When a live input's sightings began by the system's clock: the arrival of each one's first
// frame, as the input took it, never worked out from the stream's times. Only the frames
// that begin the detector's open run or its lead-in are kept, so that memory stays the same
// however long a run goes on.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "band_detector.h"

class SightingClocks {
public:
    // Before frame number `frame` is fed to the detector.
    void Arrived(long frame, std::chrono::system_clock::time_point at);

    // When `sighting`'s first frame arrived (WallClockText); empty where no arrival was noted.
    std::string WallClockOf(const band::Sighting &sighting) const;

    // After a frame was fed and the sightings it ended were taken: the arrivals that its
    // open run and lead-in may still begin with, and no others.
    void KeepFor(const band::Detector &detector);

private:
    struct Arrival {
        long frame;
        std::chrono::system_clock::time_point at;
    };
    std::vector<Arrival> arrivals_;  // three at most
};
