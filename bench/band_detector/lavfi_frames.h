// One frame made by an FFmpeg filter graph, as a decoder would hand it over, and its top
// rows as stored, for a copy to be timed beside its reading.
#pragma once

#include <string>
#include <vector>

#include "band_detector/turn_timing.h"

struct AVFrame;

// The first frame of `graph` (a source and its filters, e.g. "testsrc2=size=1920x1080,
// format=yuv420p"); null, with the reason on standard error, where the graph fails.
// Free it with av_frame_free.
AVFrame *FrameFromGraph(const std::string &graph);

// Each plane's first `rows` picture rows as stored (chroma rows: those that serve them).
std::vector<ByteBlock> TopRowsAsStored(const AVFrame &frame, int rows);
