#include "band_reading.h"

#include <cmath>
#include <cstdio>

#include "exact_reading.h"

namespace testsupport {

namespace {

std::array<COLORREF, BandRows> ColorRefRows(ShownCode code)
{
    std::array<COLORREF, BandRows> rows{};
    for (DWORD row = 0; row < BandRows; ++row)
        rows[row] = ColorRefOf(band::CodePaletteRows(code)[row]);
    return rows;
}

// The first `rows` scan lines of bytes (all of them there) read by the decoder, pixel for pixel.
band::BandReading ReadScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD rows,
                                int tolerance)
{
    const ColourRows decoded = DecodeScanLines(bytes, layout, rows);
    std::vector<uint8_t> pixels;
    for (const std::vector<Rgb> &row : decoded)
        for (const Rgb &pixel : row)
            pixels.insert(pixels.end(), {pixel.r, pixel.g, pixel.b});
    const int width = static_cast<int>(layout.width);
    const band::PixelRows picture{pixels.data(), width, static_cast<int>(decoded.size()), width * 3,
                                  band::PixelOrder::Rgb};
    return band::ReadBandExactly(picture, tolerance);
}

}  // namespace

const char *ShownCodeName(ShownCode code)
{
    return band::CodeName(code);
}

const std::array<COLORREF, BandRows> &ExpectedRows(ShownCode code)
{
    static const std::array<COLORREF, BandRows> start = ColorRefRows(ShownCode::Start),
                                                interlace = ColorRefRows(ShownCode::Interlace),
                                                stop = ColorRefRows(ShownCode::Stop);
    switch (code) {
    case ShownCode::Interlace:
        return interlace;
    case ShownCode::Stop:
        return stop;
    default:
        return start;
    }
}

bool ScanLineIs(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD y, COLORREF colour, int tolerance)
{
    if (y >= BandRows || bytes.size() < static_cast<size_t>(layout.pitch) * (y + 1))
        return false;
    const band::BandReading reading = ReadScanLines(bytes, layout, y + 1, tolerance);
    const int index = y < reading.rows.size() ? reading.rows[y].paletteIndex : -1;
    return index >= 0 && ColorRefOf(band::Palette[index]) == colour;
}

ShownCode CodeInScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, int tolerance)
{
    if (bytes.size() < static_cast<size_t>(layout.pitch) * BandRows)
        return ShownCode::None;
    return ReadScanLines(bytes, layout, BandRows, tolerance).code;
}

std::vector<SignalSeen> SignalsSeen(const SurfaceRecord &record, const SurfaceLayout &layout, int tolerance)
{
    std::vector<LONGLONG> gets, releases;
    for (const SurfaceEvent &event : record.events) {
        if (event.call == SurfaceCall::GetDC && event.result == DD_OK)
            gets.push_back(event.timestamp);
        if (event.call == SurfaceCall::ReleaseDC && event.result == DD_OK)
            releases.push_back(event.timestamp);
    }
    std::vector<SignalSeen> signals;
    for (size_t drawing = 0; drawing < releases.size(); drawing += 2) {
        const ShownCode code = drawing < record.releaseDcSnapshots.size()
            ? CodeInScanLines(record.releaseDcSnapshots[drawing], layout, tolerance)
            : ShownCode::None;
        const double hold = drawing + 1 < gets.size() ? MillisecondsBetween(releases[drawing], gets[drawing + 1]) : NAN;
        signals.push_back({code, hold});
    }
    return signals;
}

std::string Describe(const std::vector<SignalSeen> &signals)
{
    std::string text;
    for (const SignalSeen &signal : signals) {
        char line[64];
        std::snprintf(line, sizeof line, "%s%s %.0fms", text.empty() ? "" : ", ", ShownCodeName(signal.code),
                      signal.holdMs);
        text += line;
    }
    return text.empty() ? "nothing" : text;
}

}  // namespace testsupport
