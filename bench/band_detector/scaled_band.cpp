/*
 * Has FFmpeg paint the start code one pixel a row, scale it through a list of heights and convert
 * it to the wanted layout, all as one filter graph text. ScaleBand then maps the resulting frame
 * as a picture and returns it together with the frame and its mapper. A failure returns a
 * ScaledBand whose frame is empty, which callers must check first.
 */
#include "band_detector/scaled_band.h"

#include <algorithm>
#include <cstdio>

extern "C" {
#include <libavutil/frame.h>
}

#include "band_detector/lavfi_frames.h"
#include "band_facts.h"

namespace {

// One drawbox a row of the start code, over black.
std::string PaintedBand(int width, int lines)
{
    // Painted in RGB, where each row has its own colour; in 4:2:0, boxes one row tall would share
    // chroma with their neighbours.
    std::string graph =
        "color=color=black:size=" + std::to_string(width) + "x" + std::to_string(lines) + ",format=rgb24";
    const auto rows = band::CodePaletteRows(band::Code::Start);
    for (int row = 0; row < band::BandRows; ++row) {
        char colour[16];
        const band::Rgb rgb = rows[row].rgb;
        std::snprintf(colour, sizeof colour, "0x%02X%02X%02X", rgb.r, rgb.g, rgb.b);
        graph += ",drawbox=x=0:y=" + std::to_string(row) + ":w=iw:h=1:t=fill:color=" + colour;
    }
    return graph;
}

const char *FormatOf(BandLayout layout)
{
    switch (layout) {
    case BandLayout::Yuv420p:
        return "yuv420p";
    case BandLayout::Nv12:
        return "nv12";
    default:
        return "bgr0";
    }
}

}  // namespace

ScaledBand ScaleBand(BandLayout layout, int width, const std::vector<int> &lines, int rowsKept)
{
    std::string graph = PaintedBand(width, lines.front());
    // Starts at 1, as the first height is the painted one: {360, 768, 720} paints 360 lines and
    // scales twice. `lines` must not be empty.
    for (std::size_t step = 1; step < lines.size(); ++step)
        graph += ",scale=" + std::to_string(width) + ":" + std::to_string(lines[step]) + ":flags=bicubic";
    // This step converts the samples; setparams below changes no sample, only what the frame says
    // of itself, so the two must agree.
    if (layout != BandLayout::Bgrx)
        graph += ",scale=out_color_matrix=bt709:out_range=tv";
    graph += std::string(",format=") + FormatOf(layout);
    if (layout != BandLayout::Bgrx)
        graph += ",setparams=range=tv:colorspace=bt709";
    ScaledBand band;
    band.frame.reset(FrameFromGraph(graph));
    if (!band.frame)
        return band;
    // Callers may change samples in place, so the buffers must not be shared. This comes before
    // Map because it may move the samples to new buffers.
    if (av_frame_make_writable(band.frame.get()) < 0) {
        std::fprintf(stderr, "filter graph \"%s\": its frame cannot be written\n", graph.c_str());
        band.frame.reset();
        return band;
    }
    band.rows = std::make_unique<media::FrameBand>(media::LevelsChoice{});
    band.picture = band.rows->Map(*band.frame, media::BandSearch::Followed);
    band.picture.rows = std::min(band.picture.rows, rowsKept);
    return band;
}

std::string ScalingName(const std::vector<int> &lines)
{
    std::string name;
    for (int height : lines)
        name += (name.empty() ? "" : "->") + std::to_string(height);
    return name;
}
