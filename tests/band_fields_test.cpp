// The band through FFmpeg's interlaced paths, made here with the ffmpeg command from small
// frames that carry it at their top, marked top field first: woven as they are, with each
// field's own 4:2:0 chroma, coded as fields by x264, the fields separated or doubled, and
// deinterlaced by yadif and bwdif in frame and field mode. Each code must read in its hold
// from the field that carries it, and no picture of any wrong band may read as a code.
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "band_row_lists.h"
#include "band_decoder.h"
#include "band_facts.h"
#include "field_sequence.h"
#include "frame_band.h"
#include "media_input.h"

namespace {

using band::AllCodes;
using band::BandField;
using band::Code;
using band::FieldName;

constexpr int Width = 96, Height = 64;
constexpr int HoldFrames = 6, GapFrames = 2;

// What one source frame shows: a band (a code's or a wrong one) over a moving picture.
struct SourceFrame {
    PaintedBand band;
    Code held;  // the code of the hold it belongs to; None between wrong bands
};

band::Rgb Scenery(int x, int y, int frame)
{
    unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^
        static_cast<unsigned>(frame) * 83492791u;
    hash = (hash ^ (hash >> 13)) * 0x5bd1e995u;
    const int noise = static_cast<int>((hash ^ (hash >> 15)) % 80);
    return {static_cast<std::uint8_t>((2 * x + 3 * frame + noise) % 256),
            static_cast<std::uint8_t>((4 * y + noise) % 256), static_cast<std::uint8_t>((200 - x + noise) % 256)};
}

void WriteFrames(const std::vector<SourceFrame> &frames, const std::string &path)
{
    std::ofstream out(path, std::ios::binary);
    std::vector<char> pixels(static_cast<std::size_t>(Width) * Height * 3);
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const PaintedBand &band = frames[f].band;
        char *pixel = pixels.data();
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x, pixel += 3) {
                const band::Rgb colour = band.ColourAt(x, y, Width).value_or(Scenery(x, y, static_cast<int>(f)));
                pixel[0] = static_cast<char>(colour.r);
                pixel[1] = static_cast<char>(colour.g);
                pixel[2] = static_cast<char>(colour.b);
            }
        }
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    }
}

// An interlaced path: what FFmpeg does to the frames after marking them top field first.
struct Path {
    const char *name;
    const char *filters;
    const char *encoding;
    int picturesPerFrame;  // 2 where each field becomes a picture
    // Of the pictures a hold of HoldFrames frames becomes, how many must read at least:
    // a field shown alone waits for its partner, deinterlacers blend a hold's ends.
    int mustRead;
    std::vector<BandField> fields;  // the fields a code may read from
    // Each picture shows the top field alone: a wrong band that differs from a code only in
    // its bottom field is, as far as any picture shows, that code.
    bool dropsBottomField = false;
    // x264 leaves "row 12 half way to white" as a code's yellow row would come out of it
    // (presentation_scenario.cpp says by how much): only lossless paths judge it.
    bool lossy = false;
    // Some pictures rebuild the bottom field from the top field's rows alone: a wrong row
    // there that lies between its neighbours' colours is rebuilt just as the code's would be.
    bool rebuildsBottomField = false;
};

constexpr char Lossless[] = "-c:v ffvhuff";
constexpr char X264Fields[] = "-c:v libx264 -pix_fmt yuv420p -crf 18 -flags +ildct+ilme -x264-params tff=1";
constexpr char X264Interlaced[] = "-c:v libx264 -pix_fmt yuv420p -crf 18 -x264-params interlaced=1:tff=1";

const std::vector<Path> &Paths()
{
    using F = BandField;
    // clang-format off
    static const std::vector<Path> paths = {
        {"weave", "format=yuv420p", Lossless, 1, 6, {F::Whole}},
        {"weave, rgb", "format=rgb24", Lossless, 1, 6, {F::Whole}},
        {"weave, 4:2:0 chroma per field", "scale=interl=1,format=yuv420p", Lossless, 1, 6, {F::Whole}},
        // Video levels tagged full range, as capture cards often tag them.
        {"weave, 4:2:0 chroma per field, mistagged", "scale=interl=1,format=yuv420p,setparams=range=pc", Lossless, 1,
         6, {F::Whole}},
        {"x264 fields (ildct, ilme)", "scale=interl=1,format=yuv420p", X264Fields, 1, 6, {F::Whole}, false, true},
        {"x264 interlaced", "scale=interl=1,format=yuv420p", X264Interlaced, 1, 6, {F::Whole}, false, true},
        {"separated fields", "separatefields,format=yuv420p", Lossless, 2, 10, {F::Top, F::Bottom}},
        {"separated fields, rgb", "separatefields,format=rgb24", Lossless, 2, 10, {F::Top, F::Bottom}},
        {"separated fields doubled", "separatefields,scale=iw:ih*2:flags=neighbor,format=yuv420p", Lossless, 2, 10,
         {F::Top, F::Bottom}},
        // Doubled by a smooth scaler, a field's rows blend into each other: read nowhere yet.
        {"separated fields doubled, bicubic", "separatefields,scale=iw:ih*2,format=yuv420p", Lossless, 2, 0, {}},
        {"top field doubled", "field=top,scale=iw:ih*2:flags=neighbor,format=yuv420p", Lossless, 1, 5, {F::Top}, true},
        {"yadif, frame", "yadif=0,format=yuv420p", Lossless, 1, 4, {F::Top}, false, false, true},
        {"yadif, field", "yadif=1,format=yuv420p", Lossless, 2, 4, {F::Top}, false, false, true},
        {"yadif, frame, mistagged", "yadif=0,format=yuv420p,setparams=range=pc", Lossless, 1, 4, {F::Top}, false, false, true},
        {"bwdif, frame", "bwdif=0,format=yuv420p", Lossless, 1, 4, {F::Whole, F::Top}},
        {"bwdif, field", "bwdif=1,format=yuv420p", Lossless, 2, 8, {F::Whole, F::Top}},
    };
    // clang-format on
    return paths;
}

// Every picture of `frames` through `path`, read at its top rows as pavscan reads a video's
// frames before it looks anywhere else (where it would search under a time budget, which
// would make the test depend on the machine's speed).
std::vector<band::BandReading> ReadThrough(const Path &path, const std::vector<SourceFrame> &frames,
                                           const std::string &name)
{
    const std::string source = name + ".rgb", made = name + ".mkv";
    WriteFrames(frames, source);
    // One thread: for frames this small, FFmpeg's threads cost far more than they save.
    const std::string command = "ffmpeg -nostdin -v error -y -threads 1 -f rawvideo -pix_fmt rgb24 -s " +
        std::to_string(Width) + "x" + std::to_string(Height) + " -framerate 30 -i " + source + " -vf 'setfield=tff," +
        path.filters + "' -threads 1 " + path.encoding + " " + made;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    media::InputSettings settings;
    settings.allowOutsideFiles = true;
    settings.threads = 1;
    media::MediaInput input(made, settings);
    media::FrameBand mapping({});
    band::FieldPictureSequence sequence;
    std::vector<band::BandReading> readings;
    while (const AVFrame *frame = input.NextFrame()) {
        const band::Picture picture = mapping.Map(*frame, media::BandSearch::TopRows);
        readings.push_back(sequence.Read(picture, band::ReadBand(picture)));
    }
    std::remove(source.c_str());
    std::remove(made.c_str());
    return readings;
}

std::string FileName(const char *kind, std::size_t path)
{
    return std::string("band_fields_") + kind + "_" + std::to_string(path);
}

// Each row as read: its colour and margin.
std::string RowsRead(const band::BandReading &reading)
{
    std::string text;
    for (const band::RowReading &row : reading.rows) {
        char cell[32];
        std::snprintf(cell, sizeof cell, " %s %.2f", row.colourName, row.margin);
        text += cell;
    }
    return text;
}

// How clearly a reading's least clear row matched.
double LeastMargin(const band::BandReading &reading)
{
    double least = 1;
    for (const band::RowReading &row : reading.rows)
        least = std::min(least, row.margin);
    return least;
}

TEST(BandFields, EveryCodeReadsInItsHoldFromTheFieldThatCarriesIt)
{
    // Holds apart, as the plug-in's are: between two codes that differ in row 14 alone, a
    // deinterlacer rebuilding the top field from the bottom one makes that row black and so
    // shows a stop for one picture.
    std::vector<SourceFrame> frames;
    for (Code code : AllCodes) {
        for (int i = 0; i < HoldFrames; ++i)
            frames.push_back({{"code", CodeColours(code)}, code});
        for (int i = 0; i < GapFrames; ++i)
            frames.push_back({{"ordinary picture", {}}, Code::None});
    }
    std::printf("%-42s %-18s %-12s %s\n", "path", "pictures read", "fields", "least margin");
    for (std::size_t p = 0; p < Paths().size(); ++p) {
        const Path &path = Paths()[p];
        const std::vector<band::BandReading> readings = ReadThrough(path, frames, FileName("codes", p));
        ASSERT_EQ(readings.size(), frames.size() * path.picturesPerFrame) << path.name;
        int readInHold[3] = {};
        std::vector<Code> order;
        std::string fieldsRead;
        double least = 1;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            const band::BandReading &reading = readings[i];
            if (reading.code == Code::None)
                continue;
            const Code held = frames[i / path.picturesPerFrame].held;
            EXPECT_EQ(reading.code, held) << path.name << ", picture " << i;
            const bool fieldAllowed =
                std::find(path.fields.begin(), path.fields.end(), reading.geometry.field) != path.fields.end();
            EXPECT_TRUE(fieldAllowed) << path.name << ", picture " << i << " read from field "
                                      << FieldName(reading.geometry.field);
            if (fieldsRead.find(FieldName(reading.geometry.field)) == std::string::npos)
                fieldsRead += std::string(fieldsRead.empty() ? "" : ",") + FieldName(reading.geometry.field);
            if (order.empty() || order.back() != reading.code)
                order.push_back(reading.code);
            ++readInHold[static_cast<int>(reading.code) - 1];
            least = std::min(least, LeastMargin(reading));
        }
        if (path.mustRead > 0) {
            EXPECT_EQ(order, std::vector<Code>(std::begin(AllCodes), std::end(AllCodes))) << path.name;
        }
        for (int hold = 0; hold < 3; ++hold)
            EXPECT_GE(readInHold[hold], path.mustRead) << path.name << ", " << band::CodeName(AllCodes[hold]);
        char counts[32];
        std::snprintf(counts, sizeof counts, "%d %d %d of %d", readInHold[0], readInHold[1], readInHold[2],
                      HoldFrames * path.picturesPerFrame);
        std::printf("%-42s %-18s %-12s %.2f\n", path.name, counts, fieldsRead.c_str(), least);
    }
}

// Whether `path` judges `band`: a path may make a wrong band into the very picture a code
// makes, and then no reader could tell them apart.
bool Judges(const Path &path, const PaintedBand &band)
{
    const std::string name = band.name;
    const bool wrongBetweenNeighbours = name == "row 3 red" || name == "row 13 yellow";
    if ((path.dropsBottomField || path.rebuildsBottomField) && wrongBetweenNeighbours)
        return false;
    if (path.dropsBottomField && (name == "row 1 red" || name == "row 15 yellow"))
        return false;
    return !(path.lossy && name == "row 12 half way to white");
}

TEST(BandFields, WhatIsNotACodeReadsAsNoneOnEveryPath)
{
    constexpr int WrongFrames = 4;
    for (std::size_t p = 0; p < Paths().size(); ++p) {
        const Path &path = Paths()[p];
        std::vector<SourceFrame> frames;
        for (Code held : AllCodes)
            for (const PaintedBand &band : WrongBands(held)) {
                if (!Judges(path, band))
                    continue;
                for (int i = 0; i < WrongFrames; ++i)
                    frames.push_back({band, held});
                for (int i = 0; i < GapFrames; ++i)
                    frames.push_back({{"ordinary picture", {}}, held});
            }
        const std::vector<band::BandReading> readings = ReadThrough(path, frames, FileName("wrong", p));
        ASSERT_EQ(readings.size(), frames.size() * path.picturesPerFrame) << path.name;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            const SourceFrame &shown = frames[i / path.picturesPerFrame];
            EXPECT_EQ(readings[i].code, Code::None)
                << path.name << ", picture " << i << ": " << shown.band.name << " in a hold of "
                << band::CodeName(shown.held) << " read as " << band::CodeName(readings[i].code) << " from field "
                << FieldName(readings[i].geometry.field) << ":" << RowsRead(readings[i]);
        }
    }
}

}  // namespace
