// libFuzzer target: the bytes given are a file for pavscan. They take pavscan's own path
// from memory: FFmpeg probes and decodes them (MediaInput), and each frame's band rows
// are read (FrameBand, searched for as the command does) and followed by the detector.
#include <cstddef>
#include <cstdint>

#include "band_decoder.h"
#include "band_detector.h"
#include "frame_band.h"
#include "media_input.h"
#include "memory_budget.h"
#include "memory_io.h"

namespace {

// Enough frames for a decoder's frame threads to fill and for the detector to follow a
// change of code; more would spend the fuzzer's time decoding alone.
constexpr int MaxFrames = 16;

void Scan(AVIOContext *io)
{
    // Decoder threads as the command picks them, so that their frames (pooled, handed on
    // between threads) reach the band rows too. Threaded decoders give the same frames as
    // one thread does, so a fault in pavscan's own code reproduces from its input alone;
    // only a race inside FFmpeg may need a few runs of it.
    const media::InputSettings settings;
    media::MediaInput input(io, settings);
    media::FrameBand rows{media::LevelsChoice{}};
    band::Detector detector = band::MakeDetector(input.facts().framePeriod);
    for (int frame = 0; frame < MaxFrames; ++frame) {
        const AVFrame *decoded = input.NextFrame();
        if (decoded == nullptr)
            break;
        const band::BandReading reading = rows.Read(*decoded, media::SearchFor(input.facts().stillImage));
        band::FeedFrame(detector, reading, input.FrameTime());
    }
    band::FinishDetector(detector);
}

}  // namespace

// pavscan's own limits, as its command puts them in place before reading anything.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    media::KeepWithinMemoryBudget();
    return 0;
}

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
