/*
 * Checks the codes seen in a recording against a list such as "start,interlace,stop".
 * ParseExpectation splits the list and ParseOne turns each item into a code with its permitted
 * holds, throwing std::invalid_argument for anything it does not know. CompareCodes then pairs
 * expected codes and sightings by position and records an outcome for each, from which
 * FirstDifference takes the first that is not a match. Holds are in seconds throughout, though the
 * list gives them in milliseconds.
 */
#include "expectation.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "band_facts.h"
#include "counted.h"

namespace {

struct CodeHolds {
    band::Code code;
    std::vector<double> holds;  // seconds
};

constexpr double LongHold = band::LongHoldMs / 1000.0;
constexpr double ShortHold = band::ShortHoldMs / 1000.0;

// The plug-in's fixed holds: the surface's stop is short, the overlay window's is long.
const CodeHolds KnownCodes[] = {
    {band::Code::Start, {LongHold}},
    {band::Code::Interlace, {LongHold}},
    {band::Code::Stop, {ShortHold, LongHold}},
};

// A bare "stop" accepts either of its holds, while "stop:" with a number narrows it to that one.
// Nothing is trimmed, so a space beside a comma makes the name unknown. The item's own text is
// kept for the messages.
ExpectedCode ParseOne(const std::string &item)
{
    const std::size_t colon = item.find(':');
    const std::string name = item.substr(0, colon);
    for (const CodeHolds &known : KnownCodes) {
        if (name != band::CodeName(known.code))
            continue;
        if (colon == std::string::npos)
            return {known.code, known.holds, item};
        const std::string millis = item.substr(colon + 1);
        // Compared as text, so leading zeros or a unit after the number are refused.
        for (double hold : known.holds)
            if (millis == std::to_string(static_cast<int>(hold * 1000)))
                return {known.code, {hold}, item};
        throw std::invalid_argument("--expect: " + name + " is not held " + millis + " ms");
    }
    throw std::invalid_argument("--expect: no code named '" + name + "' (start, interlace or stop)");
}

std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", value);
    return text;
}

std::string HoldsText(const std::vector<double> &holds)
{
    std::string text;
    for (std::size_t i = 0; i < holds.size(); ++i) {
        char value[16];
        std::snprintf(value, sizeof value, "%.3f", holds[i]);
        text += (i == 0 ? "" : " or ") + std::string(value);
    }
    return text + " s";
}

bool HeldAsExpected(const ExpectedCode &expected, double held, double allowance)
{
    for (double hold : expected.holds)
        if (held >= hold - allowance && held <= hold + allowance)
            return true;
    return false;
}

}  // namespace

// An empty list or a doubled comma yields an empty item, which ParseOne rejects; the result
// therefore always has at least one code.
std::vector<ExpectedCode> ParseExpectation(const std::string &list)
{
    std::vector<ExpectedCode> expected;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t comma = list.find(',', begin);
        expected.push_back(ParseOne(list.substr(begin, comma - begin)));
        if (comma == std::string::npos)
            return expected;
        begin = comma + 1;
    }
}

// Pairing is by position and never realigns. If start, interlace, stop are expected and start,
// stop are seen, sighting 2 is an OtherCode and the third expected code is Missing, with "expected
// 3 codes, saw 2: missing stop". An index of -1 marks the side that has no partner.
std::vector<CodeComparison> CompareCodes(const std::vector<ExpectedCode> &expected,
                                         const std::vector<band::Sighting> &firstCodes, long codeCount,
                                         double allowance)
{
    std::vector<CodeComparison> compared;
    const auto wanted = static_cast<long>(expected.size());
    const auto paired = std::min(wanted, static_cast<long>(firstCodes.size()));
    for (long i = 0; i < paired; ++i) {
        const band::Sighting &seen = firstCodes[i];
        const std::string which = "sighting " + std::to_string(i + 1) + ": ";
        // The code is judged before the hold, as a hold means nothing against the wrong code.
        if (seen.code != expected[i].code)
            compared.push_back({CodeComparison::OtherCode, i, i,
                                which + "saw " + band::CodeName(seen.code) + " at " + Seconds(seen.start) +
                                    ", expected " + expected[i].text});
        else if (!HeldAsExpected(expected[i], seen.duration, allowance))
            compared.push_back({CodeComparison::OtherHold, i, i,
                                which + band::CodeName(seen.code) + " held " + Seconds(seen.duration) + ", expected " +
                                    HoldsText(expected[i].holds) + " within " + Seconds(allowance)});
        else
            compared.push_back({CodeComparison::Matched, i, i, ""});
    }
    const std::string counts = "expected " + Counted(wanted, "code") + ", saw " + std::to_string(codeCount) + ": ";
    // Missing goes by codeCount, the total, not by the size of firstCodes; a total below that size
    // would report paired codes as missing too.
    for (long i = codeCount; i < wanted; ++i)
        compared.push_back({CodeComparison::Missing, i, -1, counts + "missing " + expected[i].text});
    for (long i = wanted; i < static_cast<long>(firstCodes.size()); ++i)
        compared.push_back(
            {CodeComparison::Extra, -1, i,
             counts + "extra " + band::CodeName(firstCodes[i].code) + " at " + Seconds(firstCodes[i].start)});
    return compared;
}

// Pairs come before missing and extra codes, so a wrong code or hold is reported ahead of a wrong
// count. An empty string means that no difference was found.
std::string FirstDifference(const std::vector<ExpectedCode> &expected, const std::vector<band::Sighting> &firstCodes,
                            long codeCount, double allowance)
{
    for (const CodeComparison &compared : CompareCodes(expected, firstCodes, codeCount, allowance))
        if (compared.outcome != CodeComparison::Matched)
            return compared.difference;
    return "";
}
