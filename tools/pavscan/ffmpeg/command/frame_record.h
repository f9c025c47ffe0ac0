// --frames: one record per frame read, what the frame showed as the detector takes it and
// the reading behind it, as a CSV line or a JSON Lines object (docs/json.md, kind "frame").
#pragma once

#include <string>

#include "band_decoder.h"

enum class FrameFormat { Csv, JsonLines };

struct FrameRecord {
    long frame;             // counted from 0, as the sightings count them
    double time;            // seconds from the first frame
    std::string wallClock;  // when a live input's frame arrived (WallClockText); empty for a file
    const band::BandReading &reading;
};

// The CSV's first line: its columns' names.
std::string FrameCsvHeader();

// The record as one line of `format`, its line end included.
std::string FrameLine(const FrameRecord &record, FrameFormat format);
