// The report's picture, as inline SVG: a time axis across the recording, the codes that
// --expect names above the sightings seen, each difference marked, and the weakest margin
// over time. The layout is fixed, and data- attributes on the <svg> say where the lanes lie
// and how seconds map to pixels, so that a reader can find a sighting's bar from its times.
#pragma once

#include <string>

#include "report_content.h"

// The chart's size in pixels.
constexpr int ChartWidth = 1000, ChartHeight = 330;

std::string TimelineSvg(const ReportContent &content);
