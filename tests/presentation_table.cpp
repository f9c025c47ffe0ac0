#include "presentation_table.h"

namespace presentation {

namespace {

// Lossless and quick to make.
constexpr Encoding Lossless = {"lossless (FFmpeg's Huffyuv)", "-c:v ffvhuff", false};
constexpr Encoding H264Crf18 = {"x264 medium, crf 18, 4:2:0", "-c:v libx264 -pix_fmt yuv420p -crf 18", true};
// x264's defaults (medium, crf 23), as a recorder left as installed codes.
constexpr Encoding H264Defaults = {"x264 medium, crf 23 (its defaults), 4:2:0",
                                   "-c:v libx264 -pix_fmt yuv420p -preset medium -crf 23", true};
// Coded as fields: each 4:2:0 chroma row belongs to one field.
constexpr Encoding H264Fields = {"x264 medium, crf 18, 4:2:0 coded as fields",
                                 "-c:v libx264 -pix_fmt yuv420p -flags +ildct+ilme -x264-params tff=1 -crf 18", true};
// Hard compression, as a stream at a low bitrate or a recorder set to small files codes.
constexpr Encoding H264VeryfastCrf30 = {"x264 veryfast, crf 30, 4:2:0",
                                        "-c:v libx264 -pix_fmt yuv420p -preset veryfast -crf 30", true};
constexpr Encoding H264MediumCrf30 = {"x264 medium, crf 30, 4:2:0",
                                      "-c:v libx264 -pix_fmt yuv420p -preset medium -crf 30", true};
constexpr Encoding H265MediumCrf28 = {
    "x265 medium, crf 28 (its defaults), 4:2:0",
    "-c:v libx265 -pix_fmt yuv420p -preset medium -crf 28 -x265-params log-level=error", true};
// What a cheap USB capture card sends at 720p: Motion JPEG, 4:2:2 at full range, of middling quality.
constexpr Encoding UsbCardMjpeg = {"MJPEG q 5, 4:2:2 full range (a USB capture card)",
                                   "-c:v mjpeg -pix_fmt yuvj422p -q:v 5", true};
constexpr Encoding PngScreenshots = {"PNG, one file a frame", "-c:v png -f image2", false};
constexpr char Mkv[] = ".mkv";
constexpr char Sequence[] = "/%04d.png";
constexpr char SequenceOptions[] = "--format image2 --input-option framerate=60";

// 1024x768 shown at 1920x1080 or 1280x720, and 640x360 stretched over 1024x768, as
// ratios of the recording's own size (even, for 4:2:0).
#define TO_1080 "scale=trunc(iw*1920/1024/2)*2:trunc(ih*1080/768/2)*2"
#define TO_720 "scale=trunc(iw*1280/1024/2)*2:trunc(ih*720/768/2)*2"
#define TO_768 "scale=trunc(iw*1024/640/2)*2:trunc(ih*768/360/2)*2"
// A 768-line screen captured smaller: 720 lines at its own width, PAL 720x576 (its height
// a multiple of 4, for x264's fields), 960x540; and a 2160-line screen on a 1080-line capture.
#define TO_1024x720 "scale=iw:trunc(ih*720/768/2)*2"
#define TO_576 "scale=trunc(iw*720/1024/2)*2:trunc(ih*576/768/4)*4"
#define TO_540 "scale=trunc(iw*960/1024/2)*2:trunc(ih*540/768/2)*2"
#define TO_HALF "scale=trunc(iw/4)*2:trunc(ih/4)*2"
// Two fields of successive frames woven into one, top field first.
#define WOVEN "interlace=scan=tff:lowpass=0"
// Limited-range 4:2:0 made RGB as if it were full range (black at 16), and expanded to
// full range twice, by a capture path and again by the player (its levels stretched).
#define READ_AS_FULL "format=yuv420p,setparams=range=full,format=rgb24"
#define EXPANDED_TWICE "format=yuv420p,scale=out_range=full,format=yuv420p,setparams=range=limited,format=rgb24"

// Short names that keep the rows readable. Best is used only where a band row shrinks below a
// pixel or overscan crops the picture, and those rows are marked as not reading. They still have
// to read no wrong code.
constexpr Demand Every = Demand::EveryCode, Best = Demand::BestEffort;

}  // namespace

const std::vector<Presentation> &Presentations()
{
    // clang-format off
    static const std::vector<Presentation> rows = {
        // family, name, filters, encoding, output, scan options, demand, reads, in the test[, pitch, top,
        // single fields, background]
        {"as recorded", "lossless", "", Lossless, Mkv, "", Every, true, true},
        {"as recorded", "x264 crf 18", "", H264Crf18, Mkv, "", Every, true, false},
        {"as recorded", "30 fps", "fps=30", Lossless, Mkv, "", Every, true, false},
        {"as recorded", "horizontal x1.5", "scale=iw*3/2:ih:flags=bicubic", Lossless, Mkv, "", Every, true, false},

        {"scaled", "x1.5 bilinear", "scale=iw:ih*3/2:flags=bilinear", Lossless, Mkv, "", Every, true, true, 1.5, 0},
        {"scaled", "x1.5 bicubic", "scale=iw:ih*3/2:flags=bicubic", Lossless, Mkv, "", Every, true, false, 1.5, 0},
        {"scaled", "x1.5 lanczos", "scale=iw:ih*3/2:flags=lanczos", Lossless, Mkv, "", Every, true, false, 1.5, 0},
        {"scaled", "x1.5 nearest", "scale=iw:ih*3/2:flags=neighbor", Lossless, Mkv, "", Every, true, false, 1.5, 0},
        {"scaled", "x2 bilinear", "scale=iw:ih*2:flags=bilinear", Lossless, Mkv, "", Every, true, false, 2, 0},
        {"scaled", "x2 nearest", "scale=iw:ih*2:flags=neighbor", Lossless, Mkv, "", Every, true, false, 2, 0},
        {"scaled", "x2 bicubic", "scale=iw:ih*2:flags=bicubic", Lossless, Mkv, "", Every, true, false, 2, 0},
        {"scaled", "x2 lanczos", "scale=iw:ih*2:flags=lanczos", Lossless, Mkv, "", Every, true, false, 2, 0},
        {"scaled", "x3 bilinear", "scale=iw:ih*3:flags=bilinear", Lossless, Mkv, "", Every, true, false, 3, 0},
        {"scaled", "x3 bicubic", "scale=iw:ih*3:flags=bicubic", Lossless, Mkv, "", Every, true, false, 3, 0},
        {"scaled", "x3 nearest", "scale=iw:ih*3:flags=neighbor", Lossless, Mkv, "", Every, true, false, 3, 0},
        {"scaled", "x3 lanczos", "scale=iw:ih*3:flags=lanczos", Lossless, Mkv, "", Every, true, false, 3, 0},
        {"scaled", "640x360 over 1024x768 nearest", TO_768 ":flags=neighbor",
         Lossless, Mkv, "", Every, true, false, 768.0 / 360, 0},
        {"scaled", "640x360 over 1024x768 bicubic", TO_768 ":flags=bicubic",
         Lossless, Mkv, "", Every, true, false, 768.0 / 360, 0},
        {"scaled", "1024x768 at 1920x1080 bilinear", TO_1080 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 1.4, 0},
        {"scaled", "1024x768 at 1920x1080 bicubic", TO_1080 ":flags=bicubic",
         Lossless, Mkv, "", Every, true, false, 1.4, 0},
        {"scaled", "1024x768 at 1920x1080 lanczos", TO_1080 ":flags=lanczos",
         Lossless, Mkv, "", Every, true, true, 1.4, 0},
        {"scaled", "1024x768 at 1920x1080 nearest", TO_1080 ":flags=neighbor",
         Lossless, Mkv, "", Every, true, false, 1.4, 0},

        // Each code row on less than a pixel: the scaler blends it with its neighbours.
        // Nearest drops a row, overscan cuts the top rows off: read what is left.
        {"scaled below a pixel", "1024x768 at 1280x720 bicubic", TO_720 ":flags=bicubic",
         Lossless, Mkv, "", Every, true, true, 720.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at 1280x720 nearest", TO_720 ":flags=neighbor",
         Lossless, Mkv, "", Best, false, false, 0, 0},
        {"scaled below a pixel", "1024x768 at 1280x720 bilinear", TO_720 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 720.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at 1280x720 lanczos", TO_720 ":flags=lanczos",
         Lossless, Mkv, "", Every, true, false, 720.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at 1024x720 bilinear", TO_1024x720 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 720.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at PAL 720x576 bilinear", TO_576 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 576.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at PAL 720x576 bicubic", TO_576 ":flags=bicubic",
         Lossless, Mkv, "", Every, true, false, 576.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at 960x540 bilinear", TO_540 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 540.0 / 768, 0},
        {"scaled below a pixel", "1024x768 at 960x540 bicubic", TO_540 ":flags=bicubic",
         Lossless, Mkv, "", Every, true, false, 540.0 / 768, 0},
        {"scaled below a pixel", "x0.5 bilinear", TO_HALF ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 0.5, 0},
        {"scaled below a pixel", "x0.5 bicubic", TO_HALF ":flags=bicubic",
         Lossless, Mkv, "", Every, true, false, 0.5, 0},
        {"scaled below a pixel", "x0.5 area", TO_HALF ":flags=area",
         Lossless, Mkv, "", Every, true, false, 0.5, 0},
        {"scaled below a pixel", "overscan 5%", "scale=iw*21/20:ih*21/20:flags=bicubic,crop=iw*20/21:ih*20/21",
         Lossless, Mkv, "", Best, false, false, 0, 0},

        {"scaled below a pixel, lossy", "1024x768 at 1280x720 bilinear, x264 crf 23", TO_720 ":flags=bilinear",
         H264Defaults, Mkv, "", Every, true, true, 720.0 / 768, 0},
        {"scaled below a pixel, lossy", "1024x768 at 1280x720 bicubic, USB card MJPEG", TO_720 ":flags=bicubic",
         UsbCardMjpeg, Mkv, "", Every, true, false, 720.0 / 768, 0},
        {"scaled below a pixel, lossy", "1024x768 at PAL 720x576 bilinear, x264 crf 23", TO_576 ":flags=bilinear",
         H264Defaults, Mkv, "", Every, true, false, 576.0 / 768, 0},
        // In 4:2:0 at half a row a code row one chroma sample spans four code rows, and x264's
        // smearing of them leaves too little to tell the codes from the wrong bands.
        {"scaled below a pixel, lossy", "x0.5 bilinear, x264 crf 23", TO_HALF ":flags=bilinear",
         H264Defaults, Mkv, "", Best, false, false, 0, 0},

        {"scaled, lossy", "x2 bicubic, x264 crf 18", "scale=iw:ih*2:flags=bicubic",
         H264Crf18, Mkv, "", Every, true, true, 2, 0},
        {"scaled, lossy", "x1.5 bilinear, x264 crf 23", "scale=iw:ih*3/2:flags=bilinear",
         H264Defaults, Mkv, "", Every, true, false, 1.5, 0},
        {"scaled, lossy", "1024x768 at 1920x1080 lanczos, x264 crf 23", TO_1080 ":flags=lanczos",
         H264Defaults, Mkv, "", Every, true, true, 1.4, 0},
        {"scaled, lossy", "640x360 over 1024x768 nearest, x264 defaults", TO_768 ":flags=neighbor",
         H264Defaults, Mkv, "", Every, true, true, 768.0 / 360, 0},

        // A host's stretch, then a capture card's scaler: each code row on 2 or 3 rows, unevenly.
        {"scaled twice", "640x360 nearest over 768, bilinear to 1080",
         TO_768 ":flags=neighbor," TO_1080 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 1080.0 / 360, 0},
        {"scaled twice", "640x360 nearest over 768, bilinear to 720",
         TO_768 ":flags=neighbor," TO_720 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, true, 720.0 / 360, 0},
        {"scaled twice", "640x360 bicubic over 768, bilinear to 1080",
         TO_768 ":flags=bicubic," TO_1080 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 1080.0 / 360, 0},
        {"scaled twice", "640x360 bicubic over 768, bilinear to 720",
         TO_768 ":flags=bicubic," TO_720 ":flags=bilinear",
         Lossless, Mkv, "", Every, true, false, 720.0 / 360, 0},
        {"scaled twice", "640x360 nearest over 768, nearest to 720",
         TO_768 ":flags=neighbor," TO_720 ":flags=neighbor",
         Lossless, Mkv, "", Every, true, false, 720.0 / 360, 0},
        {"scaled twice", "640x360 bicubic over 768, nearest to 1080",
         TO_768 ":flags=bicubic," TO_1080 ":flags=neighbor",
         Lossless, Mkv, "", Every, true, false, 1080.0 / 360, 0},

        {"scaled, compressed hard", "640x360 nearest over 768, x264 veryfast crf 30", TO_768 ":flags=neighbor",
         H264VeryfastCrf30, Mkv, "", Every, true, true, 768.0 / 360, 0},
        {"scaled, compressed hard", "640x360 nearest over 768, x264 medium crf 30", TO_768 ":flags=neighbor",
         H264MediumCrf30, Mkv, "", Every, true, false, 768.0 / 360, 0},
        {"scaled, compressed hard", "640x360 nearest over 768, x265 medium crf 28", TO_768 ":flags=neighbor",
         H265MediumCrf28, Mkv, "", Every, true, false, 768.0 / 360, 0},

        {"letterbox", "20 rows", "pad=iw:ih+40:0:20", Lossless, Mkv, "", Every, true, true, 1, 20},
        {"letterbox", "60 rows", "pad=iw:ih+120:0:60", Lossless, Mkv, "", Every, true, true, 1, 60},
        // At 320x180 the band's top edge lies below the top quarter (115 of 460 rows), yet
        // within the rows searched for a band stretched down from it (a quarter and 128 rows).
        {"letterbox", "140 rows", "pad=iw:ih+280:0:140", Lossless, Mkv, "", Every, true, false, 1, 140},
        {"letterbox", "60 rows, x264 crf 18", "pad=iw:ih+120:0:60", H264Crf18, Mkv, "", Every, true, false, 1, 60},

        {"pillarbox", "4:3 in 16:9", "pad=trunc(iw*4/3/2)*2:ih:(ow-iw)/2:0", Lossless, Mkv, "", Every, true, true},
        {"pillarbox", "4:3 in 16:9, x264 crf 18", "pad=trunc(iw*4/3/2)*2:ih:(ow-iw)/2:0",
         H264Crf18, Mkv, "", Every, true, false},

        {"scaled and boxed", "x1.5 bicubic, letterbox 60", "scale=iw:ih*3/2:flags=bicubic,pad=iw:ih+120:0:60",
         Lossless, Mkv, "", Every, true, true, 1.5, 60},
        {"scaled and boxed", "x2 nearest, pillarbox",
         "scale=iw*2:ih*2:flags=neighbor,pad=trunc(iw*4/3/2)*2:ih:(ow-iw)/2:0",
         Lossless, Mkv, "", Every, true, false, 2, 0},
        {"scaled and boxed", "x2 lanczos, both bars",
         "scale=iw*2:ih*2:flags=lanczos,pad=trunc(iw*4/3/2)*2:ih+80:(ow-iw)/2:40",
         Lossless, Mkv, "", Every, true, false, 2, 40},
        {"scaled and boxed", "x1.5 bicubic, letterbox 60, x264 crf 18",
         "scale=iw:ih*3/2:flags=bicubic,pad=iw:ih+120:0:60",
         H264Crf18, Mkv, "", Every, true, false, 1.5, 60},

        {"interlaced", "weave", WOVEN, Lossless, Mkv, "", Every, true, false, 0, 0},
        {"interlaced", "weave, linear lowpass", "interlace=scan=tff:lowpass=linear",
         Lossless, Mkv, "", Every, true, true, 0, 0},
        {"interlaced", "weave, complex lowpass", "interlace=scan=tff:lowpass=complex",
         Lossless, Mkv, "", Every, true, false, 0, 0},
        {"interlaced", "separated fields", WOVEN ",separatefields", Lossless, Mkv, "", Every, true, true, 0, 0, true},
        {"interlaced", "line-doubled fields", WOVEN ",separatefields,scale=iw:ih*2:flags=neighbor",
         Lossless, Mkv, "", Every, true, false, 0, 0, true},
        {"interlaced", "yadif, frame", WOVEN ",yadif=mode=send_frame",
         Lossless, Mkv, "", Every, true, false, 0, 0, true},
        {"interlaced", "yadif, field", WOVEN ",yadif=mode=send_field",
         Lossless, Mkv, "", Every, true, false, 0, 0, true},
        {"interlaced", "bwdif, frame", WOVEN ",bwdif=mode=send_frame",
         Lossless, Mkv, "", Every, true, false, 0, 0, true},
        {"interlaced", "bwdif, field", WOVEN ",bwdif=mode=send_field",
         Lossless, Mkv, "", Every, true, false, 0, 0, true},
        {"interlaced", "4:2:0 chroma per field, lossless", WOVEN ",scale=interl=1,format=yuv420p,setfield=tff",
         Lossless, Mkv, "", Every, true, true, 0, 0},
        {"interlaced", "x264 fields, crf 18", WOVEN ",scale=interl=1,format=yuv420p",
         H264Fields, Mkv, "", Every, true, true, 0, 0},

        // A 768-line screen on a PAL capture, 720x576 in fields.
        {"interlaced, 576 lines", "PAL 720x576 bilinear, weave", TO_576 ":flags=bilinear," WOVEN,
         Lossless, Mkv, "", Every, true, true, 0, 0},
        {"interlaced, 576 lines", "PAL 720x576 bilinear, x264 fields, crf 18",
         TO_576 ":flags=bilinear," WOVEN ",scale=interl=1,format=yuv420p",
         H264Fields, Mkv, "", Every, true, false, 0, 0},

        {"RGB from 4:2:0", "BT.601 limited", "format=yuv420p,format=rgb24", Lossless, Mkv, "", Every, true, true},
        {"RGB from 4:2:0", "BT.709 limited",
         "scale=out_color_matrix=bt709,format=yuv420p,scale=in_color_matrix=bt709,format=rgb24",
         Lossless, Mkv, "", Every, true, false},
        {"RGB from 4:2:0", "BT.601 full", "scale=out_range=full,format=yuvj420p,format=rgb24",
         Lossless, Mkv, "", Every, true, false},
        {"RGB from 4:2:0", "bilinear chroma", "format=yuv420p,scale=flags=bilinear,format=rgb24",
         Lossless, Mkv, "", Every, true, false},
        {"RGB from 4:2:0", "PNG screenshots", "format=yuv420p,format=rgb24",
         PngScreenshots, Sequence, SequenceOptions, Every, true, false},

        // A player's screenshot of limited range read as full, and of levels expanded twice.
        {"RGB at wrong levels", "limited read as full", READ_AS_FULL, Lossless, Mkv, "", Every, true, true},
        {"RGB at wrong levels", "limited read as full, PNG screenshots", READ_AS_FULL,
         PngScreenshots, Sequence, SequenceOptions, Every, true, false},
        {"RGB at wrong levels", "expanded twice", EXPANDED_TWICE, Lossless, Mkv, "", Every, true, false},
        {"RGB at wrong levels", "expanded twice, PNG screenshots", EXPANDED_TWICE,
         PngScreenshots, Sequence, SequenceOptions, Every, true, false},

        {"mistagged", "limited tagged full", "format=yuv420p,setparams=range=full",
         Lossless, Mkv, "", Every, true, true},
        {"mistagged", "BT.601 tagged BT.709", "format=yuv420p,setparams=colorspace=bt709",
         Lossless, Mkv, "", Every, true, false},
        {"mistagged", "full tagged limited", "scale=out_range=full,format=yuvj420p,setparams=range=limited",
         Lossless, Mkv, "", Every, true, false},
        {"mistagged", "limited tagged full BT.709, x264 crf 18", "format=yuv420p,setparams=range=full:colorspace=bt709",
         H264Crf18, Mkv, "", Every, true, true},

        {"black around the band", "lossless", "",
         Lossless, Mkv, "", Every, true, false, 1, 0, false, Background::BlackAroundBand},
        // Read whatever x264's thread count (1 to 16 threads tried, on a loaded machine too).
        {"black around the band", "x264 defaults", "",
         H264Defaults, Mkv, "", Every, true, true, 1, 0, false, Background::BlackAroundBand},
    };
    // clang-format on
    return rows;
}

}  // namespace presentation
