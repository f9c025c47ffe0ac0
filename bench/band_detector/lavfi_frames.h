// One frame made by an FFmpeg filter graph, as a decoder would hand it over.
#pragma once

#include <string>

struct AVFrame;

// The first frame of `graph` (a source and its filters, e.g. "testsrc2=size=1920x1080,
// format=yuv420p"); null, with the reason on standard error, where the graph fails.
// Free it with av_frame_free.
AVFrame *FrameFromGraph(const std::string &graph);
