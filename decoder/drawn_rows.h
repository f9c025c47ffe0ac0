// The rows a fit compares as a scaler would have drawn a band (a code's, or a wrong band's
// nearest it) at one placement and kernel (two scalers, where the placement's screen says
// so): takes the normalised rows and the band's row colours (and a followed geometry's
// Predictions, where kept), gives each picture row drawn and the chroma that 4:2:0
// filters, a Y'CbCr scaler and a lossy coder's blocks make of its pair.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fit_predictions.h"
#include "measured_rows.h"

namespace band::search {

// Lossy coders transform 4:2:0 chroma in blocks of 4 chroma rows (8 picture rows) from the
// picture's top.
inline constexpr int CodedBlockRows = 8;

// The code rows, a bit each, that make up `share` or more of `drawn`.
std::uint16_t CodeRowsMakingUp(const DrawnRow &drawn, double share);

// The rows a fit compares, drawn on demand from the band's foot up, with what the chroma
// filters and a Y'CbCr scaler make of the pairs. Below the band the chroma is the picture's
// own, as measured.
class DrawnRows {
public:
    DrawnRows(const Rows &rows, const RowColours &colours, Placement placement, Kernel kernel, int first, int last);

    bool Pairs() const { return pairs_; }

    // Drawn row `row`, with the rows its pair's chroma filters reach.
    const DrawnRow &Row(int row)
    {
        Prediction &prediction = *prediction_;
        for (int needed = pairs_ ? SourceRow((blocks_ ? BlockOf(row) : row) >> 1, 0) : row; prediction.lowest > needed;)
            Draw(--prediction.lowest);
        return prediction.drawn[row - from_];
    }
    // For the rows compared, the band's.
    const Triple &YCbCr(int row) const { return prediction_->ycbcr[row - from_]; }
    const Triple &UnclippedYCbCr(int row) const { return prediction_->unclipped[row - from_]; }

    // The filtered chroma on average over the coded block that holds row `row`; for sharp
    // rows only, whose fits draw the blocks about the band.
    PairChroma BlockMean(int row, Kernel filter) const;

    PairChroma Filtered(int row, Kernel filter) const;

    // Row `row`'s pair's chroma as a scaler that converts to 4:2:0 as it scales draws it: the
    // code scaled to half the rows, the chroma rows centred between their pairs' rows. Its
    // kernel reaches farther below the band than the rows' own: the picture's rows there are
    // taken as what they show.
    PairChroma Scaled(int row);

    // Below one row a code row, where a kernel shrinking the band reaches the picture below
    // it from its last rows: row `row` (drawn as `drawn`) with the picture's rows there taken
    // as the rows just below the band show them, and what they may add besides left open
    // only as far as half the spread of those rows and BelowSlack. The rows there vary
    // little where the picture is smooth, as a screen's picture often is.
    struct Estimated {
        DrawnRow drawn;
        Triple ycbcr, unclippedYCbCr;
    };
    Estimated WithRowsBelow(int row, const DrawnRow &drawn);

    // Of the rows `compared`, a bit each from the band's last row up.
    Clearest ClearestOf(const std::bitset<MostRowsCompared> &compared);

    // Scaled's chroma on average over the coded block that holds row `row`, as BlockMean's;
    // Scaled then gives another row's pair afresh.
    PairChroma ScaledBlockMean(int row);

    // The code rows that made up enough of the chroma row Scaled last gave.
    std::uint16_t ScaledRows() const { return scaledRows_; }

    // Row `row` compared by `compare`, or as an earlier frame compared it where that holds
    // still; whether the comparing took in rows below the band, as measured, noted.
    template <typename Comparer>
    ComparedRow Compared(int row, Comparer compare)
    {
        readBelow_ = false;
        if (rows_.predictions == nullptr)
            return compare();
        std::vector<ComparedRow> &kept = prediction_->compared[rows_.interpretation.limitedRange];
        kept.resize(static_cast<std::size_t>(last_ - from_ + 1));
        ComparedRow &compared = kept[static_cast<std::size_t>(row - from_)];
        if (!rows_.predictions->StillHolds(compared, row, last_)) {
            compared = compare();
            compared.frame = rows_.predictions->frame;
            compared.readsBelow = compared.readsBelow || readBelow_;
        }
        return compared;
    }

private:
    static int BlockOf(int row) { return row - (row % CodedBlockRows + CodedBlockRows) % CodedBlockRows; }
    // The `i`th of the rows a 4:2:0 filter draws chroma row `chromaRow` from, the first
    // ChromaReach - 1 rows above its two. Where the stream says the frame is woven, each
    // chroma row is its field's (the top field's even ones): its rows are that field's.
    int SourceRow(int chromaRow, int i) const
    {
        if (!fields_)
            return 2 * chromaRow - ChromaReach + 1 + i;
        return 2 * (2 * (chromaRow >> 1) - ChromaReach + 1 + i) + (chromaRow & 1);
    }

    // A lowpass over a picture already 4:2:0 blurs its chroma rows as rows: [1 2 1] / 4 over
    // the pairs' chroma as `filter` made it of the code's own rows, each field's first chroma
    // row taking itself for the one above.
    PairChroma LowpassedPairs(int row, Kernel filter) const;
    // Pair `pair`'s chroma filtered from the code's rows as they stood before the lowpass;
    // below the band, from the picture's rows as measured.
    PairChroma UnblurredPair(int pair, Kernel filter) const;
    ScaledPair DrawScaled(int pair, std::size_t index);
    // Rows past the picture's edges repeat its edge rows, as scalers take them.
    void Draw(int row);

    const Rows &rows_;
    const RowColours &colours_;
    Placement placement_;
    Kernel kernel_;
    AboveBand above_;
    int last_;
    bool pairs_;
    bool fields_;  // whether each chroma row is one field's
    bool blocks_;  // whether BlockMean is wanted: sharp rows only
    int from_;
    std::optional<std::vector<Triple>> below_;  // for Scaled and WithRowsBelow, once wanted
    std::optional<Prediction> own_;             // where no geometry is followed
    Prediction *prediction_;
    std::uint16_t scaledRows_ = 0;    // the code rows making up enough of the pair Scaled last gave, a bit each
    mutable bool readBelow_ = false;  // whether the row being compared took them in
};

}  // namespace band::search
