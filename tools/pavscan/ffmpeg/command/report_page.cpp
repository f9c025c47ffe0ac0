/*
 * Builds the report as one HTML string from a filled ReportContent. ReportPage joins the style,
 * the chart, the closing lines, the differences and the sightings table in that order, each made
 * by a helper that returns finished markup. Plain text is escaped inside the helpers, so their
 * results must not be escaped again. The table ties its rows to the --expect comparisons by
 * counting code sightings as it goes.
 */
#include "report_page.h"

#include <cstdio>

#include "band_geometry_text.h"
#include "html_text.h"
#include "report_chart.h"
#include "report_words.h"

namespace {

// The chart's place is fixed here: the page's left padding, and a title line of fixed height above it.
std::string Style()
{
    // The same two constants go into the chart's data- attributes in ReportPage, so the layout and
    // what it declares move together. The h1 rules keep a long input name on one line, cut with an
    // ellipsis, so that it can't run over the chart.
    const std::string left = std::to_string(ChartPageLeft), top = std::to_string(ChartPageTop);
    return "body{margin:0;padding:0 " + left +
        "px 16px;font:14px/1.4 \"DejaVu Sans\",sans-serif;color:#202020;"
        "background:#ffffff}\n"
        "h1{margin:0;height:" +
        top + "px;line-height:" + top +
        "px;font-size:18px;white-space:nowrap;"
        "overflow:hidden;text-overflow:ellipsis}\n"
        "h2{margin:16px 0 6px;font-size:16px}\n"
        ".chart svg{display:block}\n"
        "pre{margin:8px 0;font-size:13px;white-space:pre-wrap}\n"
        ".failed{color:#b00000}\n"
        "table{border-collapse:collapse}\n"
        "th,td{border:1px solid #c8c8c8;padding:2px 6px;text-align:right;vertical-align:middle;white-space:nowrap}\n"
        "td.words{text-align:left;white-space:normal;max-width:320px}\n"
        "img{display:block;image-rendering:pixelated}\n";
}

// Takes plain text and escapes it, so markup passed here would show as text. The class name goes
// in as it is, and a null one leaves the attribute out.
std::string Cell(const std::string &text, const char *kind = nullptr)
{
    return std::string("<td") + (kind != nullptr ? std::string(" class=\"") + kind + "\"" : "") + ">" + Html(text) +
        "</td>";
}

std::string ClosingLines(const ReportContent &content)
{
    std::string html = "<pre class=\"summary\">";
    for (const std::string &line : content.closingLines) {
        // With position 0, rfind matches at the line's start only, so this is a prefix test. It
        // depends on the wording of the closing lines: if that changes, the line loses its red.
        const bool failed = line.rfind("expect failed", 0) == 0;
        html += failed ? "<span class=\"failed\">" + Html(line) + "</span>\n" : Html(line) + "\n";
    }
    return html + "</pre>\n";
}

std::string Differences(const ReportContent &content)
{
    // Runs parallel to the comparisons, with 0 for a matched code, which gets no item. Each item
    // carries its number as its value, so the list shows these numbers and not the browser's own
    // count.
    const std::vector<int> numbers = DifferenceNumbers(content.comparisons);
    std::string items;
    for (std::size_t i = 0; i < content.comparisons.size(); ++i)
        if (numbers[i] != 0)
            items += "<li value=\"" + std::to_string(numbers[i]) + "\">" + Html(content.comparisons[i].difference) +
                "</li>\n";
    // Reached both without comparisons and when every code matched; either way the heading is left
    // out too.
    if (items.empty())
        return "";
    return "<h2>Differences from --expect</h2>\n<ol class=\"differences\">\n" + items + "</ol>\n";
}

// What --expect says of the code sighting that is the `seen`th code: its place, and how it compared.
std::string ExpectedWords(const ReportContent &content, long seen)
{
    // Both `seen` and `expected` count from 0, and the page shows places from 1: an `expected` of
    // 2 reads "expected 3, " and that code's text. The caller must have checked that
    // content.expected is set.
    for (const CodeComparison &compared : content.comparisons) {
        if (compared.seen != seen)
            continue;
        // Returned before `expected` is used as an index, since an extra code is shown with its
        // difference alone.
        if (compared.outcome == CodeComparison::Extra)
            return compared.difference;
        const std::string place = "expected " + std::to_string(compared.expected + 1) + ", " +
            (*content.expected)[static_cast<std::size_t>(compared.expected)].text;
        return compared.outcome == CodeComparison::Matched ? place + ": matched" : place + ": " + compared.difference;
    }
    return "";
}

std::string BandPicture(const std::string &png, long frame)
{
    // An empty cell still holds the column, so the cells after it stay under their headings.
    if (png.empty())
        return "<td></td>";
    return "<td><img width=\"" + std::to_string(BandPictureWidth) + "\" height=\"" + std::to_string(BandPictureHeight) +
        "\" alt=\"band\" title=\"the band as read in frame " + std::to_string(frame) +
        "\" src=\"data:image/png;base64," + Base64(png) + "\"></td>";
}

std::string SightingsTable(const ReportContent &content)
{
    if (content.sightings.empty())
        return "<h2>Sightings</h2>\n<p>None: no code, and none of the plug-in's transitions.</p>\n";
    std::string html = "<h2>Sightings</h2>\n<table class=\"sightings\">\n<tr><th>#</th><th>seen</th><th>start</th>"
                       "<th>end</th><th>duration</th><th>frames</th><th>first</th><th>last</th><th>weakest "
                       "margin</th><th>where read</th><th>band, first clear frame</th>" +
        std::string(content.expected ? "<th>--expect</th>" : "") + "</tr>\n";
    // The code sightings in the rows before this one, which is the `seen` of the next code. For a
    // code, a transition and a code, ExpectedWords is asked for 0 and then 1, and the transition's
    // cell stays blank.
    long codes = 0;
    for (std::size_t i = 0; i < content.sightings.size(); ++i) {
        const band::Sighting &s = content.sightings[i];
        // The cells follow the order of the headings above. bandPictures is read at the sighting's
        // own index, so it needs an entry for each sighting, empty where there is no picture.
        html += "<tr>" + Cell(std::to_string(i + 1)) + Cell(SightingName(s), "words") + Cell(SecondsText(s.start)) +
            Cell(SecondsText(s.end)) + Cell(SecondsText(s.duration)) + Cell(std::to_string(s.frames)) +
            Cell(std::to_string(s.firstFrame)) + Cell(std::to_string(s.lastFrame)) + Cell(Decimal(s.weakestMargin, 2)) +
            Cell(WhereRead(s), "words") + BandPicture(content.bandPictures[i], s.firstClearFrame);
        if (content.expected)
            html += Cell(s.kind == band::SightingKind::Code ? ExpectedWords(content, codes) : "", "words");
        // Counted only after the row has used it; counting earlier would show each code the next
        // one's comparison.
        codes += s.kind == band::SightingKind::Code ? 1 : 0;
        html += "</tr>\n";
    }
    html += "</table>\n";
    if (content.sightingsLeftOut > 0)
        html += "<p>" + std::to_string(content.sightingsLeftOut) +
            " later sightings are left out of the chart and the "
            "table.</p>\n";
    return html;
}

}  // namespace

std::string ReportPage(const ReportContent &content)
{
    // Escaped once for its three uses: the title, the heading and the heading's tooltip, which
    // still gives the whole name when the heading is cut.
    const std::string name = Html(content.input);
    // With 16, 40 and 330 filled in, the tag takes 79 characters.
    char chart[128];
    std::snprintf(chart, sizeof chart,
                  "<div class=\"chart\" data-page-left=\"%d\" data-page-top=\"%d\" style=\"height:%dpx\">",
                  ChartPageLeft, ChartPageTop, ChartHeight);
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>pavscan: " + name +
        "</title>\n<style>\n" + Style() + "</style>\n</head>\n<body>\n<h1 title=\"" + name + "\">pavscan: " + name +
        "</h1>\n" + chart + TimelineSvg(content) + "</div>\n" + ClosingLines(content) + Differences(content) +
        SightingsTable(content) + "</body>\n</html>\n";
}
