#include "drawn_rows.h"

#include <algorithm>
#include <cmath>

namespace band::search {
namespace {

// Every code row must make up this much of some picture row compared: a row the scaler
// dropped cannot be vouched for.
constexpr double MinRowShare = 0.5;
// A scaler that converts to 4:2:0 as it scales draws each chroma row from the code rows
// about it; each code row must make up this much of some chroma row, or its colour is
// vouched for by luma alone (a nearest-neighbour scaler at one row a code row samples
// only the black rows' chroma). A pair's own mean gives each row a half.
constexpr double MinChromaShare = 0.3;
// Shrinking, a code row makes up at most about `pitch` of a picture row, and where its
// edges straddle two rows, half that of each: its largest share is 0.5-0.62 times the pitch
// (area averaging and bilinear 0.50-0.56, bicubic 0.57-0.61, lanczos 0.61-0.64 from 0.5 to
// 0.94 rows a code row), of a chroma row drawn at half the pitch 0.25-0.31 times. Each code
// row must make up these shares times the pitch: any kernel that weighs every code row
// passes, a nearest-neighbour scaler, which drops some, does not. Whether so small a share
// tells a row's colour is for the margin against the wrong bands nearest the code.
constexpr double MinShrunkRowShare = 0.45, MinShrunkChromaShare = 0.2;

double MinShareOfRow(double pitch)
{
    return pitch < 1 ? MinShrunkRowShare * pitch : MinRowShare;
}

double MinShareOfChromaRow(double pitch)
{
    return pitch < 1 ? MinShrunkChromaShare * pitch : MinChromaShare;
}

// Below one row a code row, the picture's rows below the band as the rows just below it
// show them may still be off by this much (0-1) besides half their spread: a row there
// mixes several of the picture's own, and lossy coding rings.
constexpr double BelowSlack = 0.1;

// The source rows just below the band as the picture shows them where they landed, for a
// kernel that reaches them from the band's last rows.
std::vector<Triple> RowsBelow(const Rows &rows, Placement placement, Kernel kernel)
{
    constexpr int MostRowsBelow = 8;
    const int reach = static_cast<int>(std::ceil(KernelReach(kernel, placement.pitch / 2))) + 1;
    std::vector<Triple> below;
    for (int k = 0; k < std::min(reach, MostRowsBelow); ++k) {
        const int row = static_cast<int>(std::floor(FootOf(placement) + (k + 0.5) * placement.pitch));
        if (row >= static_cast<int>(rows.normalised.size()))
            break;
        const Triple &shown = rows.normalised[row];
        below.push_back(IsYCbCr(rows.picture) ? YCbCrToRgb(shown, rows.interpretation.matrix) : shown);
    }
    return below;
}

// Where a 4:2:0 chroma row sits between the two rows it serves, in rows of its own field
// from the first: midway in a frame's rows; a quarter of the way in a top field's and three
// quarters in a bottom field's (as FFmpeg's scaler weighs them converting each field),
// which puts both midway between the frame's rows of a pair.
enum class Siting { Frame, TopField, BottomField };
constexpr double SitingOffsets[] = {0.5, 0.25, 0.75};

// A 4:2:0 filter's weights on the rows about a chroma row's two, from ChromaReach - 1 rows
// above its first to ChromaReach rows below it, normalised.
using PairWeights = std::array<double, 2 * ChromaReach>;

PairWeights PairWeightsOf(Kernel filter, Siting siting)
{
    PairWeights weights{};
    double sum = 0;
    for (int i = 0; i < 2 * ChromaReach; ++i)
        sum += weights[i] = KernelWeight(filter, (i - (ChromaReach - 1) - SitingOffsets[static_cast<int>(siting)]) / 2);
    for (double &weight : weights)
        weight /= sum;
    return weights;
}

const PairWeights &FilterWeights(Kernel filter, Siting siting)
{
    constexpr int Filters = 3, Sitings = 3;  // Nearest, Bilinear, Bicubic; as Siting
    static const auto weights = [] {
        std::array<std::array<PairWeights, Sitings>, Filters> all{};
        for (int f = 0; f < Filters; ++f)
            for (int at = 0; at < Sitings; ++at)
                all[f][at] = PairWeightsOf(static_cast<Kernel>(f), static_cast<Siting>(at));
        return all;
    }();
    return weights[static_cast<int>(filter)][static_cast<int>(siting)];
}

}  // namespace

std::uint16_t CodeRowsMakingUp(const DrawnRow &drawn, double share)
{
    std::uint16_t codeRows = 0;
    for (int k = 0; k < BandRows; ++k)
        if (drawn.weights[k] >= share)
            codeRows = static_cast<std::uint16_t>(codeRows | 1u << k);
    return codeRows;
}

DrawnRows::DrawnRows(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, int first,
                     int last)
    : rows_(rows), colours_(colours), placement_(placement), kernel_(kernel),
      above_(placement.barAdded        ? AboveBand::AddedBar
                 : placement.top < 0.5 ? AboveBand::FirstRow
                                       : AboveBand::Black),
      last_(last), pairs_(HasChromaPairs(rows.picture)), fields_(HasFieldChroma(rows.picture)),
      blocks_(pairs_ && DrawsSharp(placement, kernel)),
      // A field's filter reaches as many of its own rows, two picture rows apart.
      from_(first - (pairs_ ? (fields_ ? 2 : 1) * ChromaReach + (blocks_ ? CodedBlockRows - 2 : 0) : 0))
{
    const int end = (pairs_ ? (blocks_ ? BlockOf(last) + CodedBlockRows - 1 : last) + ChromaReach : last) + 1;
    if (rows.predictions != nullptr) {
        const ScreenRows &screen = placement.screen;
        prediction_ = &rows.predictions->At({colours.data(), placement.top, placement.pitch, placement.barAdded, kernel,
                                             rows.interpretation.matrix, screen.pitch, screen.host, screen.firstRows},
                                            from_, end);
    } else {
        Predictions::Start(own_.emplace(), from_, end);
        prediction_ = &*own_;
    }
}

PairChroma DrawnRows::BlockMean(int row, Kernel filter) const
{
    PairChroma mean{0, 0, 0};
    for (int pair = BlockOf(row); pair < BlockOf(row) + CodedBlockRows; pair += 2) {
        const PairChroma chroma = Filtered(pair, filter);
        mean.cb += chroma.cb * 2 / CodedBlockRows;
        mean.cr += chroma.cr * 2 / CodedBlockRows;
        mean.unknownWeight = std::max(mean.unknownWeight, chroma.unknownWeight);
    }
    return mean;
}

PairChroma DrawnRows::Filtered(int row, Kernel filter) const
{
    if (kernel_ == Kernel::LowpassOf420)
        return LowpassedPairs(row, filter);
    // Above the rows below the band, the chroma is the prediction's alone.
    const int chromaRow = row >> 1;
    const std::size_t index = static_cast<std::size_t>(chromaRow - (from_ >> 1));
    std::optional<PairChroma> *kept =
        SourceRow(chromaRow, 2 * ChromaReach - 1) <= last_ && index < prediction_->filtered.size()
        ? &prediction_->filtered[index][static_cast<int>(filter)]
        : nullptr;
    if (kept != nullptr && *kept)
        return **kept;
    const PairWeights &weights = FilterWeights(filter,
                                               !fields_                   ? Siting::Frame
                                                   : (chromaRow & 1) == 0 ? Siting::TopField
                                                                          : Siting::BottomField);
    PairChroma pair{0, 0, 0};
    const int count = static_cast<int>(rows_.measured.size());
    for (int i = 0; i < 2 * ChromaReach; ++i) {
        const int at = SourceRow(chromaRow, i);
        const bool measured = at > last_;
        readBelow_ = readBelow_ || measured;
        // Below the band, the chroma measured of the chroma row that holds row `at`: in a
        // woven frame, that of its own field.
        const int holding = fields_ ? 4 * (at >> 2) + 2 * (at & 1) : at;
        const Triple &ycbcr =
            measured ? rows_.normalised[std::clamp(holding, 0, count - 1)] : prediction_->ycbcr[at - from_];
        pair.cb += weights[i] * ycbcr[1];
        pair.cr += weights[i] * ycbcr[2];
        pair.unknownWeight += std::fabs(weights[i]) * (measured ? 0 : prediction_->drawn[at - from_].unknownWeight);
    }
    if (kept != nullptr)
        *kept = pair;
    return pair;
}

PairChroma DrawnRows::LowpassedPairs(int row, Kernel filter) const
{
    const int pair = row >> 1;
    PairChroma blurred{0, 0, 0};
    for (const auto &[at, weight] :
         {std::pair{pair < 2 ? pair : pair - 1, 0.25}, std::pair{pair, 0.5}, std::pair{pair + 1, 0.25}}) {
        const PairChroma source = UnblurredPair(at, filter);
        blurred.cb += weight * source.cb;
        blurred.cr += weight * source.cr;
        blurred.unknownWeight += weight * source.unknownWeight;
    }
    return blurred;
}

PairChroma DrawnRows::UnblurredPair(int pair, Kernel filter) const
{
    const PairWeights &weights = FilterWeights(filter, Siting::Frame);
    const int count = static_cast<int>(rows_.measured.size());
    PairChroma chroma{0, 0, 0};
    for (int i = 0; i < 2 * ChromaReach; ++i) {
        const int at = std::clamp(2 * pair - ChromaReach + 1 + i, 0, count - 1);
        Triple ycbcr = rows_.normalised[at];
        readBelow_ = readBelow_ || at > last_;
        if (at <= last_) {
            const DrawnRow source = DrawRow(colours_, {placement_.top, 1}, Kernel::Nearest, above_, at);
            ycbcr = RgbToYCbCr(source.rgb, rows_.interpretation.matrix);
            chroma.unknownWeight += std::fabs(weights[i]) * source.unknownWeight;
        }
        chroma.cb += weights[i] * ycbcr[1];
        chroma.cr += weights[i] * ycbcr[2];
    }
    return chroma;
}

PairChroma DrawnRows::Scaled(int row)
{
    const int pair = row >> 1;
    const std::size_t index = static_cast<std::size_t>(pair - (from_ >> 1));
    std::vector<ScaledPair> &pairs = prediction_->scaledPairs[rows_.interpretation.limitedRange];
    ScaledPair unkept;
    ScaledPair &scaled = index < pairs.size() ? pairs[index] : unkept;
    // Drawn for this frame, or drawn of the code alone, or of rows below the band that
    // have not changed since.
    const bool holds = scaled.frame >= 0 &&
        (!scaled.readsBelow || rows_.predictions == nullptr || rows_.predictions->StillHoldsBelow(scaled.frame, last_));
    if (!holds)
        scaled = DrawScaled(pair, index);
    readBelow_ = readBelow_ || scaled.readsBelow;
    scaledRows_ = scaled.codeRows;
    return scaled.chroma;
}

DrawnRows::Estimated DrawnRows::WithRowsBelow(int row, const DrawnRow &drawn)
{
    if (!below_)
        below_ = RowsBelow(rows_, placement_, kernel_);
    readBelow_ = true;
    // The widest spread of any component over those rows; unknown, as wide as it can be.
    double spread = below_->empty() ? 1 : 0;
    for (int c = 0; c < 3; ++c)
        for (const Triple &a : *below_)
            for (const Triple &b : *below_)
                spread = std::max(spread, a[c] - b[c]);
    const int count = static_cast<int>(rows_.measured.size());
    DrawnRow estimated = DrawRow(colours_, placement_, kernel_, above_, std::clamp(row, 0, count - 1), *below_);
    estimated.unknownWeight += (drawn.unknownWeight - estimated.unknownWeight) * (spread / 2 + BelowSlack);
    return {estimated, RgbToYCbCr(estimated.rgb, rows_.interpretation.matrix),
            RgbToYCbCr(estimated.unclipped, rows_.interpretation.matrix)};
}

ScaledPair DrawnRows::DrawScaled(int pair, std::size_t index)
{
    // The chroma rows, half as many, scaled from the same screen rows where two scalers drew the band.
    Placement half{placement_.top / 2, placement_.pitch / 2, false, placement_.screen};
    half.screen.pitch /= 2;
    std::optional<DrawnRow> unknownBelow;
    std::optional<DrawnRow> &kept = index < prediction_->scaled.size() ? prediction_->scaled[index] : unknownBelow;
    if (!kept)
        kept = DrawRow(colours_, half, kernel_, above_, pair);
    // Only a pair whose kernel reaches below the band takes in the rows there.
    std::optional<DrawnRow> reaching;
    if (kept->unknownWeight != 0) {
        if (!below_)
            below_ = RowsBelow(rows_, placement_, kernel_);
        reaching = DrawRow(colours_, half, kernel_, above_, pair, *below_);
    }
    const DrawnRow &drawn = reaching ? *reaching : *kept;
    const Triple ycbcr = RgbToYCbCr(drawn.unclipped, rows_.interpretation.matrix);
    return {{ycbcr[1], ycbcr[2], drawn.unknownWeight},
            CodeRowsMakingUp(drawn, MinShareOfChromaRow(placement_.pitch)),
            reaching.has_value(),
            rows_.predictions != nullptr ? rows_.predictions->frame : 0};
}

Clearest DrawnRows::ClearestOf(const std::bitset<MostRowsCompared> &compared)
{
    if (rows_.predictions != nullptr && prediction_->clearestOf == compared)
        return prediction_->clearest;
    std::array<double, BandRows> shares{};
    Clearest clearest;
    for (int row = last_; row > last_ - MostRowsCompared && row >= from_; --row)
        if (compared[static_cast<std::size_t>(last_ - row)]) {
            const DrawnRow &drawn = Row(row);
            for (int k = 0; k < BandRows; ++k)
                if (drawn.weights[k] >= shares[k]) {
                    shares[k] = drawn.weights[k];
                    clearest.row[k] = row;
                }
        }
    clearest.everyRowSeen = std::all_of(shares.begin(), shares.end(),
                                        [&](double share) { return share >= MinShareOfRow(placement_.pitch); });
    if (rows_.predictions != nullptr) {
        prediction_->clearestOf = compared;
        prediction_->clearest = clearest;
    }
    return clearest;
}

PairChroma DrawnRows::ScaledBlockMean(int row)
{
    PairChroma mean{0, 0, 0};
    for (int pair = BlockOf(row); pair < BlockOf(row) + CodedBlockRows; pair += 2) {
        const PairChroma chroma = Scaled(pair);
        mean.cb += chroma.cb * 2 / CodedBlockRows;
        mean.cr += chroma.cr * 2 / CodedBlockRows;
        mean.unknownWeight = std::max(mean.unknownWeight, chroma.unknownWeight);
    }
    return mean;
}

void DrawnRows::Draw(int row)
{
    const int count = static_cast<int>(rows_.measured.size());
    const int inPicture = std::clamp(row, 0, count - 1), at = row - from_;
    Prediction &prediction = *prediction_;
    prediction.drawn[at] = DrawRow(colours_, placement_, kernel_, above_, inPicture);
    prediction.ycbcr[at] = RgbToYCbCr(prediction.drawn[at].rgb, rows_.interpretation.matrix);
    prediction.unclipped[at] = RgbToYCbCr(prediction.drawn[at].unclipped, rows_.interpretation.matrix);
}

}  // namespace band::search
