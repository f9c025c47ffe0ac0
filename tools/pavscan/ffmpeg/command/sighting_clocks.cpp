#include "sighting_clocks.h"

#include <algorithm>

#include "wall_clock_text.h"

void SightingClocks::Arrived(long frame, std::chrono::system_clock::time_point at)
{
    arrivals_.push_back({frame, at});
}

std::string SightingClocks::WallClockOf(const band::Sighting &sighting) const
{
    for (const Arrival &arrival : arrivals_)
        if (arrival.frame == sighting.firstFrame)
            return WallClockText(arrival.at);
    return "";
}

void SightingClocks::KeepFor(const band::Detector &detector)
{
    // A run begins at the frame that opened it, or at the first of the doubtful frames that
    // led in to it.
    const auto begins = [&detector](long frame) {
        return (detector.run && detector.run->firstFrame == frame) ||
            (detector.leadIn.count > 0 && detector.leadIn.firstFrame == frame);
    };
    arrivals_.erase(std::remove_if(arrivals_.begin(), arrivals_.end(),
                                   [&begins](const Arrival &arrival) { return !begins(arrival.frame); }),
                    arrivals_.end());
}
