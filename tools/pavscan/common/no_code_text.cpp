/*
 * Turns the decoder's reason for finding no code into a sentence, a JSON key or row counts.
 * NoCodeText picks the wording by kind, leaving bands that fit no code to FitsNoCodeText and the
 * arithmetic of a cut-off band to CutOffRowsOf. Sets of codes travel as bit masks, which CodeNames
 * spells out.
 */
#include "no_code_text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "band_geometry_text.h"
#include "palette.h"

namespace {

// A foot this little past a whole row is the fit's, not the band's.
constexpr double FootSlack = 0.05;

// Rounds up, as a row touched in part is still needed: 34.08 gives 35, while 35.04 stays 35 thanks
// to the slack.
int RowsDown(double row)
{
    return static_cast<int>(std::ceil(row - FootSlack));
}

std::string FitsNoCodeText(const band::NoCodeReason &why)
{
    // Clearing the lowest set bit leaves something only if at least two codes tie.
    const bool several = (why.nearest & (why.nearest - 1)) != 0;
    if (!why.fitted)
        return "the top 16 rows look like a band but fit no code: nearest " + CodeNames(why.nearest) +
            (several ? " alike" : "") + ", row " + std::to_string(why.row) + " " + band::PaletteName(why.colour);
    const std::string rows = "rows like a band's, " + WhereTheBandWas({why.top, why.pitch, 0, 0}) + ", ";
    // Within the tolerances, yet not told apart from another code, or not in one place.
    if (why.off <= 1)
        return rows + "lie near " + CodeNames(why.nearest) + ", yet no code reads clearly";
    // Infinity and NaN both fail the test above and arrive here, where they read as "not one
    // colour" instead of a number.
    const std::string off =
        std::isfinite(why.off) ? " off by " + Decimal(why.off, 1) + " times the tolerance" : " not one colour";
    return rows + "fit no code: nearest " + CodeNames(why.nearest) + (several ? " alike" : "") + ", row " +
        std::to_string(why.row) + off;
}

}  // namespace

// For 32 rows held, top 0 and pitch 2.13, the foot is 35, so this gives 32 seen, 35 deep and 48 to
// record. With top 60 the foot is 95, which rounds up to 96 and exceeds the recommended 48.
CutOffRows CutOffRowsOf(const band::NoCodeReason &why)
{
    // A fit may place the band slightly above the picture; rows up there must not count as seen.
    const int top = std::max(0, static_cast<int>(std::lround(why.top)));
    const int foot = RowsDown(why.top + band::BandRows * why.pitch);
    return {why.rows - top, RowsDown(band::BandRows * why.pitch),
            std::max(RecommendedRecordingRows, (foot + band::BandRows - 1) / band::BandRows * band::BandRows)};
}

const char *NoCodeKindKey(band::NoCodeKind kind)
{
    switch (kind) {
    case band::NoCodeKind::NoBandRows:
        return "no_band_rows";
    case band::NoCodeKind::TooSmall:
        return "too_small";
    case band::NoCodeKind::CutOff:
        return "cut_off";
    case band::NoCodeKind::FitsNoCode:
        return "fits_no_code";
    }
    return "unknown";
}

// Names follow the order of AllCodes, not of the bits; an empty set gives an empty string.
std::string CodeNames(unsigned codes)
{
    std::vector<std::string> names;
    for (band::Code code : band::AllCodes)
        if ((codes >> static_cast<int>(code) & 1u) != 0)
            names.emplace_back(band::CodeName(code));
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

std::string NoCodeText(const band::NoCodeReason &why)
{
    // NoBandRows shares the closing return with values outside the enumeration.
    switch (why.kind) {
    case band::NoCodeKind::NoBandRows:
        break;
    case band::NoCodeKind::TooSmall:
        return "a band squeezed to " + Decimal(why.pitch, 2) + " pixels a row from row " + Decimal(why.top, 0) +
            ": too few rows to tell its 16 apart";
    case band::NoCodeKind::CutOff: {
        const CutOffRows rows = CutOffRowsOf(why);
        return "the picture ends " + std::to_string(rows.seen) + " rows into a band " + std::to_string(rows.deep) +
            " rows deep: record at least " + std::to_string(rows.record) + " rows";
    }
    case band::NoCodeKind::FitsNoCode:
        return FitsNoCodeText(why);
    }
    return "no rows that look like a band";
}
