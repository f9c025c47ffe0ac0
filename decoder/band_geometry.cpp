// The search's order: where the picture is across (content_span), how each row measures
// (measured_rows), where rows could start (band_placements), which code fits there
// (refined_fit, code_fit, fit_verdict); where none fits clearly, where two scalers could
// have drawn it (screen_placements) and which code fits there; and what a followed
// geometry keeps from frame to frame (followed_fit).
#include "band_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "band_placements.h"
#include "content_span.h"
#include "fit_verdict.h"
#include "followed_fit.h"
#include "measured_rows.h"
#include "refined_fit.h"
#include "screen_placements.h"
#include "squeezed_band.h"

namespace band {

BandReading ReadBandAnywhere(const Picture &picture)
{
    const BandReading topRows = ReadBand(picture);
    // No rows read: the picture is not one ReadBand can read at all.
    return topRows.code != Code::None || topRows.rows.empty() ? topRows : ReadBandByGeometry(picture, topRows);
}

namespace {

// The stages' own names, as the search's order reads them.
using namespace search;

// Whether a reading may leave a code possible where none fits clearly: a still's may not,
// a video frame's may, for frames about it to vouch for.
enum class Doubt { RuledOut, LeftPossible };

// A followed band refitted where two scalers drew it lies where it was found: its top
// within half a code row, its pitch within 2%, as even refits keep it.
bool Near(const Placement &placement, const Placement &found)
{
    return std::fabs(placement.top - found.top) <= found.pitch / 2 &&
        std::fabs(placement.pitch / found.pitch - 1) <= 0.02;
}

// The best fit of any code where two scalers could have drawn the band about `about`: a
// sharp host's screen first, measured; a filtered host's, searched, only where that reads
// no code clearly. Following a geometry that two scalers drew, only its host's stretch,
// near where it was `found`. `fits`, where given, is raised by what the search cost.
Found Uneven(const Rows &rows, Placement about, std::optional<Placement> found, int *fits)
{
    const ScreenRows *screen = found ? &found->screen : nullptr;
    auto fit = [&](bool sharpHost) {
        std::vector<Placement> placements = ScreenPlacements(rows, about, sharpHost, screen, fits);
        if (found)
            placements.erase(std::remove_if(placements.begin(), placements.end(),
                                            [&](const Placement &p) { return !Near(p, *found); }),
                             placements.end());
        return FitScreens(rows, placements);
    };
    const Found sharp = !screen || screen->host == Kernel::Nearest ? fit(true) : Found{};
    if (Clear(sharp) || (screen && screen->host == Kernel::Nearest))
        return sharp;
    const Found filtered = fit(false);
    return Clear(filtered) || (filtered.code != Code::None && Better(filtered.fit, sharp.fit)) ? filtered : sharp;
}

// The code that the rows between `content`'s bars fit clearly and alone, about `known` or
// else about every train of peaks they show; where none does and `doubt` allows, the one
// code whose fits alone are doubtful; `reading` as it is where none does. Following a
// geometry, `kept` holds what earlier frames' fits there found. `fits`, where given,
// counts the fits run.
BandReading ReadBetween(const Picture &picture, Span content, std::optional<Placement> known, Doubt doubt,
                        BandReading reading, FollowedGeometry::Kept *kept = nullptr, int *fits = nullptr)
{
    // Scalers ring at the bars' edges: the rows are measured a little inside them.
    const int inset = 2 + (content.right - content.left) / 64;
    const Span span{content.left + (content.left > 0 ? inset : 0),
                    content.right - (content.right < picture.width ? inset : 0)};
    const std::vector<MeasuredRow> measured = MeasureRows(picture, span);

    if (known && !MiddleRowsUniform(measured, *known))
        return reading;
    if (kept != nullptr)
        kept->Frame(picture, measured);
    const std::vector<std::vector<Interpretation>> tiers = InterpretationTiers(picture);
    const Rows tagged = Normalised(picture, content, measured, tiers[0][0]);
    const std::vector<double> peaks = known ? std::vector<double>{} : PeakCentres(tagged);
    const std::vector<Train> trains = RoughPlacements(peaks, picture.rows);
    std::vector<Placement> roughs;
    std::vector<std::optional<Placement>> sharps;
    if (known) {
        roughs.push_back(*known);
        sharps.emplace_back();
    }
    for (const Train &train : trains) {
        roughs.push_back(train.rough);
        sharps.push_back(SharpPlacement(tagged, train));
    }
    // A lowpass blurs dark rows below bright ones out of the train of peaks: a band one row
    // a code row is tried where it stands wherever its first row is bright enough to be
    // coloured, steps up from the row above it (the band starts at the picture's top or
    // below a darker bar; a smooth gradient, each row one colour, never steps) and its rows
    // are each one colour. Below one row a code row, it is looked for about each such row
    // by its rows' luma.
    std::vector<Placement> standing;
    double shrunkFoot = -Infinity;
    for (int top = 0; !known && top + BandRows * MinPitch <= picture.rows; ++top) {
        // The rows of a band found so are not looked through again.
        if (top < shrunkFoot || !StepsUp(tagged, top))
            continue;
        if (top + BandRows <= picture.rows && MiddleRowsUniform(measured, {static_cast<double>(top), 1}))
            standing.push_back({static_cast<double>(top), 1});
        if (MiddleRowsUniform(measured, {static_cast<double>(top), MinPitch}))
            if (const std::optional<Placement> shrunk = ShrunkPlacement(tagged, top)) {
                standing.push_back(*shrunk);
                shrunkFoot = shrunk->top + BandRows * shrunk->pitch;
            }
    }
    std::optional<Found> chosen;
    std::optional<Rows> chosenRows;
    // Where no code fits clearly: the best doubtful fit, and every code that one fitted.
    std::optional<Found> doubtful;
    std::optional<Rows> doubtfulRows;
    unsigned doubtfulCodes = 0;
    std::size_t tried = 0;
    // A followed band is read where it was found; refitted about there only where no
    // reading fits there clearly (lossy coding moved it a little, or the geometry given was
    // not a search's): evenly, and where two scalers drew it, as they did too. Heavy coding
    // may fit a plainly even stretch better as two scalers' on the frames it was found in,
    // and the next code's frames only evenly (x264 at crf 30, 2.13 rows a code row). Only a
    // refit leaves a code in doubt, as it is the finer fit. A search tries where two scalers
    // could have drawn the band only where no even fit reads a code clearly, about each even fit.
    enum Pass { There, Even, TwoScalers };
    const bool unevenKnown = known && known->screen.pitch > 0;
    for (std::size_t tier = 0; tier < tiers.size() && !chosen; ++tier) {
        std::vector<Placement> refitted;  // where each reading's even fit placed the band, in turn
        for (int pass = known ? There : Even; pass <= TwoScalers && !chosen; ++pass) {
            if (pass == TwoScalers && known && !unevenKnown)
                continue;
            std::size_t turn = 0;
            for (std::size_t candidate = 0; candidate < roughs.size() + standing.size(); ++candidate)
                for (Interpretation interpretation : tiers[tier]) {
                    const std::size_t index = turn++;
                    // A band one row a code row, standing where it is, is not two scalers'.
                    if (pass == TwoScalers && candidate >= roughs.size())
                        continue;
                    const bool stands = known.has_value() || candidate >= roughs.size();
                    const Placement rough =
                        candidate < roughs.size() ? roughs[candidate] : standing[candidate - roughs.size()];
                    Rows rows = Normalised(picture, content, measured, interpretation,
                                           kept != nullptr ? &kept->predictions : nullptr);
                    auto refine = [&] {
                        if (fits != nullptr)
                            ++*fits;
                        if (pass == There)
                            return FitAt(rows, rough);
                        if (pass == Even)
                            return Refine(rows, rough, stands,
                                          candidate < roughs.size() ? sharps[candidate] : std::nullopt);
                        return Uneven(rows, unevenKnown ? rough : refitted[index], known, fits);
                    };
                    const Found found = kept != nullptr ? kept->Refined(tried++, refine) : refine();
                    if (pass == Even)
                        refitted.push_back(found.code != Code::None ? found.placement : rough);
                    if (doubt == Doubt::LeftPossible && pass != There && !Clear(found) && Doubtful(found) &&
                        BarsBeside(rows, found, inset)) {
                        doubtfulCodes |= 1u << static_cast<int>(found.code);
                        if (!doubtful || Better(found.fit, doubtful->fit)) {
                            doubtful = found;
                            doubtfulRows.emplace(rows);
                        }
                    }
                    if (!Clear(found) || !BarsBeside(rows, found, inset))
                        continue;
                    if (chosen && chosen->code != found.code) {
                        // Two codes fit in two places: neither can be vouched for.
                        const unsigned both = 1u << static_cast<int>(chosen->code) | 1u << static_cast<int>(found.code);
                        ReportNone(rows, std::nullopt, std::nullopt,
                                   Nearest{both, found.placement, std::max(chosen->fit.worst, found.fit.worst), -1},
                                   reading);
                        return reading;
                    }
                    if (!chosen || Better(found.fit, chosen->fit)) {
                        chosen = found;
                        chosenRows.emplace(std::move(rows));
                    }
                }
        }
    }
    if (chosen) {
        Report(*chosenRows, *chosen, reading);
        return reading;
    }
    if (doubtful && doubtfulCodes == 1u << static_cast<int>(doubtful->code))
        ReportDoubtful(*doubtfulRows, *doubtful, reading);
    // Why not: every code fitted whole where the rows might have held a band, each train
    // placed as finely as its peaks place it.
    std::vector<Placement> placements = standing;
    if (known)
        placements.push_back(*known);
    for (const Train &train : trains)
        placements.push_back(Placed(train.peaks.data(), TrainPeaks, picture.rows));
    for (const std::optional<Placement> &sharp : sharps)
        if (sharp)
            placements.push_back(*sharp);
    ReportNone(tagged, known ? std::nullopt : CutOffPlacement(tagged, peaks),
               known ? std::nullopt : SqueezedBand(tagged), NearestCode(tagged, placements), reading);
    return reading;
}

BandReading Search(const Picture &picture, BandReading reading, Doubt doubt, int *fits)
{
    if (picture.rows < BandRows)
        return reading;
    const std::optional<Span> content = ContentSpan(picture);
    return content ? ReadBetween(picture, *content, std::nullopt, doubt, std::move(reading), nullptr, fits) : reading;
}

}  // namespace

BandReading ReadBandByGeometry(const Picture &picture, BandReading reading, int *fits)
{
    return Search(picture, std::move(reading), Doubt::RuledOut, fits);
}

BandReading ReadFrameByGeometry(const Picture &picture, BandReading reading, int *fits)
{
    return Search(picture, std::move(reading), Doubt::LeftPossible, fits);
}

bool LooksStretchedFromTheTop(const BandReading &topRows)
{
    // A band shrunk to half a row a code row covers only the first half of them, each a
    // blend that may match no colour; its rows step up or down by a good share of the range
    // somewhere (from dark red to dark green at half a row), where a gradient's creep.
    const int covered = static_cast<int>(BandRows * search::MinPitch), step = (1 << topRows.depth) / 8;
    const std::vector<RowReading> &rows = topRows.rows;
    if (rows.size() != BandRows)
        return false;
    bool steps = false;
    for (int row = 0; row < covered; ++row) {
        if (!rows[row].uniform)
            return false;
        for (int c = 0; c < 3 && row > 0; ++c)
            steps = steps || std::abs(rows[row].measured[c] - rows[row - 1].measured[c]) >= step;
    }
    return steps;
}

BandReading ReadBandAt(const Picture &picture, const BandGeometry &geometry, BandReading reading)
{
    return FollowedGeometry(geometry).Read(picture, std::move(reading));
}

FollowedGeometry::FollowedGeometry(const BandGeometry &geometry) : geometry_(geometry), kept_(std::make_unique<Kept>())
{
}

FollowedGeometry::~FollowedGeometry() = default;
FollowedGeometry::FollowedGeometry(FollowedGeometry &&) noexcept = default;
FollowedGeometry &FollowedGeometry::operator=(FollowedGeometry &&) noexcept = default;

BandReading FollowedGeometry::Read(const Picture &picture, BandReading reading)
{
    const BandGeometry &geometry = geometry_;
    const int right = geometry.right == 0 ? picture.width : geometry.right;
    // A top a little above the picture is one the search may report for a band at row 0.
    const bool placed = geometry.pitch >= MinPitch && geometry.pitch <= MaxPitch && geometry.left >= 0 &&
        geometry.left < right && right <= picture.width;
    if (!placed || picture.rows < BandRows)
        return reading;
    // Only the rows a fit about the geometry compares are measured: the band's, as far as
    // refining may move and widen it, and the chroma pairs' reach below.
    Picture near = picture;
    const double end = geometry.top + (BandRows + 2) * geometry.pitch * 1.1;
    near.rows = std::min(picture.rows, static_cast<int>(std::ceil(end)) + 2 * ChromaReach);
    return ReadBetween(near, {geometry.left, right}, Placement{geometry.top, geometry.pitch, false, geometry.screen},
                       Doubt::LeftPossible, std::move(reading), kept_.get());
}

BandReading FollowedGeometry::Read(const Picture &picture)
{
    // As ReadBand reports top rows that spell no code: in the picture's model and depth,
    // 4:2:0 read by row pairs.
    const bool rowPairs = search::HasChromaPairs(picture);
    return Read(picture, BandReading{Code::None, {}, picture.model, picture.depth, false, Matrix::Unknown, rowPairs});
}

}  // namespace band
