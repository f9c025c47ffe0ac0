/*
 * Writes a scan's results to out_, one line for each sighting and then a summary, as JSON Lines or
 * as plain text depending on json_. Sighting and Summary have the helpers build the variable parts
 * as strings, then print them with the format of the chosen style and flush. Both styles carry the
 * same figures, so a field added to one usually belongs in the other.
 */
#include "timeline_print.h"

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
    // Reached only by a value outside the cases above. With no default in the switch, a compiler
    // that checks enum switches can point out a kind left unhandled.
    return "unknown";
}

// Puts the separator before each name but the first, so an empty list gives an empty string, which
// Summary's JSON shows as [].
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
    // codeCount can be larger than the list kept: with 40 counted and 2 kept, the text shows both
    // names and then the dots.
    const bool more = summary.codeCount > static_cast<long>(summary.codes.size());
    return Counted(summary.codeCount, "code") + " (" + CodeList(summary.codes, ", ", false) + (more ? ", ..." : "") +
           ")";
}

// With --expect: ,"expect":{"passed":false,"difference":"..."}
std::string JsonExpect(const std::optional<std::string> &difference)
{
    // Three states: no value means no expectation was given and adds nothing, an empty text means
    // it was met, and any other text is the difference found.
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
        // Transitions have no code, so the field is a bare null, without quotes; the kind tells
        // them apart.
        const std::string code = s.kind == band::SightingKind::Code ? JsonQuoted(band::CodeName(s.code)) : "null";
        std::fprintf(out_,
                     "{\"kind\":\"%s\",\"code\":%s,\"start\":%.4f,\"end\":%.4f,\"duration\":%.4f,\"frames\":%ld,"
                     "\"first_frame\":%ld,\"last_frame\":%ld,\"weakest_margin\":%.2f}\n",
                     KindKey(s.kind), code.c_str(), s.start, s.end, s.duration, s.frames, s.firstFrame, s.lastFrame,
                     s.weakestMargin);
    } else {
        // Transitions in parentheses, so that no reader takes one for a code.
        const std::string name = s.kind == band::SightingKind::Code
                                     ? band::CodeName(s.code)
                                     : "(" + std::string(band::SightingKindName(s.kind)) + ")";
        // Names are padded to 11 characters to line up the columns; a longer one is printed in
        // full and shifts its line.
        std::fprintf(out_, "%-11s start:%.4f end:%.4f duration:%.4f frames:%ld first:%ld last:%ld margin:%.2f\n",
                     name.c_str(), s.start, s.end, s.duration, s.frames, s.firstFrame, s.lastFrame, s.weakestMargin);
    }
    std::fflush(out_);   // a capture's lines are wanted as they come
}

void TimelinePrinter::Summary(const ScanSummary &summary)
{
    if (json_) {
        std::fprintf(out_, "{\"kind\":\"summary\",\"code_count\":%ld,\"codes\":[%s],\"transitions\":%ld,"
                           "\"frames\":%ld,\"duration\":%.4f%s}\n",
                     summary.codeCount, CodeList(summary.codes, ",", true).c_str(), summary.transitions,
                     summary.frames, summary.duration, JsonExpect(summary.expectDifference).c_str());
    } else {
        std::fprintf(out_, "summary: %s, %s, %s, %.4f s\n", CodesText(summary).c_str(),
                     Counted(summary.transitions, "transition").c_str(), Counted(summary.frames, "frame").c_str(),
                     summary.duration);
        // The optional is tested before it is read. Without an expectation neither branch prints,
        // so the summary line stands alone.
        if (summary.expectDifference && summary.expectDifference->empty())
            std::fprintf(out_, "expect passed: %s in order, each held as expected\n",
                         Counted(summary.codeCount, "code").c_str());
        else if (summary.expectDifference)
            std::fprintf(out_, "expect failed: %s\n", summary.expectDifference->c_str());
    }
    std::fflush(out_);
}
