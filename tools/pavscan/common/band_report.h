// The verdict, where the band was read or why none was, and the per-row table that
// pavscan prints.
#pragma once

#include <cstdio>

#include "band_decoder.h"

void PrintBandReport(std::FILE *out, const band::BandReading &reading);
