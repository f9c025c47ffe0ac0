// What the fits predict of a code's rows at one placement and kernel, and what each row
// showed against them: drawn once a fit and, where a geometry is followed, kept from frame
// to frame (Predictions) until the rows they rest on change.
#pragma once

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "renderings.h"

namespace band::search {

// The chroma drawn for the row pair that shares one chroma sample (4:2:0).
struct PairChroma {
    double cb, cr;
    double unknownWeight;  // what the unknown picture below the band may have added
};

// A fit compares at most this many rows: the band's at the widest pitch, and a kernel's
// reach above it.
inline constexpr int MostRowsCompared = 256;

// The picture row most of each code row, among the rows a fit compared, and whether each
// code row made up enough of one.
struct Clearest {
    std::array<int, BandRows> row{};
    bool everyRowSeen = false;
};

// A pair's chroma as a scaler converting to 4:2:0 draws it, with the code rows making up
// enough of it, a bit each.
struct ScaledPair {
    PairChroma chroma;
    std::uint16_t codeRows;
    bool readsBelow;  // whether it took in rows below the band, as measured
    long frame = -1;  // the frame of a followed geometry it was drawn in; -1: not drawn
};

// What one row shows against a fit's drawn rows: whether it is left out, its distance by
// rendering, and the code rows that make up enough of the chroma a Y'CbCr scaler drew for it.
struct ComparedRow {
    long frame = -1;  // the frame of a followed geometry it was compared in; -1: not yet
    bool readsBelow;  // whether it took in rows below the band, as measured
    bool leftOut;
    std::array<double, RenderingCount> distance;
    std::uint16_t scaledRows;
};

// What a fit predicts of one code's rows at one placement and kernel, drawn as far up as
// fits have needed. It depends on the picture's layout and rows given, never on what they show.
struct Prediction {
    int lowest;  // the first row drawn
    std::vector<DrawnRow> drawn;
    std::vector<Triple> ycbcr, unclipped;
    // The pairs' chroma by each filter, where it takes in no row below the band.
    std::vector<std::array<std::optional<PairChroma>, 3>> filtered;
    // The pairs as a scaler converting to 4:2:0 draws them, the rows below the band unknown;
    // and their chroma, by range (full, limited), where the rows below are known.
    std::vector<std::optional<DrawnRow>> scaled;
    std::array<std::vector<ScaledPair>, 2> scaledPairs;
    // What each row compared, by range (full, limited): a row compares alike in any frame
    // where neither it nor any row below the band has changed since.
    std::array<std::vector<ComparedRow>, 2> compared;
    // The rows last compared in full, a bit each from the band's last row up, and the
    // clearest rows they gave.
    std::optional<std::bitset<MostRowsCompared>> clearestOf;
    Clearest clearest;
};

// The predictions of a followed geometry's fits, kept from frame to frame for one layout.
struct Predictions {
    using Key = std::tuple<const Triple *, double, double, bool, Kernel, Matrix, double, Kernel,
                           std::array<std::int16_t, BandRows + 1>>;
    // The fits about one geometry try a few hundred placements each frame, about 1200 over
    // a recording's holds (some 12 KB each); a bound all the same.
    static constexpr std::size_t MostKept = 2048;
    struct KeyHash {
        std::size_t operator()(const Key &key) const
        {
            std::size_t hash = std::hash<const Triple *>()(std::get<0>(key));
            auto mix = [&](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
            mix(std::hash<double>()(std::get<1>(key)));
            mix(std::hash<double>()(std::get<2>(key)));
            mix(std::get<3>(key));
            mix(static_cast<std::size_t>(std::get<4>(key)));
            mix(static_cast<std::size_t>(std::get<5>(key)));
            mix(std::hash<double>()(std::get<6>(key)));
            mix(static_cast<std::size_t>(std::get<7>(key)));
            for (std::int16_t row : std::get<8>(key))
                mix(static_cast<std::size_t>(row));
            return hash;
        }
    };
    std::unordered_map<Key, Prediction, KeyHash> kept;
    // Frames whose measured rows changed, counted; by row, the frame it last changed in,
    // and from each row down the latest of those.
    long frame = 0;
    std::vector<long> changedIn, changedFrom;

    // Whether `compared`, row `row` of a fit whose last row is `last`, compares so still.
    bool StillHolds(const ComparedRow &compared, int row, int last) const
    {
        return compared.frame >= changedIn[static_cast<std::size_t>(row)] &&
            (!compared.readsBelow || StillHoldsBelow(compared.frame, last));
    }

    // Whether no row below `last` has changed since `frame`: where the picture ends with the
    // band, its last row, which rows taken past the picture's foot repeat.
    bool StillHoldsBelow(long frame, int last) const
    {
        return frame >= changedFrom[std::min(static_cast<std::size_t>(last) + 1, changedIn.size() - 1)];
    }

    // A frame's fits ask for the predictions in the order the last frame's did, as a rule:
    // each is looked for first where that order had it.
    std::vector<std::pair<Key, Prediction *>> order;
    std::size_t next = 0;

    Prediction &At(const Key &key, int from, int end)
    {
        if (next < order.size() && order[next].first == key)
            return *order[next++].second;
        if (kept.size() >= MostKept && kept.find(key) == kept.end())
            Clear();
        auto [at, added] = kept.try_emplace(key);
        if (added)
            Start(at->second, from, end);
        order.resize(std::max(order.size(), next + 1));
        order[next++] = {key, &at->second};
        return at->second;
    }

    void Clear()
    {
        kept.clear();
        order.clear();
        next = 0;
    }

    static void Start(Prediction &prediction, int from, int end)
    {
        const std::size_t size = static_cast<std::size_t>(end - from);
        prediction.lowest = end;
        prediction.drawn.resize(size);
        prediction.ycbcr.resize(size);
        prediction.unclipped.resize(size);
        prediction.filtered.resize(static_cast<std::size_t>((end - (from & ~1)) / 2 + 1));
        prediction.scaled.resize(static_cast<std::size_t>((end >> 1) - (from >> 1) + 1));
        for (std::vector<ScaledPair> &pairs : prediction.scaledPairs)
            pairs.resize(prediction.scaled.size());
    }
};

}  // namespace band::search
