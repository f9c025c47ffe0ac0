#include "fit_verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "palette.h"

namespace band::search {
namespace {

// A code fits clearly where every other code lies at least twice as far from the rows.
constexpr double MinFitMargin = 0.5;
// Below one row a code row, every wrong band nearest the code must lie a tenth farther from
// the rows than the code does (and than NearMissFloor): where the truth is such a band, it
// then fits better than the code, lossless or not, and where the layout cannot tell them
// apart (4:2:0 at half a row a code row, 0-0.05), no coding noise tips the choice. Twice
// as far, as against another code, is more than lossy coding leaves: through x264 at crf 23
// at 0.93 rows a code row the code lies 0.5-0.8 tolerances off, a red row dark red 1.3.
constexpr double MinNearMissMargin = 0.1;
// A lowpass over a 4:2:0 picture leaves a wrong row's chroma a quarter of its step (the
// pair's mean halves it, the blur of the chroma rows halves it again): its fit must lie
// well within the tolerances. Through x264 at crf 18 the codes lay within 0.5 of them,
// rows half way to yellow or white 0.89 or more.
constexpr double LowpassOf420Worst = 0.65;
// Below one row a code row, a field's own 4:2:0 chroma row spans twice the code rows a
// frame's pair does: a wrong row moves it half as far, lossy coding as far as ever, so its
// fit too must lie well within the tolerances. Through x264 at crf 18, 720x576 fields at
// 0.75 rows a code row, the codes lay within 0.45 of them, a green row half way to yellow
// 0.73 and 0.81 (each band one woven frame, after other bands).
constexpr double FieldChromaShrunkWorst = 0.65;
// A scaled band's fit this many tolerances off, no farther, as far from every other code
// as a clear fit is, leaves its code possible without reading it: a frame that lossy coding
// smeared, which the frames about it may vouch for (the detector says which may). Through
// x264 at crf 23 such frames lay within 1.25 of the tolerances, through x264 at crf 30
// (veryfast and medium, 2.13 rows a code row) within 1.8, where no frame of the nearest
// wrong band (row 8 half way to yellow) lay nearer than 2.2; at crf 23 wrong rows lay 1.9 off.
constexpr double DoubtfulWorst = 2.0;
// A bar beside the band is at most this bright (0-1) in every row the band covers.
constexpr double MaxBarLevel = 0.12;

// Whether columns [from, to) of `row` are one dark colour, as a bar is.
bool IsBar(const Rows &rows, int from, int to, int row)
{
    if (to <= from)
        return true;
    const MeasuredRow bar = MeasureRow(rows.picture, {from, to}, row);
    const Triple v = Normalise(bar.values, rows.picture.model, rows.picture.depth, rows.interpretation.limitedRange);
    const double level =
        IsYCbCr(rows.picture) ? std::max({v[0], std::fabs(v[1]), std::fabs(v[2])}) : std::max({v[0], v[1], v[2]});
    return bar.uniform && level <= MaxBarLevel;
}

}  // namespace

bool Clear(const Found &found)
{
    const double worst = found.kernel == Kernel::LowpassOf420 ? LowpassOf420Worst
        : found.fieldChromaShrunk                             ? FieldChromaShrunkWorst
                                                              : 1;
    return found.code != Code::None && found.fit.worst <= worst && found.margin >= MinFitMargin &&
        found.nearMissMargin > MinNearMissMargin;
}

bool Doubtful(const Found &found)
{
    return found.code != Code::None && !IsLowpass(found.kernel) && found.fit.worst <= DoubtfulWorst &&
        found.margin >= MinFitMargin && found.nearMissMargin > MinNearMissMargin;
}

bool BarsBeside(const Rows &rows, const Found &found, int inset)
{
    const int first = static_cast<int>(std::floor(found.placement.top));
    const int last = std::min(static_cast<int>(rows.measured.size()) - 1,
                              static_cast<int>(std::ceil(found.placement.top + BandRows * found.placement.pitch)) - 1);
    for (int row = std::max(0, first); row <= last; ++row)
        if (!IsBar(rows, 0, rows.span.left - inset, row) ||
            !IsBar(rows, rows.span.right + inset, rows.picture.width, row))
            return false;
    return true;
}

void Report(const Rows &rows, const Found &found, BandReading &reading)
{
    reading.code = found.code;
    reading.limitedRange = rows.interpretation.limitedRange;
    reading.matrix = IsYCbCr(rows.picture) ? rows.interpretation.matrix : Matrix::Unknown;
    // Across the whole width, the band has no sides to name.
    const bool wholeWidth = rows.span.left == 0 && rows.span.right == rows.picture.width;
    reading.geometry = {found.placement.top, found.placement.pitch, rows.span.left, wholeWidth ? 0 : rows.span.right,
                        BandField::Whole,    found.placement.screen};
    reading.rows.clear();
    const std::array<int, BandRows> &codeRows = CodeRows(found.code);
    for (int k = 0; k < BandRows; ++k) {
        const Triple &values = rows.measured[found.fit.clearestRow[k]].values;
        const std::array<int, 3> measured = {static_cast<int>(values[0] + 0.5), static_cast<int>(values[1] + 0.5),
                                             static_cast<int>(values[2] + 0.5)};
        reading.rows.push_back({measured, codeRows[k], PaletteName(codeRows[k]), found.margin, true});
    }
}

void ReportNone(const Rows &rows, std::optional<Placement> cut, std::optional<Placement> squeezed,
                const std::optional<Nearest> &nearest, BandReading &reading)
{
    NoCodeReason &why = reading.why;
    if (cut) {
        why = {NoCodeKind::CutOff, cut->top, cut->pitch, static_cast<int>(rows.measured.size())};
    } else if (squeezed) {
        why = {NoCodeKind::TooSmall, squeezed->top, squeezed->pitch};
    } else if (nearest) {
        why = {NoCodeKind::FitsNoCode, nearest->placement.top, nearest->placement.pitch};
        why.nearest = nearest->codes;
        why.row = nearest->row;
        why.off = nearest->worst;
        why.fitted = true;
    }
}

void ReportDoubtful(const Rows &rows, const Found &found, BandReading &reading)
{
    Report(rows, found, reading);
    reading.code = Code::None;
    for (int k = 0; k < BandRows; ++k)
        if ((found.fit.rowsBeyond >> k & 1u) != 0) {
            RowReading &row = reading.rows[static_cast<std::size_t>(k)];
            row.possibleColours = 1u << row.paletteIndex;
            row.paletteIndex = -1;
            row.colourName = PaletteName(-1);
            row.margin = 0;
        }
}

}  // namespace band::search
