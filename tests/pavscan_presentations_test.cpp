// pavhost's scenario as real paths present it, one or two paths of each family (the
// script scripts/presentations.sh runs them all at full size): every code read in order
// and held where a path must read, never a wrong code on any path, and the same scenario
// with a wrong band in each hold read as no code at all.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <string>

#include "pavscan_inputs.h"
#include "presentation_judge.h"
#include "presentation_table.h"

namespace presentation {

// The row's name in test listings, rather than its bytes.
void PrintTo(const Presentation &shown, std::ostream *out)
{
    *out << shown.family << ", " << shown.name;
}

}  // namespace presentation

namespace {

using presentation::Demand;
using presentation::Outcome;
using presentation::Presentation;

class PavscanPresentations : public testing::TestWithParam<Presentation> {};

TEST_P(PavscanPresentations, ReadEveryCodeOrNoneButNeverAWrongOne)
{
    const Presentation &shown = GetParam();
    const TemporaryFolder folder("pavscan_presentation");
    ASSERT_FALSE(folder.path().empty());
    const std::string row = std::string(shown.family) + ", " + shown.name;

    presentation::Recording recording;
    recording.background = shown.background;
    const presentation::Judged codes = presentation::Judge(shown, recording, folder.path(), "codes");
    ASSERT_NE(codes.outcome, Outcome::Failed) << row << ": " << codes.scan;
    EXPECT_NE(codes.outcome, Outcome::Wrong) << row << ": " << codes.scan;
    if (shown.demand == Demand::EveryCode && shown.reads) {
        EXPECT_EQ(codes.outcome, Outcome::Reads) << row << ": " << codes.scan;
        EXPECT_EQ(codes.misplaced, "") << row << ": " << codes.scan;
    }
    const bool readsNow = codes.outcome == Outcome::Reads && codes.misplaced.empty();
    std::printf("%s: %s%s%s\n", row.c_str(), presentation::OutcomeName(codes.outcome),
                codes.misplaced.empty() ? "" : (", misplaced: " + codes.misplaced).c_str(),
                shown.demand == Demand::EveryCode && !shown.reads
                    ? readsNow ? " (reads now: mark it so in the table)" : " (not yet read)"
                    : "");

    recording.negatives = presentation::NegativesFor(shown);
    const presentation::Judged none = presentation::Judge(shown, recording, folder.path(), "negatives");
    ASSERT_NE(none.outcome, Outcome::Failed) << row << ": " << none.scan;
    EXPECT_EQ(none.outcome, Outcome::None) << row << ", wrong bands in every hold: " << none.scan;
}

// A recording of wrong bands has room for every one of them.
TEST(PavscanPresentationsScenario, ShowsEveryWrongBandInSomeHold)
{
    int shown = 0;
    for (const presentation::Hold &hold : presentation::ScenarioHolds())
        shown += hold.frames / presentation::FramesOfOneWrongBand;
    EXPECT_GE(shown, static_cast<int>(presentation::Negatives().size()));
}

std::string TestName(const testing::TestParamInfo<Presentation> &info)
{
    std::string name;
    for (const char c : std::string(info.param.family) + " " + info.param.name)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::vector<Presentation> InTest()
{
    std::vector<Presentation> chosen;
    for (const Presentation &shown : presentation::Presentations())
        if (shown.inTest)
            chosen.push_back(shown);
    return chosen;
}

INSTANTIATE_TEST_SUITE_P(OneOrTwoOfEachFamily, PavscanPresentations, testing::ValuesIn(InTest()), TestName);

}  // namespace
