// What pavscan prints that is worked out without running it: the progress line's words and
// the wall-clock time of a live input's sightings and frames.
#include <gtest/gtest.h>

#include <chrono>

#include "progress_text.h"
#include "wall_clock_text.h"

namespace {

TEST(ProgressText, GivesThePositionOfTheTotalTheRateAndTheTimeLeft)
{
    const struct {
        double position, total, elapsed;
        const char *text;
    } cases[] = {
        {12.3, 60, 3, "pavscan: 12.3 s of 60.0 s, 4.1x, 12 s left"},
        {30, 3600, 10, "pavscan: 30.0 s of 3600.0 s, 3.0x, 19 min 50 s left"},
        {60, 36000, 10, "pavscan: 60.0 s of 36000.0 s, 6.0x, 1 h 39 min left"},
        {61, 60, 10, "pavscan: 61.0 s of 60.0 s, 6.1x, 0 s left"},  // past what the file stated
        {0, 60, 0, "pavscan: 0.0 s of 60.0 s, 0.0x"},               // no rate yet: no time left
        {10, 0, 10, "pavscan: 10.0 s, 1.0x"},                       // a capture: no total
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgressText(c.position, c.total, c.elapsed), c.text) << c.position << " of " << c.total;
}

TEST(WallClockText, IsIso8601InUtcToTheMillisecond)
{
    using std::chrono::microseconds;
    const struct {
        long long sinceEpoch;  // microseconds
        const char *text;
    } cases[] = {
        {1'799'066'096'789'000, "2027-01-04T12:34:56.789Z"},
        {1'835'481'599'999'999, "2028-02-29T23:59:59.999Z"},  // cut to the millisecond, not rounded
        {0, "1970-01-01T00:00:00.000Z"},
        {-1'000, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WallClockText(std::chrono::system_clock::time_point(microseconds(c.sinceEpoch))), c.text)
            << c.sinceEpoch;
}

}  // namespace
