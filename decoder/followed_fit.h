// What a followed geometry keeps from frame to frame: takes each frame's picture layout and
// measured rows, gives the fits' kept predictions (drawn at the geometry's screen rows too,
// where two scalers drew the band) and, where the rows measure as the last frame's did, the
// fits that frame found.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "band_geometry.h"
#include "fit_predictions.h"
#include "refined_fit.h"

namespace band {
namespace search {

// What the fits about a followed geometry rest on besides the rows measured: the picture's
// layout and tags, and the user's choices.
struct Layout {
    ColourModel model;
    int width, rows, depth, chromaShiftX, chromaShiftY;
    Matrix matrix;
    Range range;
    bool matrixForced, rangeForced;
    bool interlaced;  // each 4:2:0 chroma row is then one field's

    explicit Layout(const Picture &p)
        : model(p.model), width(p.width), rows(p.rows), depth(p.depth), chromaShiftX(p.chromaShiftX),
          chromaShiftY(p.chromaShiftY), matrix(p.matrix), range(p.range), matrixForced(p.matrixForced),
          rangeForced(p.rangeForced), interlaced(p.interlaced)
    {
    }

    bool operator==(const Layout &o) const
    {
        return model == o.model && width == o.width && rows == o.rows && depth == o.depth &&
            chromaShiftX == o.chromaShiftX && chromaShiftY == o.chromaShiftY && matrix == o.matrix &&
            range == o.range && matrixForced == o.matrixForced && rangeForced == o.rangeForced &&
            interlaced == o.interlaced;
    }
};

}  // namespace search

// A followed geometry's predictions, and the last frame's rows with what each reading of
// them fitted best: a frame measuring the same reads the same.
struct FollowedGeometry::Kept {
    std::optional<search::Layout> layout;
    search::Predictions predictions;
    std::vector<search::MeasuredRow> measured;
    std::vector<std::optional<search::Found>> refined;  // by reading tried, in turn

    // Readies the kept state for a frame of `picture`'s layout measuring `rows`.
    void Frame(const Picture &picture, const std::vector<search::MeasuredRow> &rows);

    // Marks the rows that `rows` measures otherwise than the last frame did (all, where it
    // kept none) as changed in a frame of their own.
    void Changed(const std::vector<search::MeasuredRow> &rows);

    // Refine's outcome for the `index`th reading tried, as the last frame measuring the same had it.
    template <typename Refiner>
    search::Found Refined(std::size_t index, Refiner refine)
    {
        if (refined.size() <= index)
            refined.resize(index + 1);
        if (!refined[index])
            refined[index] = refine();
        return *refined[index];
    }
};

}  // namespace band
