// How each row measures: takes the picture and the columns between its bars, gives each
// row's typical values and whether it is one colour; the readings of its levels and matrix
// to try; and the rows normalised by one of them, which the later stages work on.
#pragma once

#include <vector>

#include "levels.h"
#include "scaled_rows.h"
#include "search_types.h"

namespace band::search {

struct MeasuredRow {
    Triple values;  // at the picture's depth
    bool uniform;
    bool lumaUniform;  // the first component alone one level, whatever the others
};

bool operator==(const MeasuredRow &a, const MeasuredRow &b);

struct Interpretation {
    bool limitedRange;
    Matrix matrix;
};

MeasuredRow MeasureRow(const Picture &picture, Span span, int row);

// Each of the picture's rows, top to bottom.
std::vector<MeasuredRow> MeasureRows(const Picture &picture, Span span);

// The readings to try in turn: the tags' first; where they read nothing, every other one
// the user's choice leaves open (tags are often wrong: capture cards mistag range).
std::vector<std::vector<Interpretation>> InterpretationTiers(const Picture &picture);

struct Predictions;

// What the fit works on: the rows measured between the bars, normalised one way; where a
// geometry is followed, what its fits predicted of earlier frames.
struct Rows {
    const Picture &picture;
    Span span;
    const std::vector<MeasuredRow> &measured;
    std::vector<Triple> normalised;
    Interpretation interpretation;
    Predictions *predictions;
};

Rows Normalised(const Picture &picture, Span span, const std::vector<MeasuredRow> &measured,
                Interpretation interpretation, Predictions *predictions = nullptr);

inline double LumaOf(const Rows &rows, int row)
{
    const Triple &v = rows.normalised[row];
    return IsYCbCr(rows.picture) ? v[0] : RgbToYCbCr(v, Matrix::Bt709)[0];
}

// Whether the rows well inside the band about `placement` are each one colour. A fit
// about it moves no row whose kernel reaches below the band into these, and a row that
// is not one colour there fits no code: where one is not, nothing need be fitted.
bool MiddleRowsUniform(const std::vector<MeasuredRow> &measured, Placement placement);

}  // namespace band::search
