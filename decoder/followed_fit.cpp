/*
 * Decides frame by frame how much earlier work still holds: another layout drops the predictions,
 * while changed rows drop only the fits found.
 */
#include "followed_fit.h"

#include <algorithm>

namespace band {

void FollowedGeometry::Kept::Frame(const Picture &picture, const std::vector<search::MeasuredRow> &rows)
{
    const search::Layout now(picture);
    if (!layout || !(*layout == now)) {
        layout = now;
        predictions.Clear();
        measured.clear();
    }
    if (rows != measured) {
        // Must come before `measured` is overwritten, as it compares with the last frame's rows.
        Changed(rows);
        measured = rows;
        refined.clear();
    }
}

void FollowedGeometry::Kept::Changed(const std::vector<search::MeasuredRow> &rows)
{
    const long frame = ++predictions.frame;
    predictions.next = 0;
    predictions.changedIn.resize(rows.size(), frame);
    predictions.changedFrom.assign(rows.size() + 1, 0);
    for (std::size_t row = rows.size(); row-- > 0;) {
        if (row >= measured.size() || !(rows[row] == measured[row]))
            predictions.changedIn[row] = frame;
        // Latest change at this row or below: changes in frames 4, 4, 5, 4 give 5, 5, 5, 4.
        predictions.changedFrom[row] = std::max(predictions.changedIn[row], predictions.changedFrom[row + 1]);
    }
}

}  // namespace band
