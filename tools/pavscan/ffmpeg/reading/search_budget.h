// How often a video's frames may have their band searched for while no search finds it.
// Counted in work done, not in time, so that which frames are searched, and so a band's
// first frame, is the same on every run however busy the machine is. A search's first
// step, measuring the rows and finding where they might hold a band (0.03-0.15 ms at
// 1080p, hidden behind the decoder's threads), is not charged: it runs on every
// frame while credit lasts, and a frame whose rows look like no band costs nothing more.
// Each fit of the codes to rows that might (about 0.8 ms whatever the picture's size) is
// charged against credit earned by the pixels of every frame read: decoding and reading
// take about a nanosecond a pixel at 1080p, so at one part in Share a fit is earned every
// FitPixels pixels, every 16 frames at 1080p, every 555 at 320x180. So that a band's first
// frames are searched even where the credit is spent, a frame whose top rows look like a
// stretched band's first rows, while no band has been found, runs into a debt of at most
// MaxDebt fits, paid back before the next such run.
#pragma once

#include <algorithm>
#include <cstdint>

namespace media {

class SearchBudget {
public:
    // Credit, in pixels read: a fit is worth FitPixels.
    static constexpr std::int64_t Share = 40;
    static constexpr std::int64_t FitPixels = 800'000 * Share;
    // A scan starts with the credit of a few searches, saves no more while the band reads,
    // and a band-like frame may run this far into debt: about 50 ms of fits.
    static constexpr std::int64_t MaxCredit = 128 * FitPixels, MaxDebt = 64 * FitPixels;

    // A frame of `pixels` read earns its share.
    void Earn(std::int64_t pixels) { credit_ = std::min(MaxCredit, credit_ + pixels); }

    // Whether a search may run now, `bandLike` where the frame shows evidence of a band not
    // yet found.
    bool Allows(bool bandLike = false) const { return credit_ >= (bandLike ? -MaxDebt : 0); }

    // A search that ran `fits` fits is paid for.
    void Spend(int fits) { credit_ -= fits * FitPixels; }

private:
    std::int64_t credit_ = MaxCredit;
};

}  // namespace media
