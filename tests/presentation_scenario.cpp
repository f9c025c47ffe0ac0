#include "presentation_scenario.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "band_row_lists.h"
#include "band_facts.h"

namespace presentation {

namespace {

using band::Code;
using band::Rgb;

constexpr Rgb Black = band::Black.rgb, Red = band::Red.rgb, Green = band::Green.rgb, Yellow = band::Yellow.rgb,
              White = band::White.rgb, Blue = band::Blue.rgb, Cyan = band::Cyan.rgb;

enum class Shown { Picture, Code, ClosingFill, WhiteBand, BlackBand };

struct Scene {
    Shown shown;
    int frames;
    Code code = Code::None;
};

// As pavhost calls the hooks: the surface codes each closed by one frame of red fill, the
// overlay's between a white band (until its code is drawn) and a black band (until the
// window is gone), the host's picture between calls. Every hold begins on an even frame,
// so that a frame woven from two never mixes two of a hold's wrong bands.
const std::vector<Scene> &Scenes()
{
    constexpr int Long = band::LongHoldMs * Rate / 1000, Short = band::ShortHoldMs * Rate / 1000;
    static const std::vector<Scene> scenes = {
        {Shown::Picture, 20},
        {Shown::Code, Long, Code::Start},
        {Shown::ClosingFill, 1},
        {Shown::Picture, 31},
        {Shown::Code, Long, Code::Start},
        {Shown::ClosingFill, 1},
        {Shown::Picture, 31},
        {Shown::Code, Short, Code::Stop},
        {Shown::ClosingFill, 1},
        {Shown::Picture, 31},
        {Shown::Code, Long, Code::Start},
        {Shown::ClosingFill, 1},
        {Shown::Picture, 31},
        {Shown::Code, Short, Code::Stop},
        {Shown::ClosingFill, 1},
        {Shown::Picture, 31},
        {Shown::WhiteBand, 2},
        {Shown::Code, Long, Code::Interlace},
        {Shown::BlackBand, 8},
        {Shown::Picture, 20},
        {Shown::WhiteBand, 2},
        {Shown::Code, Long, Code::Stop},
        {Shown::BlackBand, 8},
        {Shown::Picture, 20},
    };
    return scenes;
}

PaintedBand Rows(std::vector<Rgb> rows, int top = 0, double share = 1)
{
    return {"", std::move(rows), top, share};
}

std::uint8_t Level(int value)
{
    return static_cast<std::uint8_t>(value & 255);
}

// The host's picture, moving a little every frame so that no two frames are alike.
Rgb Scenery(const Recording &recording, int x, int y, int frame)
{
    if (recording.background == Background::BlackAroundBand && y < recording.height / 2)
        return Black;
    return {Level(x * 255 / recording.width + frame * 2), Level(y * 255 / recording.height + frame),
            Level(128 + (x + y) / 4 - frame)};
}

// What frame `frame` paints over the top rows, or nothing.
PaintedBand BandOfFrame(const Recording &recording, int frame)
{
    std::size_t wrongBandsBefore = 0;
    for (const Scene &scene : Scenes()) {
        if (frame < scene.frames) {
            switch (scene.shown) {
            case Shown::Picture:
                return {};
            case Shown::ClosingFill:
                return Rows(std::vector<Rgb>(band::BandRows, Red));
            case Shown::WhiteBand:
                return Rows(std::vector<Rgb>(band::BandRows, White));
            case Shown::BlackBand:
                return Rows(std::vector<Rgb>(band::BandRows, Black));
            case Shown::Code:
                if (recording.negatives.empty())
                    return Rows(CodeColours(scene.code));
                const std::size_t wrong = wrongBandsBefore + frame / FramesOfOneWrongBand;
                return recording.negatives[wrong % recording.negatives.size()]->paint(scene.code);
            }
        }
        frame -= scene.frames;
        if (scene.shown == Shown::Code)
            wrongBandsBefore += scene.frames / FramesOfOneWrongBand;
    }
    return {};
}

void PaintFrame(const Recording &recording, int frame, std::vector<std::uint8_t> &pixels)
{
    const PaintedBand band = BandOfFrame(recording, frame);
    std::uint8_t *pixel = pixels.data();
    for (int y = 0; y < recording.height; ++y) {
        for (int x = 0; x < recording.width; ++x, pixel += 3) {
            const Rgb colour = band.ColourAt(x, y, recording.width).value_or(Scenery(recording, x, y, frame));
            pixel[0] = colour.r;
            pixel[1] = colour.g;
            pixel[2] = colour.b;
        }
    }
}

int ScenarioFrames()
{
    int frames = 0;
    for (const Scene &scene : Scenes())
        frames += scene.frames;
    return frames;
}

}  // namespace

const std::vector<Negative> &Negatives()
{
    static const std::vector<Negative> negatives = {
        {"row 14 blue", [](Code held) { return Rows(WithRow(CodeColours(held), 14, Blue)); }},
        {"row 8 cyan", [](Code held) { return Rows(WithRow(CodeColours(held), 8, Cyan)); }},
        {"row 10 white", [](Code held) { return Rows(WithRow(CodeColours(held), 10, White)); }},
        {"row 1 red", [](Code held) { return Rows(WithRow(CodeColours(held), 1, Red)); }, NotACode::WithBothFields},
        {"row 15 yellow", [](Code held) { return Rows(WithRow(CodeColours(held), 15, Yellow)); },
         NotACode::WithBothFields},
        {"row 8 half way to yellow",
         [](Code held) {
             return Rows(WithRow(CodeColours(held), 8, {127, 255, 0}));
         }},
        {"row 6 dark red",
         [](Code held) {
             return Rows(WithRow(CodeColours(held), 6, {128, 0, 0}));
         }},
        {"shifted down one row", [](Code held) { return Rows(CodeColours(held), 1); }, NotACode::AmidThePicture},
        {"only the first 8 rows",
         [](Code held) {
             const std::vector<Rgb> rows = CodeColours(held);
             return Rows(std::vector<Rgb>(rows.begin(), rows.begin() + 8));
         }},
        {"rows over three quarters of the width", [](Code held) { return Rows(CodeColours(held), 0, 0.75); },
         NotACode::AmidThePicture},
        {"red and black stripes", [](Code) { return Rows(Stripes(Red)); }},
        {"yellow and black stripes", [](Code) { return Rows(Stripes(Yellow)); }},
        {"green and black stripes", [](Code) { return Rows(Stripes(Green)); }},
        {"white and black stripes", [](Code) { return Rows(Stripes(White)); }},
        // x264 can draw this band as its code: at crf 23 row 12 comes out at Y' 217, just as a
        // real start's yellow row 12 does, and the pair 12/13 at Cb 93 where real codes come out
        // at up to 92. From crf 20 some holds read as a code, and at crf 18 row 12 misses yellow
        // only by a margin of 0.47 against 0.5: only lossless paths judge it.
        {"row 12 half way to white",
         [](Code held) {
             return Rows(WithRow(CodeColours(held), 12, {255, 255, 127}));
         },
         NotACode::Losslessly},
    };
    return negatives;
}

const std::vector<Hold> &ScenarioHolds()
{
    static const std::vector<Hold> holds = [] {
        std::vector<Hold> found;
        int frame = 0;
        for (const Scene &scene : Scenes()) {
            if (scene.shown == Shown::Code)
                found.push_back({scene.code, frame, scene.frames});
            frame += scene.frames;
        }
        return found;
    }();
    return holds;
}

std::string ScenarioExpectation()
{
    std::string list;
    for (const Hold &hold : ScenarioHolds()) {
        list += list.empty() ? "" : ",";
        list += band::CodeName(hold.code);
        if (hold.code == Code::Stop)
            list += ":" + std::to_string(hold.frames * 1000 / Rate);
    }
    return list;
}

bool Encode(const Recording &recording, const std::string &ffmpegArguments)
{
    // ffmpeg that gives up early must fail the encode, not end this process.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string command = "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(recording.width) + "x" + std::to_string(recording.height) + " -r " + std::to_string(Rate) +
        " -i - " + ffmpegArguments;
    std::FILE *ffmpeg = popen(command.c_str(), "w");
    if (ffmpeg == nullptr)
        return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(recording.width) * recording.height * 3);
    bool written = true;
    for (int frame = 0; frame < ScenarioFrames() && written; ++frame) {
        PaintFrame(recording, frame, pixels);
        written = std::fwrite(pixels.data(), 1, pixels.size(), ffmpeg) == pixels.size();
    }
    return pclose(ffmpeg) == 0 && written;
}

}  // namespace presentation
