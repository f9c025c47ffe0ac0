/*
 * Splits a system-clock moment into whole seconds and leftover milliseconds, then prints both as
 * one UTC string.
 */
#include "wall_clock_text.h"

#include <cstdio>
#include <ctime>

std::string WallClockText(std::chrono::system_clock::time_point at)
{
    using namespace std::chrono;
    // Whole seconds down, so that a moment before 1970 keeps its milliseconds positive.
    const auto second = floor<seconds>(at);
    // Always 0 to 999: 250 ms before 1970 floors to second -1 and leaves 750.
    const auto millis = duration_cast<milliseconds>(at - second).count();
    const std::time_t whole = system_clock::to_time_t(second);
    std::tm utc = {};
    gmtime_r(&whole, &utc);
    char text[96];
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}
