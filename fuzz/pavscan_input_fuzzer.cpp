// libFuzzer target: the bytes given are a file for pavscan. They take pavscan's own path
// from memory: FFmpeg probes and decodes them (MediaInput), and each frame's band rows
// are mapped (FrameBand), read (ReadBand) and followed by the detector.
#include <cstddef>
#include <cstdint>

#include "decoder/band_decoder.h"
#include "decoder/band_detector.h"
#include "frame_band.h"
#include "media_input.h"
#include "memory_io.h"

namespace {

// A few frames take every step; more would spend the fuzzer's time decoding alone.
constexpr int MaxFrames = 4;

void Scan(AVIOContext *io)
{
    media::InputSettings settings;
    settings.threads = 1;   // the same bytes run the same way, so a crash reproduces
    media::MediaInput input(io, settings);
    media::FrameBand rows{media::LevelsChoice{}};
    band::Detector detector = band::MakeDetector(input.facts().framePeriod);
    for (int frame = 0; frame < MaxFrames; ++frame) {
        const AVFrame *decoded = input.NextFrame();
        if (decoded == nullptr)
            break;
        const band::BandReading reading = band::ReadBand(rows.Map(*decoded));
        band::FeedFrame(detector, reading, input.FrameTime());
    }
    band::FinishDetector(detector);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const MemoryIo io(data, size);
    if (io.context() == nullptr)
        return 0;
    try {
        Scan(io.context());
    } catch (const media::InputError &) {
        // Refusing the bytes is pavscan's answer to them, not a fault.
    }
    return 0;
}
