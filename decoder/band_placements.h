// Where rows could start: takes the normalised rows, gives the trains of peaks that the
// band's coloured rows 0, 2, .. 12 would make, each with the rough placement it gives, and
// the sharp placement its edges give where a scaler left them sharp; the rows where a band
// one row a code row or less could stand; and, below one row a code row, where the rows'
// luma follows the band's.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "measured_rows.h"

namespace band::search {

// A row brighter than this (luma, 0-1) may be one of the band's coloured rows.
inline constexpr double MinPeakLuma = 0.05;

// Rows 0, 2, .. 12 of every code are coloured and the rows between them black: seven peaks
// spaced two code rows apart give the band's top and pitch roughly.
inline constexpr int TrainPeaks = 7;

struct Train {
    Placement rough;
    std::array<double, TrainPeaks> peaks;  // the coloured rows' centres
};

// The centres of the rows brighter than both neighbours (a run of rows within PeakFlatness
// of its first counts as one, so that coding noise splits no row stretched over several),
// in picture rows; rows that are not one colour break the runs.
std::vector<double> PeakCentres(const Rows &rows);

// The trains among `peaks`, as PeakCentres gives them, spaced as a band's coloured rows (one
// peak between two of them passed over, as coding noise raises one in a dark row) and
// fitting within a picture `rows` rows tall, each with the rough placement it gives.
std::vector<Train> RoughPlacements(const std::vector<double> &peaks, int rows);

// A band's top and pitch fitted, least squares, to where its code rows' edges or centres lie:
// each point `at` picture row of code row `codeRow` (fractional: 0.5 its centre).
class LineThroughRows {
public:
    void Add(double codeRow, double at)
    {
        n_ += 1;
        x_ += codeRow;
        y_ += at;
        xx_ += codeRow * codeRow;
        xy_ += codeRow * at;
    }
    Placement Line() const
    {
        const double pitch = (n_ * xy_ - x_ * y_) / (n_ * xx_ - x_ * x_);
        return {(y_ - pitch * x_) / n_, pitch};
    }

private:
    double n_ = 0, x_ = 0, y_ = 0, xx_ = 0, xy_ = 0;
};

// The placement of a band whose coloured rows 0, 2, .. make `count` peaks, fitted to them
// all: finer than a train's rough one, which its first and last peaks give. A peak on the
// picture's first or last row (of `rows`) is a row the edge cut, its centre off: it is left
// out where two others place the band.
Placement Placed(const double *peaks, int count, int rows);

// Where the picture's last peaks, as PeakCentres gives them, are spaced as a band's coloured
// rows and start with red ones, yet the band they start runs past the picture's last row:
// that band's placement. At least 4 peaks: fewer are too like any stripes.
std::optional<Placement> CutOffPlacement(const Rows &rows, const std::vector<double> &peaks);

// The placement that keeps the farthest of the train's edges nearest to where it puts
// that edge: where a scaler left the edges sharp, it lies within half a row of each, a
// narrow range that a fit stepping from a rough placement may step over.
std::optional<Placement> SharpPlacement(const Rows &rows, const Train &train);

// Whether a band's first row could be row `top`: bright enough to be coloured, and at the
// picture's top or stepping up from the row above (below a darker bar; a smooth gradient,
// each row one colour, never steps).
bool StepsUp(const Rows &rows, int top);

// Below one row a code row the coloured rows' peaks merge (at half a row the red and black
// rows blend into one level). The placement about row `start` (one StepsUp) whose rows'
// luma, as a shrinking kernel draws the band's rows 0-13 (alike in every code), lies
// nearest the rows' own: tops from a row above `start` to half a row below it (at the
// picture's top, where a scaler maps the band's top edge onto the picture's, from a fifth
// of a row above it, as overscan crops it, to a tenth below), pitches from MinPitch to 0.98,
// stepped coarsely then finely about the nearest. None where even that lies farther off
// than a band's rows would through lossy coding.
std::optional<Placement> ShrunkPlacement(const Rows &rows, int start);

}  // namespace band::search
