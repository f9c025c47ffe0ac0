/*
 * Decodes recorded scan lines into colours and compares them with fixed tables to tell which code,
 * if any, the band shows. SignalsSeen runs CodeInScanLines on the snapshots of a surface record
 * and adds hold times taken from its DC events; Describe puts the result into one line of text.
 * Nothing is kept between calls but the constant tables.
 */
#include "support/band_reading.h"

#include <cmath>
#include <cstdio>

namespace testsupport {

const char *ShownCodeName(ShownCode code)
{
    switch (code) {
    case ShownCode::Start: return "start";
    case ShownCode::Interlace: return "interlace";
    case ShownCode::Stop: return "stop";
    case ShownCode::None: break;
    }
    return "none";
}

// The three tables differ only in row 14: green for start, red for interlace, black for stop. None
// has no table of its own and gets the one for start.
const std::array<COLORREF, BandRows> &ExpectedRows(ShownCode code)
{
    static const std::array<COLORREF, BandRows> start = {Red,    Black, Red,    Black, Red,    Black, Red,   Black,
                                                         Green,  Black, Yellow, Black, Yellow, Black, Green, Black};
    static const std::array<COLORREF, BandRows> interlace = {Red,    Black, Red,    Black, Red,    Black, Red, Black,
                                                             Green,  Black, Yellow, Black, Yellow, Black, Red, Black};
    static const std::array<COLORREF, BandRows> stop = {Red,    Black, Red,    Black, Red,    Black, Red,   Black,
                                                        Green,  Black, Yellow, Black, Yellow, Black, Black, Black};
    switch (code) {
    case ShownCode::Interlace: return interlace;
    case ShownCode::Stop: return stop;
    default: return start;
    }
}

bool ScanLineIs(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, DWORD y, COLORREF colour,
                int tolerance)
{
    // Row y needs y + 1 whole scan lines, padding included: at a pitch of 152, row 2 needs 456
    // bytes. A shorter snapshot counts as a mismatch and is not decoded.
    if (bytes.size() < static_cast<size_t>(layout.pitch) * (y + 1))
        return false;
    const ColourRows rows = DecodeScanLines(bytes, layout, y + 1);
    return FirstMismatch(rows[y], colour, tolerance) < 0;
}

ShownCode CodeInScanLines(const std::vector<uint8_t> &bytes, const SurfaceLayout &layout, int tolerance)
{
    if (bytes.size() < static_cast<size_t>(layout.pitch) * BandRows)
        return ShownCode::None;
    const ColourRows rows = DecodeScanLines(bytes, layout, BandRows);
    for (ShownCode code : {ShownCode::Start, ShownCode::Interlace, ShownCode::Stop}) {
        bool all = true;
        for (DWORD y = 0; y < BandRows && all; ++y)
            all = FirstMismatch(rows[y], ExpectedRows(code)[y], tolerance) < 0;
        if (all)
            return code;
    }
    return ShownCode::None;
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
    // DCs go in pairs, so releases 0, 2, 4 end a drawing and 1, 3, 5 a closing fill. The hold of
    // drawing 0 runs from releases[0] to gets[1]. Refused calls were left out above, as they would
    // shift these indexes.
    for (size_t drawing = 0; drawing < releases.size(); drawing += 2) {
        const ShownCode code = drawing < record.releaseDcSnapshots.size()
                                   ? CodeInScanLines(record.releaseDcSnapshots[drawing], layout, tolerance)
                                   : ShownCode::None;
        // NAN when no later DC was obtained: a comparison with any time limit is then false.
        const double hold =
            drawing + 1 < gets.size() ? MillisecondsBetween(releases[drawing], gets[drawing + 1]) : NAN;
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
