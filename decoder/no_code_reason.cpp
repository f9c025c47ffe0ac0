#include "no_code_reason.h"

#include <algorithm>

#include "palette.h"

namespace band {

namespace {

// Top rows that differ from a code in more rows than this look like no band at all.
constexpr int MostRowsOff = 4;
// A picture shorter than the band shows at least this many of its rows before it is taken
// for one cut off: red, black, red.
constexpr std::size_t LeastRowsCut = 3;

// The rows, a bit each, where `rows` differ from `code`'s: not one colour, or not its colour.
unsigned RowsOff(const std::vector<RowReading> &rows, Code code)
{
    const std::array<int, BandRows> &colours = CodeRows(code);
    unsigned off = 0;
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (!rows[row].uniform || rows[row].paletteIndex != colours[row])
            off |= 1u << row;
    return off;
}

int Count(unsigned bits)
{
    int count = 0;
    for (; bits != 0; bits &= bits - 1)
        ++count;
    return count;
}

int Lowest(unsigned bits)
{
    int row = 0;
    while ((bits >> row & 1u) == 0)
        ++row;
    return row;
}

// How telling each kind is; rows that a search fitted tell more than the top rows alone.
int Rank(const NoCodeReason &why)
{
    switch (why.kind) {
    case NoCodeKind::CutOff:
        return 4;
    case NoCodeKind::TooSmall:
        return 3;
    case NoCodeKind::FitsNoCode:
        return why.fitted ? 2 : 1;
    case NoCodeKind::NoBandRows:
        break;
    }
    return 0;
}

}  // namespace

NoCodeReason TopRowsReason(const BandReading &reading)
{
    const std::vector<RowReading> &rows = reading.rows;
    NoCodeReason why;
    if (rows.empty())
        return why;
    unsigned nearest = 0, nearestOff = 0;
    int fewest = BandRows + 1;
    for (Code code : AllCodes) {
        const unsigned off = RowsOff(rows, code);
        const int count = Count(off);
        if (count < fewest) {
            fewest = count;
            nearest = 0;
            nearestOff = off;
        }
        if (count == fewest) {
            nearest |= 1u << static_cast<int>(code);
            nearestOff |= off;
        }
    }
    if (rows.size() < BandRows) {
        if (fewest == 0 && rows.size() >= LeastRowsCut) {
            why.kind = NoCodeKind::CutOff;
            why.pitch = 1;
            why.rows = static_cast<int>(rows.size());
        }
        return why;
    }
    if (fewest > MostRowsOff)
        return why;
    why.kind = NoCodeKind::FitsNoCode;
    why.nearest = nearest;
    why.row = Lowest(nearestOff);
    why.colour = rows[static_cast<std::size_t>(why.row)].paletteIndex;
    return why;
}

bool MoreTelling(const NoCodeReason &a, const NoCodeReason &b)
{
    const int rankA = Rank(a), rankB = Rank(b);
    if (rankA != rankB)
        return rankA > rankB;
    return a.kind == NoCodeKind::FitsNoCode && a.fitted && a.off < b.off;
}

void NoCodeTally::Add(const NoCodeReason &why)
{
    if (!telling_ || MoreTelling(why, *telling_))
        telling_ = why;
    ++frames_[static_cast<int>(why.kind)];
}

}  // namespace band
