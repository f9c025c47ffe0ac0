#include "timeline_print.h"

#include "band_geometry_text.h"
#include "counted.h"
#include "json_text.h"

namespace {

// JSON's names for the kinds: one word each.
const char *KindKey(band::SightingKind kind)
{
    switch (kind) {
    case band::SightingKind::Code:
        return "code";
    case band::SightingKind::ClosingFill:
        return "closing_fill";
    case band::SightingKind::WhiteBand:
        return "white_band";
    case band::SightingKind::BlackBand:
        return "black_band";
    }
    return "unknown";
}

std::string CodeList(const std::vector<band::Code> &codes, const char *separator, bool quoted)
{
    std::string list;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const std::string name = band::CodeName(codes[i]);
        list += (i == 0 ? "" : separator) + (quoted ? JsonQuoted(name) : name);
    }
    return list;
}

// "3 codes (start, stop, stop)"; past the codes kept, "40 codes (start, stop, ...)".
std::string CodesText(const ScanSummary &summary)
{
    if (summary.codeCount == 0)
        return "no code";
    const bool more = summary.codeCount > static_cast<long>(summary.codes.size());
    return Counted(summary.codeCount, "code") + " (" + CodeList(summary.codes, ", ", false) + (more ? ", ..." : "") +
        ")";
}

// {"top":0.0000,"pitch":2.1333,"left":0,"right":null,"field":"whole","uneven":false}: right
// null for a band as wide as the picture.
std::string JsonGeometry(const band::BandGeometry &at)
{
    const std::string right = at.right == 0 ? "null" : std::to_string(at.right);
    return "{\"top\":" + Decimal(at.top, 4) + ",\"pitch\":" + Decimal(at.pitch, 4) +
        ",\"left\":" + std::to_string(at.left) + ",\"right\":" + right + ",\"field\":\"" + band::FieldName(at.field) +
        "\",\"uneven\":" + (at.UnevenPitch() ? "true" : "false") + "}";
}

// " geometry: row 0.00, 2.13 px/row, columns 32-223 field: top" away from the top rows; nothing
// at them, which keeps the common line short.
std::string TextGeometry(const band::BandGeometry &at)
{
    if (AtTheTopRows(at))
        return "";
    std::string text = " geometry: " + CompactGeometry(at);
    if (at.field != band::BandField::Whole)
        text += std::string(" field: ") + band::FieldName(at.field);
    return text;
}

// "the band was 2.13 pixels a row from row 0: a device that reads 16 one-pixel rows at the
// top will not see it".
std::string Remark(const band::BandGeometry &at)
{
    return "the band was " + UnseenAtTheTop(at);
}

// ,"away_from_top":{"codes":2,"geometry":{...},"remark":"the band was ..."}, or null.
std::string JsonAwayFromTop(const ScanSummary &summary)
{
    if (!summary.awayFromTop)
        return ",\"away_from_top\":null";
    return ",\"away_from_top\":{\"codes\":" + std::to_string(summary.codesAwayFromTop) +
        ",\"geometry\":" + JsonGeometry(*summary.awayFromTop) +
        ",\"remark\":" + JsonQuoted(Remark(*summary.awayFromTop)) + "}";
}

// Nothing where every code was read away from the top rows, " (1 of 3 codes)" where some were.
std::string AwayFromTopShare(const ScanSummary &summary)
{
    if (summary.codesAwayFromTop == summary.codeCount)
        return "";
    return " (" + std::to_string(summary.codesAwayFromTop) + " of " + Counted(summary.codeCount, "code") + ")";
}

// With --expect: ,"expect":{"passed":false,"difference":"..."}
std::string JsonExpect(const std::optional<std::string> &difference)
{
    if (!difference)
        return "";
    if (difference->empty())
        return ",\"expect\":{\"passed\":true}";
    return ",\"expect\":{\"passed\":false,\"difference\":" + JsonQuoted(*difference) + "}";
}

}  // namespace

void TimelinePrinter::Sighting(const band::Sighting &s)
{
    if (json_) {
        const bool code = s.kind == band::SightingKind::Code;
        std::fprintf(out_,
                     "{\"kind\":\"%s\",\"code\":%s,\"start_s\":%.4f,\"end_s\":%.4f,\"duration_s\":%.4f,\"frames\":%ld,"
                     "\"first_frame\":%ld,\"last_frame\":%ld,\"weakest_margin\":%.2f,\"geometry\":%s}\n",
                     KindKey(s.kind), code ? JsonQuoted(band::CodeName(s.code)).c_str() : "null", s.start, s.end,
                     s.duration, s.frames, s.firstFrame, s.lastFrame, s.weakestMargin,
                     code ? JsonGeometry(s.geometry).c_str() : "null");
    } else {
        // Transitions in parentheses, so that no reader takes one for a code.
        const std::string name = s.kind == band::SightingKind::Code
            ? band::CodeName(s.code)
            : "(" + std::string(band::SightingKindName(s.kind)) + ")";
        const std::string at = s.kind == band::SightingKind::Code ? TextGeometry(s.geometry) : "";
        std::fprintf(out_,
                     "%-11s start:%.4f s end:%.4f s duration:%.4f s frames:%ld first frame:%ld last frame:%ld "
                     "weakest margin:%.2f%s\n",
                     name.c_str(), s.start, s.end, s.duration, s.frames, s.firstFrame, s.lastFrame, s.weakestMargin,
                     at.c_str());
    }
    std::fflush(out_);  // a capture's lines are wanted as they come
}

void TimelinePrinter::Summary(const ScanSummary &summary)
{
    if (json_) {
        std::fprintf(out_,
                     "{\"kind\":\"summary\",\"code_count\":%ld,\"codes\":[%s],\"transitions\":%ld,"
                     "\"frames\":%ld,\"duration_s\":%.4f%s%s}\n",
                     summary.codeCount, CodeList(summary.codes, ",", true).c_str(), summary.transitions, summary.frames,
                     summary.duration, JsonAwayFromTop(summary).c_str(), JsonExpect(summary.expectDifference).c_str());
    } else {
        std::fprintf(out_, "summary: %s, %s, %s, duration %.4f s\n", CodesText(summary).c_str(),
                     Counted(summary.transitions, "transition").c_str(), Counted(summary.frames, "frame").c_str(),
                     summary.duration);
        if (summary.awayFromTop)
            std::fprintf(out_, "geometry%s: %s\n", AwayFromTopShare(summary).c_str(),
                         Remark(*summary.awayFromTop).c_str());
        Verdict(summary);
    }
    std::fflush(out_);
}

void TimelinePrinter::Verdict(const ScanSummary &summary)
{
    if (summary.expectDifference && summary.expectDifference->empty())
        std::fprintf(out_, "expect passed: %s in order, each held as expected\n",
                     Counted(summary.codeCount, "code").c_str());
    else if (summary.expectDifference)
        std::fprintf(out_, "expect failed: %s\n", summary.expectDifference->c_str());
}
