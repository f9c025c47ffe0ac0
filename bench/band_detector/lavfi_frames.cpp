/*
 * Runs an FFmpeg filter graph until it gives one frame, and finds where a frame's top rows lie in
 * its planes. FrameFromGraph carries one error code through its steps: each runs only if those
 * before it succeeded, and the clean-up at the end serves success and failure alike.
 */
#include "band_detector/lavfi_frames.h"

#include <cstdio>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace {

void Report(const std::string &graph, int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    std::fprintf(stderr, "filter graph \"%s\": %s\n", graph.c_str(), text);
}

}  // namespace

AVFrame *FrameFromGraph(const std::string &graph)
{
    AVFilterGraph *filters = avfilter_graph_alloc();
    AVFilterContext *sink = nullptr;
    AVFilterInOut *inputs = nullptr, *outputs = nullptr;
    AVFrame *frame = av_frame_alloc();
    int error = filters == nullptr || frame == nullptr ? AVERROR(ENOMEM) : 0;
    if (error == 0)
        error =
            avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, filters);
    if (error >= 0) {
        inputs = avfilter_inout_alloc();
        error = inputs == nullptr ? AVERROR(ENOMEM) : 0;
    }
    if (error >= 0) {
        // The graph's last output, if unlabelled, is called "out" by default, so this name joins
        // it to the sink. It is duplicated because avfilter_inout_free frees it.
        inputs->name = av_strdup("out");
        inputs->filter_ctx = sink;
        error = avfilter_graph_parse_ptr(filters, graph.c_str(), &inputs, &outputs, nullptr);
    }
    if (error >= 0)
        error = avfilter_graph_config(filters, nullptr);
    if (error >= 0)
        error = av_buffersink_get_frame(sink, frame);
    // The frame holds its own references to its buffers, so it outlives the graph freed here.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    avfilter_graph_free(&filters);
    if (error < 0) {
        Report(graph, error);
        // Also sets the pointer to null, which is what a failure returns.
        av_frame_free(&frame);
    }
    return frame;
}

std::vector<ByteBlock> TopRowsAsStored(const AVFrame &frame, int rows)
{
    const AVPixFmtDescriptor &layout = *av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    std::vector<ByteBlock> blocks;
    for (int plane = 0; plane < 4 && frame.data[plane] != nullptr; ++plane) {
        // Rounded up, so that an odd last row keeps its chroma: 27 rows at a shift of 1 need 13 +
        // 1 = 14.
        const int planeRows = plane == 0 ? rows : ((rows - 1) >> layout.log2_chroma_h) + 1;
        blocks.push_back({frame.data[plane], static_cast<std::size_t>(frame.linesize[plane]) * planeRows});
    }
    return blocks;
}
