#include "presentation_judge.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace presentation {

namespace {

// How far a sighting may reach past its hold: a field or frame of a halved rate, and
// the detector's bridging of a glitch.
constexpr double HoldSlack = 0.1;

struct CodeSighting {
    std::string code;
    double start, end;
    std::string geometry;
};

// The number after `key` in a timeline line, e.g. Number(line, "start:").
double Number(const std::string &line, const std::string &key)
{
    const std::size_t at = line.find(" " + key);
    return at == std::string::npos ? -1 : std::stod(line.substr(at + 1 + key.size()));
}

// The timeline's code lines; transitions (in parentheses), the summary and the verdict aside.
std::vector<CodeSighting> CodeSightings(const std::string &out)
{
    std::vector<CodeSighting> sightings;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const std::string first = line.substr(0, line.find(' '));
        const std::size_t at = line.find(" geometry: ");
        if (first == "start" || first == "stop" || first == "interlace")
            sightings.push_back({first, Number(line, "start:"), Number(line, "end:"),
                                 at == std::string::npos ? "" : line.substr(at + 11)});
    }
    return sightings;
}

// Read where the presentation put the band: no geometry named is the 16 top rows, and a
// picture judged so has no fields, so a reading from one field saw half the band.
bool WhereItWasShown(const CodeSighting &sighting, const Presentation &presentation)
{
    if (presentation.pitch == 0)
        return true;
    if (sighting.geometry.find("field") != std::string::npos)
        return false;
    double top = 0, pitch = 1;
    if (!sighting.geometry.empty() && std::sscanf(sighting.geometry.c_str(), "row %lf, %lf px/row", &top, &pitch) != 2)
        return false;
    return std::abs(pitch - presentation.pitch) <= 0.05 * presentation.pitch &&
        std::abs(top - presentation.top) <= 0.5 * presentation.pitch;
}

// Inside a hold of its own code, give or take the slack.
bool WhereItsHoldWas(const CodeSighting &sighting)
{
    for (const Hold &hold : ScenarioHolds())
        if (sighting.code == band::CodeName(hold.code) && sighting.start >= hold.start() - HoldSlack &&
            sighting.end <= hold.end() + HoldSlack)
            return true;
    return false;
}

}  // namespace

const char *OutcomeName(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Reads:
        return "reads";
    case Outcome::Partial:
        return "partial";
    case Outcome::None:
        return "none";
    case Outcome::Wrong:
        return "WRONG";
    case Outcome::Failed:
        return "failed";
    }
    return "?";
}

std::vector<const Negative *> NegativesFor(const Presentation &presentation)
{
    std::vector<const Negative *> chosen;
    for (const Negative &negative : Negatives())
        if ((negative.notACode != NotACode::Losslessly || !presentation.encoding.lossy) &&
            (negative.notACode != NotACode::AmidThePicture || presentation.background == Background::Moving) &&
            (negative.notACode != NotACode::WithBothFields || !presentation.singleFields))
            chosen.push_back(&negative);
    return chosen;
}

Judged Judge(const Presentation &presentation, const Recording &recording, const std::string &folder,
             const std::string &name)
{
    const std::string base = folder + "/" + name;
    const std::string file = base + presentation.output;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ignored);
    const std::string filters = *presentation.filters == '\0' ? "" : "-vf " + ShellQuoted(presentation.filters) + " ";
    const std::string encoding = presentation.encoding.options;
    if (!Encode(recording, filters + encoding + " " + ShellQuoted(file)))
        return {Outcome::Failed, "ffmpeg could not make " + file + " with " + filters + encoding, "", ""};

    const bool codes = recording.negatives.empty();
    const std::string arguments = (codes ? "--expect " + ScenarioExpectation() + " " : std::string()) +
        presentation.scanOptions + " " + ShellQuoted(file);
    const PavscanRun run = Pavscan(arguments, base);
    // Full-size recordings are large: each goes once it has been read.
    std::filesystem::remove_all(*presentation.output == '/' ? base : file, ignored);
    const std::string scan =
        "pavscan " + arguments + " (exit " + std::to_string(run.exitStatus) + "):\n" + run.out + run.err;
    if (run.exitStatus == 2 || run.exitStatus < 0)
        return {Outcome::Failed, scan, "", ""};

    const std::vector<CodeSighting> sightings = CodeSightings(run.out);
    if (sightings.empty())
        return {Outcome::None, scan, "", ""};
    std::string misplaced;
    for (const CodeSighting &sighting : sightings) {
        if (!codes || !WhereItsHoldWas(sighting))
            return {Outcome::Wrong, scan, sighting.geometry, ""};
        if (misplaced.empty() && !WhereItWasShown(sighting, presentation))
            misplaced = sighting.code + " at " + std::to_string(sighting.start) + " s read at " +
                (sighting.geometry.empty() ? "the top rows" : sighting.geometry);
    }
    return {run.exitStatus == 0 ? Outcome::Reads : Outcome::Partial, scan, sightings.front().geometry, misplaced};
}

}  // namespace presentation
