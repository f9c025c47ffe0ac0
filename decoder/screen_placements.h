// Where two scalers could have drawn the band: a host's stretch onto its screen, then a
// capture's scaling of the whole screen. Between them the code rows come out uneven (rows
// of 2 and 3 picture rows in a pattern, or 1 and 2) and blended by a pattern that no single
// kernel draws. Takes the normalised rows and a placement that an even fit gave, gives the
// placements (their ScreenRows) to fit each code at, as scaled_rows draws the two scalers.
//
// Two ways, as the host's stretch left the rows. A sharp stretch (nearest-neighbour) draws
// each screen row as one code row, so the code rows' edges lie on the screen's rows: each
// edge is measured where the picture shows it (a row that the capture blended between two
// code rows tells the edge's fraction), within a picture row of the even line through them
// all, and the screen's pitch is the widest whose rows they all lie on. Neither the host's
// pitch and rounding nor the mean pitch need be known better than the edges tell them,
// where composing the two scalers would need both to a thousandth. A filtered stretch
// leaves no edge to measure, only a smooth profile that the capture samples at its screen's
// rows: there the two scalers are composed, the screen's pitch searched and the mean pitch
// refined about the even fit's. Both are worked out from rows 0-13, alike in every code, so
// that every code is compared at the same placements and a wrong band cannot bend them to
// fit; the fit still wants every code row to make up its share of some row compared.
#pragma once

#include <vector>

#include "measured_rows.h"

namespace band::search {

// The placements about `even` where two scalers could have drawn the band, the host's
// stretch sharp (measured: microseconds) or filtered (searched: a few milliseconds, which
// raise `fits`, where given, by FilteredSearchFits); none where the rows show no such
// band. Where a followed geometry `found` a filtered host's screen, only that host's,
// about that screen's pitch.
std::vector<Placement> ScreenPlacements(const Rows &rows, Placement even, bool sharpHost,
                                        const ScreenRows *found = nullptr, int *fits = nullptr);

// A filtered host's search costs about as much as this many fits of the codes (1.2-4.5 ms
// at 720 and 1080 rows, a fit about 0.8 ms).
inline constexpr int FilteredSearchFits = 4;

}  // namespace band::search
