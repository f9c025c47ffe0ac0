// The words and fields that the timeline and the frame records share, so that a sighting and
// a frame say the same thing alike.
#pragma once

#include <string>
#include <vector>

#include "band_detector.h"

// JSON's names for the kinds, one word each: "code", "closing_fill", "white_band", "black_band".
const char *KindKey(band::SightingKind kind);

// "full", "limited" or "stretched": the levels a band was read at.
const char *LevelsKey(band::SampleLevels levels);

// "bt601" or "bt709", as --matrix names them; nullptr where the reading used none.
const char *MatrixKey(band::Matrix matrix);

// One field of an object as JSON: its name and its value, a JSON token.
struct JsonField {
    const char *name;
    std::string value;
};

// Every field of where a band was read, in order, as reported (the top rows themselves where a
// fit placed it there): right null for a band as wide as the picture. The one place a field of
// BandGeometry is added for the timeline and the frame records alike.
std::vector<JsonField> GeometryFields(const band::BandGeometry &shown);

// {"top":0.0000,"pitch":2.1333,"left":0,"right":null,"field":"whole"}
std::string JsonGeometry(const band::BandGeometry &shown);

// {"a":1,"b":"x"}
std::string JsonObject(const std::vector<JsonField> &fields);
