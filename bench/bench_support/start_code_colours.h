// The colours the start code paints, top band row first: the band table's, apart from the
// signaller's table, so that a wrong palette or row order shows.
#pragma once

#include "band_reading.h"

inline const auto &StartCodeColours = testsupport::ExpectedRows(testsupport::ShownCode::Start);
