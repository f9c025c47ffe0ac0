/*
 * Words sightings and numbers differences, so that the chart and the table agree.
 * SightingDescription builds its line from the smaller helpers, and the last two functions turn
 * lists into indices and numbers.
 */
#include "report_words.h"

#include <cstdio>

#include "band_geometry_text.h"
#include "html_text.h"
#include "terminal_text.h"

std::string Html(std::string_view text)
{
    // Escaping for HTML comes last, so that whatever TerminalText puts in is escaped too.
    return HtmlEscaped(TerminalText(text));
}

std::string SightingName(const band::Sighting &sighting)
{
    if (sighting.kind == band::SightingKind::Code)
        return band::CodeName(sighting.code);
    return "(" + std::string(band::SightingKindName(sighting.kind)) + ")";
}

std::string SecondsText(double seconds)
{
    return Decimal(seconds, 4) + " s";
}

std::string WhereRead(const band::Sighting &sighting)
{
    if (sighting.kind != band::SightingKind::Code)
        return "";
    return AtTheTopRows(sighting.geometry) ? "the picture's own 16 top rows" : WhereTheBandWas(sighting.geometry);
}

std::string SightingDescription(const band::Sighting &s)
{
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, ", %ld frames (%ld to %ld), weakest margin %.2f", s.frames, s.firstFrame,
                  s.lastFrame, s.weakestMargin);
    // Empty for a transition, whose line then ends at the margin.
    const std::string where = WhereRead(s);
    return SightingName(s) + " from " + SecondsText(s.start) + " to " + SecondsText(s.end) + " (" +
        SecondsText(s.duration) + ")" + numbers + (where.empty() ? "" : "; where read: " + where);
}

// Position n holds the nth code's index, from 0: a code, a transition and a code give 0 and 2.
std::vector<std::size_t> CodeSightings(const std::vector<band::Sighting> &sightings)
{
    std::vector<std::size_t> codes;
    for (std::size_t i = 0; i < sightings.size(); ++i)
        if (sightings[i].kind == band::SightingKind::Code)
            codes.push_back(i);
    return codes;
}

// One entry for each comparison: matched, differing, matched, differing gives 0, 1, 0, 2, as
// `next` advances only on a difference.
std::vector<int> DifferenceNumbers(const std::vector<CodeComparison> &comparisons)
{
    std::vector<int> numbers;
    int next = 1;
    for (const CodeComparison &compared : comparisons)
        numbers.push_back(compared.outcome == CodeComparison::Matched ? 0 : next++);
    return numbers;
}
