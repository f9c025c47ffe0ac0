// Prints what a video's frame that shows no band at all costs its reader, beside a copy of
// the rows a search for the band looks at (the top quarter and 128 more): as pavscan reads a video
// (FrameBand::Read, its fits charged against the pixels read), and with every frame
// searched (the decoder's own calls, the search's worst case).
#include <array>
#include <cstdio>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "band_detector/lavfi_frames.h"
#include "band_detector/turn_timing.h"
#include "band_geometry.h"
#include "frame_band.h"

namespace {

constexpr double GoalRatio = 3;
constexpr int Samples = 21, Frames = 10;

struct Input {
    const char *name;
    std::string (*graph)(const std::string &size);  // a source of that size and its filters
};

// Seven coloured stripes with black between, 4 rows each from row 24, over a test picture:
// a train of peaks that a search must fit every code to before it can tell it is no band.
std::string Stripes(const std::string &size)
{
    std::string graph = "testsrc2=size=" + size + ",drawbox=x=0:y=20:w=iw:h=64:t=fill:color=black";
    const char *colours[] = {"red", "green", "yellow", "blue", "red", "white", "cyan"};
    for (int i = 0; i < 7; ++i)
        graph += ",drawbox=x=0:y=" + std::to_string(24 + 8 * i) + ":w=iw:h=4:t=fill:color=" + colours[i];
    return graph;
}

const Input Inputs[] = {
    {"testsrc2", [](const std::string &size) { return "testsrc2=size=" + size; }},
    {"mandelbrot", [](const std::string &size) { return "mandelbrot=size=" + size; }},
    // Smooth colour over the picture with grain on it, as a photograph has; colours and grain
    // fixed, so that every run times the same picture.
    {"photo-like",
     [](const std::string &size) {
         return "gradients=size=" + size + ":seed=7:c0=0x4a78b4:c1=0xd8b48c,noise=alls=12:allf=t:all_seed=5";
     }},
    {"black", [](const std::string &size) { return "color=color=black:size=" + size; }},
    {"band-like stripes", Stripes},
};
const char *const Sizes[] = {"1920x1080", "3840x2160"};

const char *Verdict(double ratio)
{
    return ratio <= GoalRatio ? "met" : "missed";
}

}  // namespace

int main()
{
    std::printf("A frame with no band (yuv420p): per frame beside a copy of the rows a search reads (the top quarter "
                "and 128 more), us (median of %d "
                "samples of %d frames); goal: within %.0fx of the copy\n",
                Samples, Frames, GoalRatio);
    std::printf("(pavscan: FrameBand::Read as a video's frames are read, its fits charged against the pixels read; "
                "every frame: the top "
                "rows and a search, ReadBandAnywhere)\n");
    std::printf("%-18s %10s %9s %8s %9s %7s %7s %11s %7s %7s\n", "input", "size", "bytes", "copy", "pavscan", "ratio",
                "goal", "every frame", "ratio", "goal");
    bool allNone = true;
    for (const Input &input : Inputs)
        for (const char *size : Sizes) {
            AVFrame *frame = FrameFromGraph(input.graph(size) + ",format=yuv420p");
            if (frame == nullptr)
                return 1;
            media::FrameBand mapper({}), reader({});
            const band::Picture quarter = mapper.Map(*frame, media::BandSearch::Followed);
            Copier copy(TopRowsAsStored(*frame, quarter.rows));
            band::Code pavscanRead = band::Code::None, searchRead = band::Code::None;
            const std::array<Spread, 3> spreads =
                TimeInTurns<3>({[&] { pavscanRead = reader.Read(*frame, media::BandSearch::Followed).code; },
                                [&] { searchRead = band::ReadBandAnywhere(quarter).code; }, [&] { copy(); }},
                               Samples, Frames);
            const double copyNs = spreads[2].median;
            const double pavscanRatio = spreads[0].median / copyNs, searchRatio = spreads[1].median / copyNs;
            const bool none = pavscanRead == band::Code::None && searchRead == band::Code::None;
            std::printf("%-18s %10s %9zu %8.1f %9.1f %6.1fx %7s %11.1f %6.1fx %7s  %s\n", input.name, size,
                        copy.Bytes(), copyNs / 1000, spreads[0].median / 1000, pavscanRatio, Verdict(pavscanRatio),
                        spreads[1].median / 1000, searchRatio, Verdict(searchRatio), none ? "" : "(read as a code!)");
            allNone = allNone && none;
            av_frame_free(&frame);
        }
    std::fflush(stdout);
    return allNone ? 0 : 1;
}
