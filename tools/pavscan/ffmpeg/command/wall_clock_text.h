// A moment by the system's clock as a live input's sightings and frames carry it.
#pragma once

#include <chrono>
#include <string>

// ISO 8601 in UTC to the millisecond, e.g. "2027-01-04T12:34:56.789Z".
std::string WallClockText(std::chrono::system_clock::time_point at);
