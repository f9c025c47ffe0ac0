// What a fit tells: takes the best fit about a placement with its margins (against the
// other codes and, below one row a code row, the wrong bands nearest it), gives whether it
// reads its code clearly, or only leaves it possible (doubtful), whether bars stand beside
// the band it places, and the reading it reports.
#pragma once

#include <optional>

#include "band_decoder.h"
#include "nearest_code.h"
#include "refined_fit.h"

namespace band::search {

bool Clear(const Found &found);
bool Doubtful(const Found &found);

// The band's rows with bars, not picture, beside them; `inset` how far inside the bars
// the rows were measured.
bool BarsBeside(const Rows &rows, const Found &found, int inset);

void Report(const Rows &rows, const Found &found, BandReading &reading);

// Why rows that read no code read none, where the search saw more than the top rows did
// (`reading.why` as it is otherwise): a band whose foot runs past the picture's last row,
// placed at `cut`; one squeezed too small to tell its rows apart; or the fit that lay
// nearest, `nearest`.
void ReportNone(const Rows &rows, std::optional<Placement> cut, std::optional<Placement> squeezed,
                const std::optional<Nearest> &nearest, BandReading &reading);

// A doubtful fit as the top rows report doubt: no code; each code row matched to its
// colour, but where it makes up a row beyond the tolerances, only not ruled out.
void ReportDoubtful(const Rows &rows, const Found &found, BandReading &reading);

}  // namespace band::search
