/*
 * Draws a scan as one SVG: a lane of expected codes, a lane of what was seen, a time axis, and a
 * plot of margins below. The code sightings are indexed first, the expected codes are then placed
 * on the timeline, and the axis is made long enough for both; the drawing functions share that one
 * scale. Comparisons link the two lanes, and their difference numbers label the badges. The pieces
 * are strings joined in painting order, so what comes later lies on top.
 */
#include "report_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "band_facts.h"
#include "band_geometry_text.h"
#include "report_words.h"

namespace {

// Where things lie, in pixels from the chart's top left corner.
constexpr double PlotLeft = 90, PlotWidth = 870;  // room at the right for the last tick's label
// The expected lane spans y 24 to 60 and the seen lane 96 to 132. Badges of radius 8 centred on 78
// fit in the gap, so moving one of these means checking the others.
constexpr double LaneHeight = 36, ExpectedTop = 24, BadgeY = 78, SeenTop = 96;
constexpr double TransitionHeight = 12;  // a transition's mark, at the foot of the lane
constexpr double AxisY = 148;
constexpr double MarginTop = 186, MarginBottom = 280;  // margin 1, margin 0
constexpr double LabelX = 6;
// A sighting of a frame or two in a long input would otherwise be too thin to see.
constexpr double NarrowestMark = 2;
constexpr int MostTicks = 10;

constexpr char DifferenceColour[] = "#ff7f00";
constexpr char OutlineColour[] = "#404040";
constexpr char GridColour[] = "#e4e4e4";
constexpr char TraceColour[] = "#1f5fbf";

// Seconds along the axis, from 0 to `seconds`.
struct TimeScale {
    // Must be above 0, as both methods divide by it; AxisSeconds sees to that. On a 60 s axis, 15
    // s lies at 90 + 0.25 * 870 = 307.5.
    double seconds;
    double X(double time) const { return PlotLeft + time / seconds * PlotWidth; }
    double Width(double duration) const { return std::max(NarrowestMark, duration / seconds * PlotWidth); }
};

double MarginY(double margin)
{
    // y grows downwards, so a larger margin gives a smaller y: 1 is at 186, 0.5 at 233 and 0 at
    // 280.
    return MarginBottom - margin * (MarginBottom - MarginTop);
}

std::string Px(double value)
{
    return Decimal(value, 2);
}

std::string Colour(band::Rgb rgb)
{
    return "rgb(" + std::to_string(rgb.r) + "," + std::to_string(rgb.g) + "," + std::to_string(rgb.b) + ")";
}

// A code in the colour of its distinguishing row; a transition in the colour it fills the band with.
band::Rgb FillOf(band::SightingKind kind, band::Code code)
{
    switch (kind) {
    case band::SightingKind::Code:
        return band::CodePaletteRows(code)[band::DistinguishingRow].rgb;
    case band::SightingKind::ClosingFill:
        return band::Red.rgb;
    case band::SightingKind::WhiteBand:
        return band::White.rgb;
    case band::SightingKind::BlackBand:
        return band::Black.rgb;
    }
    // Reached only by a value outside the kinds above.
    return band::Black.rgb;
}

bool IsDark(band::Rgb rgb)
{
    // The usual luma weights scaled by 1000, to stay in whole numbers. Full red gives 76245, below
    // 128000, so it takes white text; full green gives 149685 and keeps dark text.
    return 299 * rgb.r + 587 * rgb.g + 114 * rgb.b < 128 * 1000;
}

// `text` is escaped here, but `attributes` goes in as it is, so it must be ready markup that
// begins with a space.
std::string Text(double x, double y, const std::string &anchor, const std::string &attributes, const std::string &text)
{
    return "<text x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" text-anchor=\"" + anchor + "\"" + attributes + ">" +
        Html(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const std::string &stroke, double width)
{
    return "<line x1=\"" + Px(x1) + "\" y1=\"" + Px(y1) + "\" x2=\"" + Px(x2) + "\" y2=\"" + Px(y2) + "\" stroke=\"" +
        stroke + "\" stroke-width=\"" + Px(width) + "\"/>\n";
}

// A bar of `fill`, outlined, or outlined as a difference; its name inside where it fits.
std::string Bar(double x, double y, double width, double height, band::Rgb fill, bool differs, const std::string &name)
{
    const std::string outline = differs
        ? std::string(" stroke=\"") + DifferenceColour + "\" stroke-width=\"3\" stroke-dasharray=\"6 3\""
        : std::string(" stroke=\"") + OutlineColour + "\" stroke-width=\"1\"";
    std::string svg = "<rect x=\"" + Px(x) + "\" y=\"" + Px(y) + "\" width=\"" + Px(width) + "\" height=\"" +
        Px(height) + "\" fill=\"" + Colour(fill) + "\"" + outline + "/>\n";
    // An estimated width per character, not a measured one: "stop" needs 4 * 7.5 + 8 = 38 pixels.
    // A name that does not fit is left off the bar, and the callers' titles still give it.
    constexpr double CharacterWidth = 7.5;
    if (!name.empty() && width >= CharacterWidth * static_cast<double>(name.size()) + 8)
        svg += Text(x + width / 2, y + height / 2 + 4, "middle", IsDark(fill) ? " fill=\"#ffffff\"" : "", name);
    return svg;
}

std::string Title(const std::string &text)
{
    return "<title>" + Html(text) + "</title>";
}

// An expected code's place on the axis: where the code seen in its place began, else after
// the one before it; as long as its hold (of a bare stop, the hold nearer what was seen).
struct ExpectedPlace {
    std::size_t comparison;
    band::Code code;
    double start, end;
};

double ShownHold(const ExpectedCode &expected, const band::Sighting *seen)
{
    // `holds` must have at least one entry. With holds of 0.5 and 1.0 and a code seen for 0.9 s,
    // 1.0 is chosen; a tie, or nothing seen, keeps the earlier one.
    double hold = expected.holds.front();
    for (double other : expected.holds)
        if (seen != nullptr && std::fabs(other - seen->duration) < std::fabs(hold - seen->duration))
            hold = other;
    return hold;
}

// The code sighting in `compared`'s place, if any was kept.
const band::Sighting *SeenIn(const ReportContent &content, const std::vector<std::size_t> &codes,
                             const CodeComparison &compared)
{
    // -1 stands for a missing code. An index past the end is a code that was compared but is not
    // among the kept sightings.
    if (compared.seen < 0 || static_cast<std::size_t>(compared.seen) >= codes.size())
        return nullptr;
    // `seen` counts codes alone, so `codes` turns it into an index among all sightings: with a
    // code, a transition and a code, the second code is sighting 2, not 1.
    return &content.sightings[codes[static_cast<std::size_t>(compared.seen)]];
}

std::vector<ExpectedPlace> ExpectedPlaces(const ReportContent &content, const std::vector<std::size_t> &codes)
{
    std::vector<ExpectedPlace> places;
    // Where the next expected code goes if nothing was seen in its place.
    double after = 0;
    for (std::size_t i = 0; i < content.comparisons.size(); ++i) {
        const CodeComparison &compared = content.comparisons[i];
        // An extra code has no expected one to place; SeenLane shows it.
        if (compared.expected < 0)
            continue;
        // A comparison with an expected index implies that `content.expected` is set, so it is
        // used without a check.
        const ExpectedCode &expected = (*content.expected)[static_cast<std::size_t>(compared.expected)];
        const band::Sighting *seen = SeenIn(content, codes, compared);
        const double start = seen != nullptr ? seen->start : after;
        const double end = start + ShownHold(expected, seen);
        places.push_back({i, expected.code, start, end});
        // The later of the two ends, so a missing code does not overlap what was seen. A code
        // expected for 0.5 s but seen from 2.0 to 2.8 gets a bar up to 2.5, and a missing one
        // after it starts at 2.8.
        after = std::max(end, seen != nullptr ? seen->end : end);
    }
    return places;
}

double AxisSeconds(const ReportContent &content, const std::vector<ExpectedPlace> &places)
{
    // The duration alone may be too short: missing codes are placed after the last one seen and
    // can run past the end of the input.
    double seconds = content.duration;
    for (const band::Sighting &sighting : content.sightings)
        seconds = std::max(seconds, sighting.end);
    for (const ExpectedPlace &place : places)
        seconds = std::max(seconds, place.end);
    // An empty scan still gets an axis of 1 s, which keeps TimeScale from dividing by zero and
    // TickStep from taking the logarithm of zero.
    return seconds > 0 ? seconds : 1;
}

// 1, 2 or 5 times a power of ten, so that at most MostTicks steps span the axis.
double TickStep(double seconds)
{
    // For 42 s the rough step is 4.2 and the power 1, so 5 is the first multiple large enough. For
    // 70 s none of the three reaches 7, and the step is 10.
    const double rough = seconds / MostTicks;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double multiple : {1.0, 2.0, 5.0})
        if (multiple * power >= rough * (1 - 1e-9))
            return multiple * power;
    return 10 * power;
}

std::string Axis(const TimeScale &scale)
{
    const double step = TickStep(scale.seconds);
    // As many decimals as the step needs: 0 for 5, 1 for 0.5, 2 for 0.02. The 1e-9 guards exact
    // powers of ten, whose logarithm may come out just under the whole number and cost a needless
    // digit.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    std::string grid, ticks;
    // Each tick is computed from k instead of adding up steps, so errors do not build up; the
    // tolerance keeps a tick that falls right on the axis end.
    for (int k = 0; k * step <= scale.seconds * (1 + 1e-9); ++k) {
        const double x = scale.X(k * step);
        grid += Line(x, ExpectedTop, x, AxisY, GridColour, 1);
        ticks += Line(x, AxisY, x, AxisY + 5, OutlineColour, 1);
        ticks += Text(x, AxisY + 18, "middle", "", Decimal(k * step, decimals) + " s");
    }
    // Grid lines go first, so that the axis and its ticks are painted over them.
    return grid + Line(PlotLeft, AxisY, PlotLeft + PlotWidth, AxisY, OutlineColour, 1) + ticks;
}

std::string DifferenceBadge(double x, int number, const std::string &difference)
{
    // The circle's centre is 8 to the right of `x`, so its left edge lines up with the start of
    // the bar it belongs to.
    return "<g class=\"difference\" data-difference=\"" + std::to_string(number) + "\">" +
        Title("difference " + std::to_string(number) + ": " + difference) + "<circle cx=\"" + Px(x + 8) + "\" cy=\"" +
        Px(BadgeY) + "\" r=\"8\" fill=\"" + DifferenceColour + "\"/>" +
        Text(x + 8, BadgeY + 4, "middle", " fill=\"#ffffff\" font-size=\"11\" font-weight=\"bold\"",
             std::to_string(number)) +
        "</g>\n";
}

std::string ExpectedLane(const ReportContent &content, const std::vector<ExpectedPlace> &places, const TimeScale &scale)
{
    std::string svg = Text(LabelX, ExpectedTop + LaneHeight / 2 + 4, "start", "", "expected");
    if (!content.expected)
        return svg +
            Text(PlotLeft + 6, ExpectedTop + LaneHeight / 2 + 4, "start", " fill=\"#808080\"", "no --expect given");
    // Indexed by comparison, not by place: extra codes have a comparison but no place, so the two
    // counts can differ.
    const std::vector<int> numbers = DifferenceNumbers(content.comparisons);
    for (const ExpectedPlace &place : places) {
        const CodeComparison &compared = content.comparisons[place.comparison];
        const ExpectedCode &expected = (*content.expected)[static_cast<std::size_t>(compared.expected)];
        const bool differs = compared.outcome != CodeComparison::Matched;
        // The data attributes carry the exact times, which the bar's position cannot, since a very
        // short bar is widened. Indexes are shown counting from 1.
        svg += "<g class=\"expected\" data-expected=\"" + std::to_string(compared.expected + 1) + "\" data-code=\"" +
            band::CodeName(place.code) + "\" data-start=\"" + Decimal(place.start, 4) + "\" data-end=\"" +
            Decimal(place.end, 4) + "\">" +
            Title("expected " + std::to_string(compared.expected + 1) + ": " + expected.text +
                  (differs ? "; " + compared.difference : "; matched")) +
            Bar(scale.X(place.start), ExpectedTop, scale.Width(place.end - place.start), LaneHeight,
                FillOf(band::SightingKind::Code, place.code), differs, expected.text) +
            "</g>\n";
        // Differences with an expected code get their badge here, and extra codes get theirs in
        // SeenLane, so a code seen in the wrong place is not badged twice.
        if (differs)
            svg += DifferenceBadge(scale.X(place.start), numbers[place.comparison], compared.difference);
    }
    return svg;
}

// For each kept sighting, the index of the comparison that places it; -1 for none.
std::vector<long> ComparisonOfEach(const ReportContent &content, const std::vector<std::size_t> &codes)
{
    std::vector<long> of(content.sightings.size(), -1);
    for (std::size_t i = 0; i < content.comparisons.size(); ++i) {
        const long seen = content.comparisons[i].seen;
        // Comparisons of codes that were not kept have no sighting to point from and are passed
        // over.
        if (seen >= 0 && static_cast<std::size_t>(seen) < codes.size())
            of[codes[static_cast<std::size_t>(seen)]] = static_cast<long>(i);
    }
    return of;
}

std::string SeenLane(const ReportContent &content, const std::vector<std::size_t> &codes, const TimeScale &scale)
{
    std::string svg = Text(LabelX, SeenTop + LaneHeight / 2 + 4, "start", "", "seen");
    const std::vector<long> comparisons = ComparisonOfEach(content, codes);
    const std::vector<int> numbers = DifferenceNumbers(content.comparisons);
    for (std::size_t i = 0; i < content.sightings.size(); ++i) {
        const band::Sighting &s = content.sightings[i];
        const bool code = s.kind == band::SightingKind::Code;
        const long at = comparisons[i];
        // Null for transitions, for codes without a comparison, and for all sightings when there
        // is nothing to compare; those bars get the plain outline.
        const CodeComparison *compared = at < 0 ? nullptr : &content.comparisons[static_cast<std::size_t>(at)];
        const bool differs = compared != nullptr && compared->outcome != CodeComparison::Matched;
        // A transition's top is 96 + 36 - 12 = 120, so its mark ends at the lane's foot, level
        // with the code bars.
        const double top = code ? SeenTop : SeenTop + LaneHeight - TransitionHeight;
        svg += "<g class=\"seen\" data-sighting=\"" + std::to_string(i + 1) + "\" data-kind=\"" +
            (code ? "code" : "transition") + "\" data-name=\"" + Html(SightingName(s)) + "\" data-start=\"" +
            Decimal(s.start, 4) + "\" data-end=\"" + Decimal(s.end, 4) + "\">" +
            Title(std::to_string(i + 1) + ": " + SightingDescription(s)) +
            Bar(scale.X(s.start), top, scale.Width(s.duration), code ? LaneHeight : TransitionHeight,
                FillOf(s.kind, s.code), differs, code ? SightingName(s) : "") +
            "</g>\n";
        if (compared != nullptr && compared->outcome == CodeComparison::Extra)
            svg += DifferenceBadge(scale.X(s.start), numbers[static_cast<std::size_t>(at)], compared->difference);
    }
    return svg;
}

// Each sighting's weakest margin as a wide bar across its span, and each frame's that
// spelled a code as a line over them, broken where no frame did.
std::string MarginPlot(const ReportContent &content, const TimeScale &scale)
{
    std::string svg = Text(LabelX, (MarginTop + MarginBottom) / 2 + 4, "start", "", "margin");
    for (double margin : {0.0, 0.5, 1.0}) {
        svg += Line(PlotLeft, MarginY(margin), PlotLeft + PlotWidth, MarginY(margin), GridColour, 1);
        svg += Text(PlotLeft - 6, MarginY(margin) + 4, "end", "", Decimal(margin, margin == 0.5 ? 1 : 0));
    }
    for (std::size_t i = 0; i < content.sightings.size(); ++i) {
        const band::Sighting &s = content.sightings[i];
        const band::Rgb fill = FillOf(s.kind, s.code);
        // White at this opacity would vanish on a white page, so it is drawn in grey.
        const band::Rgb shown = fill.r == 255 && fill.g == 255 && fill.b == 255 ? band::Rgb{176, 176, 176} : fill;
        svg += "<g class=\"sighting-margin\">" +
            Title(std::to_string(i + 1) + ": " + SightingName(s) + ", weakest margin " + Decimal(s.weakestMargin, 2)) +
            "<rect x=\"" + Px(scale.X(s.start)) + "\" y=\"" + Px(MarginY(s.weakestMargin) - 3) + "\" width=\"" +
            Px(scale.Width(s.duration)) + "\" height=\"6\" fill=\"" + Colour(shown) + "\" fill-opacity=\"0.6\"/></g>\n";
    }
    std::string points;
    // Ends the current stretch of line, if it has points, and starts another.
    auto flush = [&] {
        if (!points.empty())
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(TraceColour) +
                "\" stroke-width=\"1.5\" stroke-linecap=\"round\" points=\"" + points + "\"/>\n";
        points.clear();
    };
    for (const MarginTrace::Bucket &bucket : content.margins) {
        // A bucket without code frames breaks the line. Once buckets have merged, a gap shorter
        // than a bucket no longer shows.
        if (bucket.codeFrames == 0) {
            flush();
            continue;
        }
        const std::string y = Px(MarginY(bucket.weakest));
        // Two points at the same height span the bucket's code frames. With a single such frame
        // they coincide, and the round line cap makes a dot of them.
        points += (points.empty() ? "" : " ") + Px(scale.X(bucket.first)) + "," + y + " " + Px(scale.X(bucket.last)) +
            "," + y;
    }
    // The last stretch has no empty bucket after it to end it.
    flush();
    return svg;
}

std::string Legend()
{
    const std::string small = " fill=\"#606060\" font-size=\"12\"";
    // Placed from the chart's lower edge, so the legend follows a change of ChartHeight; the space
    // above it must stay free below the margin plot.
    return Text(PlotLeft, ChartHeight - 26, "start", small,
                "Bars: each code as long as its hold, in the colour of its row 14; marks at the lane's foot: the "
                "closing fill (red), white and black bands.") +
        Text(PlotLeft, ChartHeight - 8, "start", small,
             "Margin (1 clear, 0 ambiguous): the line each frame that spelled a code, the bars each sighting's "
             "weakest.");
}

}  // namespace

std::string TimelineSvg(const ReportContent &content)
{
    const std::vector<std::size_t> codes = CodeSightings(content.sightings);
    // Needed before the scale, because the expected bars can lengthen the axis.
    const std::vector<ExpectedPlace> places = ExpectedPlaces(content, codes);
    const TimeScale scale{AxisSeconds(content, places)};
    char layout[512];
    // Publishes the geometry on the root element, so a time can be turned into x without repeating
    // these constants: plot-left plus time times px-per-second, which is 870 / 60 = 14.5 on a 60 s
    // axis.
    std::snprintf(layout, sizeof layout,
                  " data-plot-left=\"%g\" data-px-per-second=\"%.6f\" data-expected-top=\"%g\" data-seen-top=\"%g\""
                  " data-lane-height=\"%g\" data-transition-height=\"%g\"",
                  PlotLeft, PlotWidth / scale.seconds, ExpectedTop, SeenTop, LaneHeight, TransitionHeight);
    // The axis comes first, so that its grid lines lie beneath the bars of both lanes.
    return "<svg width=\"" + std::to_string(ChartWidth) + "\" height=\"" + std::to_string(ChartHeight) +
        "\" viewBox=\"0 0 " + std::to_string(ChartWidth) + " " + std::to_string(ChartHeight) +
        "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"13\"" + layout + ">\n" + Axis(scale) +
        ExpectedLane(content, places, scale) + SeenLane(content, codes, scale) + MarginPlot(content, scale) + Legend() +
        "</svg>";
}
