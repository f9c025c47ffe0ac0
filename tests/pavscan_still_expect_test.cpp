// pavscan --expect on a still image: the report, then the same verdict line as a video's
// summary ends with in text, the same verdict in the JSON summary, and one exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pavscan_inputs.h"
#include "pavscan_run.h"

namespace {

bool EndsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// How the JSON summary ends: its expect object, or no such object without --expect.
std::string JsonVerdict(const char *difference)
{
    if (difference == nullptr)
        return "\"reason\":null}";
    if (*difference == '\0')
        return "\"expect\":{\"passed\":true}}";
    return "\"expect\":{\"passed\":false,\"difference\":\"" + std::string(difference) + "\"}}";
}

TEST(PavscanStillExpect, TextAndJsonGiveOneVerdictAndOneExitStatus)
{
    TemporaryFolder folder("pavscan_still_expect");
    const std::string still = folder.path() + "/start.png";
    WriteBandPng(still, band::Code::Start);
    // A still is one frame, held one frame period (0.040 s): a hold passes only with a
    // tolerance that spans it.
    const struct {
        const char *arguments;
        int exitStatus;
        const char *difference;  // "" where it matched; null without --expect
    } cases[] = {
        {"", 0, nullptr},
        {"--expect start --tolerance 1500", 0, ""},
        {"--expect stop --tolerance 1500", 1, "sighting 1: saw start at 0.000 s, expected stop"},
        {"--expect start", 1, "sighting 1: start held 0.040 s, expected 1.500 s within 0.140 s"},
        {"--expect start,stop --tolerance 1500", 1, "expected 2 codes, saw 1: missing stop"},
    };
    for (const auto &c : cases) {
        const std::string arguments = std::string(c.arguments) + " " + ShellQuoted(still);
        const PavscanRun text = Pavscan(arguments, "pavscan_still_expect");
        const std::vector<std::string> lines = Lines(text.out);
        ASSERT_FALSE(lines.empty()) << c.arguments;
        EXPECT_EQ(lines.front(), "code: start (read as full-range 0-255 levels)") << c.arguments;
        EXPECT_EQ(text.exitStatus, c.exitStatus) << c.arguments << ":\n" << text.out;
        EXPECT_EQ(text.err, "") << c.arguments;
        if (c.difference == nullptr)
            EXPECT_EQ(lines.back().rfind(" 15 ", 0), 0u) << "the report's last row ends it: " << lines.back();
        else if (*c.difference == '\0')
            EXPECT_EQ(lines.back(), "expect passed: 1 code in order, each held as expected") << c.arguments;
        else
            EXPECT_EQ(lines.back(), "expect failed: " + std::string(c.difference)) << c.arguments;

        const PavscanRun json = Pavscan("--json " + arguments, "pavscan_still_expect_json");
        EXPECT_EQ(json.exitStatus, text.exitStatus) << c.arguments << ":\n" << json.out;
        ASSERT_FALSE(Lines(json.out).empty()) << c.arguments;
        EXPECT_TRUE(EndsWith(Lines(json.out).back(), JsonVerdict(c.difference))) << c.arguments << ": " << json.out;
    }
}

}  // namespace
