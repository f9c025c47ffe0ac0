// --report's page: one HTML file that needs nothing else (no script, nothing fetched): the
// input's name, the chart, the summary as the text ends, each difference from --expect,
// and a table of the sightings with a picture of each one's band.
#pragma once

#include <string>

#include "report_content.h"

// Where the chart lies on the page, in CSS pixels: the page fixes it, so that a reader of a
// screenshot can find it (the chart's own data- attributes repeat these).
constexpr int ChartPageLeft = 16, ChartPageTop = 40;

std::string ReportPage(const ReportContent &content);
