/*
 * Turns sightings and the closing summary into either text lines or JSON objects, one to a line,
 * as the printer was set up. The helpers each return a piece of such a line, and Sighting and
 * Summary put the pieces together and flush. Optional JSON pieces bring their own leading comma,
 * so a piece can be empty without breaking the object. Verdict prints text only; in JSON the same
 * result travels inside the summary object.
 */
#include "timeline_print.h"

#include <cmath>

#include "band_geometry_text.h"
#include "counted.h"
#include "json_text.h"
#include "no_code_text.h"
#include "palette.h"
#include "report_fields.h"
#include "terminal_text.h"

namespace {

std::string CodeList(const std::vector<band::Code> &codes, const char *separator, bool quoted)
{
    std::string list;
    // The separator goes before each name but the first, so an empty list gives an empty string,
    // which the JSON callers wrap as [].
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
    // `codes` is capped by the caller while `codeCount` is not: 40 codes counted with 20 kept
    // lists those 20 and then ", ...".
    const bool more = summary.codeCount > static_cast<long>(summary.codes.size());
    return Counted(summary.codeCount, "code") + " (" + CodeList(summary.codes, ", ", false) + (more ? ", ..." : "") +
        ")";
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
    // Shared by the text summary and the JSON remark, so both word it alike.
    return "the band was " + UnseenAtTheTop(at);
}

// ,"away_from_top":{"codes":2,"geometry":{...},"remark":"the band was ..."}, or null.
std::string JsonAwayFromTop(const ScanSummary &summary)
{
    // The key is written even without a value, so a reader of the JSON finds it in each summary.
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

// ,"reason":{"kind":"cut_off","text":"the picture ends ...","frames":12,...}, or null: the
// numbers each kind has.
std::string JsonReason(const ScanSummary &summary)
{
    if (!summary.reason)
        return ",\"reason\":null";
    const band::NoCodeReason &why = *summary.reason;
    std::string json = ",\"reason\":{\"kind\":\"" + std::string(NoCodeKindKey(why.kind)) +
        "\",\"text\":" + JsonQuoted(NoCodeText(why)) + ",\"frames\":" + std::to_string(summary.reasonFrames);
    // Only these kinds print a top and a pitch; FitsNoCode does so only where `fitted` is set.
    const bool placed = why.kind == band::NoCodeKind::TooSmall || why.kind == band::NoCodeKind::CutOff ||
        (why.kind == band::NoCodeKind::FitsNoCode && why.fitted);
    if (placed)
        json += ",\"top\":" + Decimal(why.top, 4) + ",\"pitch\":" + Decimal(why.pitch, 4);
    if (why.kind == band::NoCodeKind::CutOff) {
        const CutOffRows rows = CutOffRowsOf(why);
        json += ",\"rows_seen\":" + std::to_string(rows.seen) + ",\"band_rows\":" + std::to_string(rows.deep) +
            ",\"record_rows\":" + std::to_string(rows.record);
    }
    // `nearest` is a bit mask with one bit per code, numbered by the code's enum value: a mask of
    // 6 has bits 1 and 2 set and so picks the codes valued 1 and 2. The names come out in the
    // order of AllCodes, which says nothing of which is nearer. A code missing from AllCodes would
    // be dropped silently.
    if (why.kind == band::NoCodeKind::FitsNoCode) {
        std::vector<band::Code> nearest;
        for (band::Code code : band::AllCodes)
            if ((why.nearest >> static_cast<int>(code) & 1u) != 0)
                nearest.push_back(code);
        // A negative row stands for no row and becomes null.
        json += ",\"nearest\":[" + CodeList(nearest, ",", true) +
            "],\"row\":" + (why.row < 0 ? "null" : std::to_string(why.row));
        // Either "off" or "colour" is written, not both, as `fitted` decides. JSON has no way to
        // write infinity or NaN, so an `off` that is not finite becomes null.
        json += why.fitted ? ",\"off\":" + (std::isfinite(why.off) ? Decimal(why.off, 2) : std::string("null"))
                           : ",\"colour\":" + JsonQuoted(band::PaletteName(why.colour));
    }
    return json + "}";
}

// With --expect: ,"expect":{"passed":false,"difference":"..."}
std::string JsonExpect(const std::optional<std::string> &difference)
{
    // Three cases: no value means nothing was expected and leaves the key out, an empty string
    // means passed, and other text is the difference itself.
    if (!difference)
        return "";
    if (difference->empty())
        return ",\"expect\":{\"passed\":true}";
    return ",\"expect\":{\"passed\":false,\"difference\":" + JsonQuoted(*difference) + "}";
}

// One of several inputs: ,"file":"..." after the kind, and
// ,"weakest_margin":1.00,"failure":null at the end; nothing for one input alone.
std::string JsonFile(const ScanSummary &summary)
{
    return summary.file ? ",\"file\":" + JsonQuoted(TerminalText(*summary.file)) : "";
}

std::string JsonOfSeveral(const ScanSummary &summary)
{
    // The file name decides, not the margin or the failure, so these two keys appear exactly when
    // "file" does, as null where they have no value.
    if (!summary.file)
        return "";
    const std::string margin = summary.weakestMargin ? Decimal(*summary.weakestMargin, 2) : "null";
    const std::string failure = summary.failure ? JsonQuoted(TerminalText(*summary.failure)) : "null";
    return ",\"weakest_margin\":" + margin + ",\"failure\":" + failure;
}

}  // namespace

ScanSummary NotReadSummary(const std::string &file, const std::string &failure)
{
    // The braces zero the counts that have no default of their own, so this summary prints as no
    // codes, no frames and a duration of 0.
    ScanSummary summary{};
    summary.file = file;
    summary.failure = failure;
    return summary;
}

void TimelinePrinter::Sighting(const band::Sighting &s, const std::string &wallClock)
{
    if (json_) {
        const bool code = s.kind == band::SightingKind::Code;
        // Without a wall clock the key is left out rather than written as null.
        const std::string arrived = wallClock.empty() ? "" : ",\"wall_clock\":\"" + wallClock + "\"";
        // Code, levels and geometry mean something for a code only, so a transition has null for
        // all three. The strings behind the c_str() calls are temporaries that live until the
        // whole call ends; moving one of those pointers into a variable beforehand would leave it
        // dangling.
        std::fprintf(out_,
                     "{\"kind\":\"%s\",\"code\":%s,\"start_s\":%.4f%s,\"end_s\":%.4f,\"duration_s\":%.4f,"
                     "\"frames\":%ld,\"first_frame\":%ld,\"last_frame\":%ld,\"weakest_margin\":%.2f,\"levels\":%s,"
                     "\"geometry\":%s}\n",
                     KindKey(s.kind), code ? JsonQuoted(band::CodeName(s.code)).c_str() : "null", s.start,
                     arrived.c_str(), s.end, s.duration, s.frames, s.firstFrame, s.lastFrame, s.weakestMargin,
                     code ? JsonQuoted(LevelsKey(s.levels)).c_str() : "null",
                     code ? JsonGeometry(s.geometry).c_str() : "null");
    } else {
        // Transitions in parentheses, so that no reader takes one for a code.
        const std::string name = s.kind == band::SightingKind::Code
            ? band::CodeName(s.code)
            : "(" + std::string(band::SightingKindName(s.kind)) + ")";
        const std::string arrived = wallClock.empty() ? "" : " wall clock:" + wallClock;
        const std::string at = s.kind == band::SightingKind::Code ? TextGeometry(s.geometry) : "";
        std::fprintf(out_,
                     "%-11s start:%.4f s%s end:%.4f s duration:%.4f s frames:%ld first frame:%ld last frame:%ld "
                     "weakest margin:%.2f%s\n",
                     name.c_str(), s.start, arrived.c_str(), s.end, s.duration, s.frames, s.firstFrame, s.lastFrame,
                     s.weakestMargin, at.c_str());
    }
    std::fflush(out_);  // a capture's lines are wanted as they come
}

void TimelinePrinter::Summary(const ScanSummary &summary)
{
    if (json_) {
        // The pieces after the duration follow it without a comma in the format, as each non-empty
        // one starts with its own. JsonFile likewise sits straight after the kind.
        std::fprintf(out_,
                     "{\"kind\":\"summary\"%s,\"code_count\":%ld,\"codes\":[%s],\"transitions\":%ld,"
                     "\"frames\":%ld,\"duration_s\":%.4f%s%s%s%s}\n",
                     JsonFile(summary).c_str(), summary.codeCount, CodeList(summary.codes, ",", true).c_str(),
                     summary.transitions, summary.frames, summary.duration, JsonAwayFromTop(summary).c_str(),
                     JsonReason(summary).c_str(), JsonExpect(summary.expectDifference).c_str(),
                     JsonOfSeveral(summary).c_str());
    } else {
        std::fprintf(out_, "summary: %s, %s, %s, duration %.4f s\n", CodesText(summary).c_str(),
                     Counted(summary.transitions, "transition").c_str(), Counted(summary.frames, "frame").c_str(),
                     summary.duration);
        // The geometry and reason lines are independent: a summary can have codes read away from
        // the top and a reason as well.
        if (summary.awayFromTop)
            std::fprintf(out_, "geometry%s: %s\n", AwayFromTopShare(summary).c_str(),
                         Remark(*summary.awayFromTop).c_str());
        if (summary.reason)
            std::fprintf(out_, "reason: %s\n", NoCodeText(*summary.reason).c_str());
        // Last, so that the verdict closes the text summary; it prints nothing where no difference
        // was worked out.
        Verdict(summary);
    }
    std::fflush(out_);
}

// Also called without Summary, after a still image's band report, so it must not rely on anything
// printed before it. It does not look at `json_`, which makes it unfit for JSON output, and it
// leaves flushing to its caller. An empty difference is a pass, and `holdsJudged` then only
// chooses the wording: with three codes matched and holds ignored, the line ends in "3 codes in
// order, holds not judged".
void TimelinePrinter::Verdict(const ScanSummary &summary)
{
    if (summary.expectDifference && summary.expectDifference->empty())
        std::fprintf(out_, "expect passed: %s in order, %s\n", Counted(summary.codeCount, "code").c_str(),
                     summary.holdsJudged ? "each held as expected" : "holds not judged");
    else if (summary.expectDifference)
        std::fprintf(out_, "expect failed: %s\n", summary.expectDifference->c_str());
}
