// Prints what reading the band and following it through the detector costs per frame,
// beside a plain copy of the same band bytes: the least any reader of those bytes pays.
// At the top rows, and at a stretched band's known geometry, as a video's later frames
// are read once a search has found it: drawn here, and made by FFmpeg's scaler below a
// pixel a row and twice over.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "band_detector/band_frames.h"
#include "band_detector/lavfi_frames.h"
#include "band_detector/scaled_band.h"
#include "band_detector/turn_timing.h"
#include "band_detector.h"
#include "band_geometry.h"

namespace {

constexpr double GoalRatio = 3;
constexpr double Fps = 60;

struct Case {
    const char *name;
    BandLayout layout;
    band::Matrix matrix;
    band::Range range;
    int noise = 0;  // levels, as lossy coding leaves the band
};

const Case TopRowCases[] = {
    {"bgrx", BandLayout::Bgrx, band::Matrix::Unknown, band::Range::Unknown},
    {"rgb24", BandLayout::Rgb24, band::Matrix::Unknown, band::Range::Unknown},
    {"yuv420p BT.709 limited", BandLayout::Yuv420p, band::Matrix::Bt709, band::Range::Limited},
    {"yuv420p untagged", BandLayout::Yuv420p, band::Matrix::Unknown, band::Range::Unknown},
    {"yuv420p lossy (+-4)", BandLayout::Yuv420p, band::Matrix::Bt709, band::Range::Limited, 4},
    {"nv12 BT.709 limited", BandLayout::Nv12, band::Matrix::Bt709, band::Range::Limited},
    {"yuv422p10 BT.709 limited", BandLayout::Yuv422p10, band::Matrix::Bt709, band::Range::Limited},
};
const Case ScaledCases[] = {
    {"bgrx", BandLayout::Bgrx, band::Matrix::Unknown, band::Range::Unknown},
    {"yuv420p BT.709 limited", BandLayout::Yuv420p, band::Matrix::Bt709, band::Range::Limited},
    {"nv12 BT.709 limited", BandLayout::Nv12, band::Matrix::Bt709, band::Range::Limited},
};
constexpr int Widths[] = {1920, 3840};
constexpr double Pitches[] = {0.94, 1.5, 2.13};

// Every frame fed showed the band: one start code, still open at the end.
bool SawOneStartCode(band::Detector &detector, long fed)
{
    const std::vector<band::Sighting> open = band::FinishDetector(detector);
    return open.size() == 1 && open[0].code == band::Code::Start && open[0].frames == fed;
}

const char *Verdict(double ratio)
{
    return ratio <= GoalRatio ? "met" : "missed";
}

// The detector fed each frame's picture, and fed a reading made once (its own share).
bool PrintTopRows()
{
    constexpr int Samples = 201, Frames = 50;
    std::printf("At the top rows: ReadBand + FeedFrame per frame beside a copy of the band's bytes, ns (median of "
                "%d samples of %d frames); goal: within %.0fx of the copy\n",
                Samples, Frames, GoalRatio);
    std::printf("(follow only: FeedFrame given a reading made once)\n");
    std::printf("%-26s %6s %9s %9s %15s %12s %8s %8s %7s\n", "layout", "width", "bytes", "detector", "p10..p90",
                "follow only", "copy", "ratio", "goal");
    bool allFollowed = true;
    for (const Case &c : TopRowCases)
        for (int width : Widths) {
            const BandFrame frame = MakeBand(c.layout, width, 1, c.matrix, c.range, c.noise);
            const band::BandReading reading = band::ReadBand(frame.picture);
            band::Detector detector = band::MakeDetector(0), follower = band::MakeDetector(0);
            long fed = 0, followed = 0;
            bool ended = false;
            Copier copy({{frame.bytes.data(), frame.bytes.size()}});
            const std::array<Spread, 3> spreads = TimeInTurns<3>(
                {[&] { ended = !band::FeedFrame(detector, frame.picture, fed++ / Fps).empty() || ended; },
                 [&] { ended = !band::FeedFrame(follower, reading, followed++ / Fps).empty() || ended; },
                 [&] { copy(); }},
                Samples, Frames);
            const bool sawIt = !ended && SawOneStartCode(detector, fed) && SawOneStartCode(follower, followed);
            const double ratio = spreads[0].median / spreads[2].median;
            std::printf("%-26s %6d %9zu %9.0f %7.0f..%-6.0f %12.0f %8.0f %7.1fx %7s  %s\n", c.name, width,
                        frame.bytes.size(), spreads[0].median, spreads[0].p10, spreads[0].p90, spreads[1].median,
                        spreads[2].median, ratio, Verdict(ratio), sawIt ? "" : "(the code was not followed)");
            allFollowed = allFollowed && sawIt;
        }
    return allFollowed;
}

// Each sample of the first component of row `row` one level off: rows that read as they
// did, but measure differently. The picture's bytes are its own to change.
void Nudge(const band::Picture &picture, int row)
{
    const band::Samples &samples = picture.components[0];
    std::uint8_t *line = const_cast<std::uint8_t *>(samples.top) + row * samples.stride;
    for (int x = 0; x < picture.width; ++x) {
        std::uint8_t &sample = line[static_cast<std::ptrdiff_t>(x) * samples.step];
        sample = static_cast<std::uint8_t>(sample < 255 ? sample + 1 : sample - 1);
    }
}

constexpr int GeometrySamples = 21, GeometryFrames = 5;

// One band three times over: as made, with row 3 nudged, and with every row nudged.
struct NudgedPictures {
    band::Picture asMade, oneRow, everyRow;
};

struct GeometryCost {
    std::array<Spread, 6> spreads;  // alone, followed, changed, every row, top rows, copy
    bool allStart;
};

// What a video's frame costs once a search has found its band at row 0, each code row
// `pitch` rows tall: read alone, its top rows first, then the band about the geometry
// found; followed, as pavscan follows it, the band where it was found first, the top rows
// only where it does not read there.
GeometryCost TimeAtGeometry(const NudgedPictures &pictures, double pitch, Copier &copy)
{
    const band::BandGeometry geometry{0, pitch, 0, 0};
    band::FollowedGeometry followed(geometry), changing(geometry), everyRowChanging(geometry);
    bool allStart = true;
    long changes = 0, everyRowChanges = 0;
    volatile std::size_t topRows = 0;  // kept, so that reading the top rows is not left out
    auto expectStart = [&](const band::BandReading &reading) {
        allStart = reading.code == band::Code::Start && allStart;
    };
    auto follow = [&](band::FollowedGeometry &at, const band::Picture &picture) {
        band::BandReading reading = at.Read(picture);
        if (reading.code == band::Code::None)
            reading = at.Read(picture, band::ReadBand(picture));
        expectStart(reading);
    };
    const band::Picture &picture = pictures.asMade;
    const std::array<Spread, 6> spreads = TimeInTurns<6>(
        {[&] { expectStart(band::ReadBandAt(picture, geometry, band::ReadBand(picture))); },
         [&] { follow(followed, picture); }, [&] { follow(changing, changes++ % 2 == 0 ? picture : pictures.oneRow); },
         [&] { follow(everyRowChanging, everyRowChanges++ % 2 == 0 ? picture : pictures.everyRow); },
         [&] { topRows = band::ReadBand(picture).rows.size() + topRows; }, [&] { copy(); }},
        GeometrySamples, GeometryFrames);
    return {spreads, allStart};
}

void PrintGeometryHeader(const char *firstColumn)
{
    std::printf("%-26s %6s %6s %5s %9s %9s %15s %9s %9s %9s %9s %8s %8s %7s\n", firstColumn, "pitch", "width", "rows",
                "bytes", "alone", "p10..p90", "followed", "changed", "every row", "top rows", "copy", "ratio", "goal");
}

// One row of a table: `name`, then what TimeAtGeometry measured. Ratio: changed to copy.
void PrintGeometryRow(const std::string &name, double pitch, int width, int rows, std::size_t bytes,
                      const GeometryCost &cost)
{
    const std::array<Spread, 6> &spreads = cost.spreads;
    const double ratio = spreads[2].median / spreads[5].median;
    std::printf("%-26s %6.2f %6d %5d %9zu %9.1f %7.1f..%-6.1f %9.1f %9.1f %9.1f %9.1f %8.2f %7.0fx %7s  %s\n",
                name.c_str(), pitch, width, rows, bytes, spreads[0].median / 1000, spreads[0].p10 / 1000,
                spreads[0].p90 / 1000, spreads[1].median / 1000, spreads[2].median / 1000, spreads[3].median / 1000,
                spreads[4].median / 1000, spreads[5].median / 1000, ratio, Verdict(ratio),
                cost.allStart ? "" : "(the code was not read)");
}

// A band stretched from the top row as a bilinear scaler draws it.
bool PrintKnownGeometry()
{
    std::printf(
        "\nAt a known geometry (a bilinear stretch or an area-averaged shrink from row 0): ReadBand + the band read "
        "there per frame beside "
        "a copy of the rows it compares, us (median of %d samples of %d frames); goal: within %.0fx of the "
        "copy\n",
        GeometrySamples, GeometryFrames, GoalRatio);
    std::printf("(alone: ReadBand + ReadBandAt, nothing kept; followed: one FollowedGeometry over the frames, the same "
                "rows each frame, or one row measuring differently each frame, or every row, ReadBand only where it "
                "reads none; top rows: ReadBand alone; ratio: changed to copy)\n");
    PrintGeometryHeader("layout");
    bool allRead = true;
    for (const Case &c : ScaledCases)
        for (double pitch : Pitches)
            for (int width : Widths) {
                const BandFrame frame = MakeBand(c.layout, width, pitch, c.matrix, c.range);
                BandFrame nudged = MakeBand(c.layout, width, pitch, c.matrix, c.range);
                Nudge(nudged.picture, 3);
                BandFrame everyRowNudged = MakeBand(c.layout, width, pitch, c.matrix, c.range);
                for (int row = 0; row < everyRowNudged.picture.rows; ++row)
                    Nudge(everyRowNudged.picture, row);
                Copier copy({{frame.bytes.data(), frame.bytes.size()}});
                const GeometryCost cost =
                    TimeAtGeometry({frame.picture, nudged.picture, everyRowNudged.picture}, pitch, copy);
                PrintGeometryRow(c.name, pitch, width, frame.picture.rows, frame.bytes.size(), cost);
                allRead = allRead && cost.allStart;
            }
    return allRead;
}

// The heights a picture went through: painted, then scaled to each in turn. Below a pixel
// a row, and twice over to an uneven pitch (x2.13, then to 720 lines).
const std::vector<int> FfmpegScalings[] = {{768, 720}, {768, 540}, {360, 768, 720}};

// The same at bands that FFmpeg's scaler made. Printed, not judged: a band below a pixel
// a row or at an uneven pitch may not read yet.
bool PrintScaledByFfmpeg()
{
    std::printf("\nThe same at a band FFmpeg's scaler made (bicubic, from the 16 top rows of the first height), "
                "from row 0 at the pitch the heights make; a band below a pixel a row, and one scaled twice\n");
    PrintGeometryHeader("layout, heights");
    for (const Case &c : ScaledCases)
        for (const std::vector<int> &lines : FfmpegScalings)
            for (int width : Widths) {
                const double pitch = static_cast<double>(lines.back()) / lines.front();
                const int rows = RowsCompared(pitch);
                const ScaledBand band = ScaleBand(c.layout, width, lines, rows);
                ScaledBand nudged = ScaleBand(c.layout, width, lines, rows);
                ScaledBand everyRowNudged = ScaleBand(c.layout, width, lines, rows);
                if (!band.frame || !nudged.frame || !everyRowNudged.frame)
                    return false;
                Nudge(nudged.picture, 3);
                for (int row = 0; row < everyRowNudged.picture.rows; ++row)
                    Nudge(everyRowNudged.picture, row);
                Copier copy(TopRowsAsStored(*band.frame, band.picture.rows));
                const GeometryCost cost =
                    TimeAtGeometry({band.picture, nudged.picture, everyRowNudged.picture}, pitch, copy);
                PrintGeometryRow(std::string(LayoutName(c.layout)) + " " + ScalingName(lines), pitch, width,
                                 band.picture.rows, copy.Bytes(), cost);
            }
    return true;
}

}  // namespace

int main()
{
    const bool followed = PrintTopRows();
    const bool read = PrintKnownGeometry();
    const bool made = PrintScaledByFfmpeg();
    std::fflush(stdout);
    return followed && read && made ? 0 : 1;
}
