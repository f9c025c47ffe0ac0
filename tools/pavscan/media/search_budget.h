// How often a video's frames may have their band searched for while no search finds it:
// the searches together take at most a small share of the time the scan spends otherwise,
// so a recording whose band cannot be read is scanned barely slower. A search that exits
// early (no band-like rows: well under a millisecond at 1080p) may then still run on
// almost every frame; a full one that fails (12-17 ms at 1080p) about every 40 frames of
// a capture read as it plays at 60 frames a second, more seldom in a file read faster.
// Wall-clock time: which frames are searched may vary from run to run. So that a band's
// first frames do not, a frame whose top rows look like a stretched band's first rows,
// while no band has been found, is searched even where the share is spent, running into a
// debt of at most MaxDebt: a few full searches, paid back before the next such run.
#pragma once

#include <algorithm>
#include <chrono>

namespace media {

class SearchBudget {
public:
    using Clock = std::chrono::steady_clock;

    // Whether a search may run now, `bandLike` where the frame shows evidence of a band not
    // yet found; the time since the last call earns its share first.
    bool Allows(bool bandLike = false)
    {
        const Clock::time_point now = Clock::now();
        credit_ = std::min(MaxCredit, credit_ + (now - since_) / Share);
        since_ = now;
        return credit_ >= (bandLike ? -MaxDebt : Clock::duration::zero());
    }

    // A search that ran from `start` until now is paid for.
    void Spend(Clock::time_point start)
    {
        const Clock::time_point now = Clock::now();
        credit_ -= now - start;
        since_ = now;
    }

private:
    // Searches take at most one part in Share of the scan's time; credit saved while the
    // band reads pays for no more than a few searches in a row.
    static constexpr int Share = 40;
    static constexpr Clock::duration MaxCredit = std::chrono::milliseconds(100);
    // A debt of 50 ms: three failing searches at 1080p, nine at a 1024x192 capture; about
    // 2 s of scanning pay it back.
    static constexpr Clock::duration MaxDebt = std::chrono::milliseconds(50);

    Clock::duration credit_ = Clock::duration::zero();
    Clock::time_point since_ = Clock::now();
};

}  // namespace media
