// The parts of pavscan's --help that both builds print, each written once.
#pragma once

#include <string>

// What a still image's report holds.
extern const char StillReportUsage[];

// The limits the build keeps to: "Pictures of more than 100 million pixels", then what
// `rest` adds (", and frames ..."), then " are refused before they are decoded".
std::string PixelLimitUsage(const std::string &rest);
