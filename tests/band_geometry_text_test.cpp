// How pavscan words where a band was read: nothing said at the picture's own top rows, and
// away from them each presentation in its own words.
#include <gtest/gtest.h>

#include <string>

#include "band_geometry_text.h"

namespace {

using band::BandField;

TEST(BandGeometryText, NamesEachPresentationAndNothingAtTheTopRows)
{
    const std::string unseen = ": a device that reads 16 one-pixel rows at the top will not see it";
    const struct {
        const char *what;
        band::BandGeometry at;
        const char *compact, *where;  // where: null for the top rows, which say nothing
    } cases[] = {
        {"the top rows", {0, 1, 0, 0}, "row 0.00, 1.00 px/row", nullptr},
        {"stretched, placed a fraction below row 0",
         {0.03, 102.0 / 48, 0, 0},
         "row 0.03, 2.12 px/row",
         "2.12 pixels a row from row 0"},
        {"letterboxed", {60, 1, 0, 0}, "row 60.00, 1.00 px/row", "below a bar, from row 60"},
        {"letterboxed, as a search places it",
         {19.92, 1.01, 0, 0},
         "row 19.92, 1.01 px/row",
         "below a bar, from row 20"},
        {"at the top, yet read only by the fit",
         {0.04, 1.01, 0, 0},
         "row 0.04, 1.01 px/row",
         "1.01 pixels a row from row 0"},
        {"letterboxed and stretched", {60.4, 1.5, 0, 0}, "row 60.40, 1.50 px/row", "1.50 pixels a row from row 60.4"},
        {"pillarboxed",
         {0, 1, 240, 1680},
         "row 0.00, 1.00 px/row, columns 240-1679",
         "between bars, columns 240 to 1679"},
        {"pillarboxed and stretched",
         {0, 2, 106, 746},
         "row 0.00, 2.00 px/row, columns 106-745",
         "2.00 pixels a row from row 0, between bars, columns 106 to 745"},
        {"a bar at the right only",
         {0, 1, 0, 1680},
         "row 0.00, 1.00 px/row, columns 0-1679",
         "beside a bar, columns 0 to 1679"},
        {"the top field",
         {0, 1, 0, 0, BandField::Top},
         "row 0.00, 1.00 px/row",
         "from one field of an interlaced picture (the top field)"},
        {"the bottom field, stretched",
         {0, 2, 0, 0, BandField::Bottom},
         "row 0.00, 2.00 px/row",
         "2.00 pixels a row from row 0, from one field of an interlaced picture (the bottom field)"},
        {"stretched unevenly by two scalers",
         {0, 2, 0, 0, BandField::Whole, {720.0 / 768, band::Kernel::Nearest, {}}},
         "row 0.00, 2.00 px/row (uneven)",
         "2.00 pixels a row (uneven) from row 0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AtTheTopRows(c.at), c.where == nullptr) << c.what;
        EXPECT_EQ(CompactGeometry(c.at), c.compact) << c.what;
        if (c.where != nullptr) {
            EXPECT_EQ(UnseenAtTheTop(c.at), c.where + unseen) << c.what;
        }
    }
    EXPECT_STREQ(FieldName(BandField::Whole), "whole");
    EXPECT_STREQ(FieldName(BandField::Top), "top");
    EXPECT_STREQ(FieldName(BandField::Bottom), "bottom");
}

// A band a hair above row 0, as a fit places it, is at row 0 in every number: no "-0".
TEST(BandGeometryText, AValueThatRoundsToZeroHasNoSign)
{
    const struct {
        double value;
        int decimals;
        const char *text;
    } numbers[] = {
        {-0.046, 0, "0"},        {-0.5, 0, "0"},         {-0.0, 2, "0.00"},  {-0.004, 2, "0.00"},
        {-0.00004, 4, "0.0000"}, {0, 1, "0.0"},          {-0.05, 1, "-0.1"}, {-1.5, 0, "-2"},
        {-10, 0, "-10"},         {-100.04, 1, "-100.0"}, {60.4, 1, "60.4"},  {2.125, 2, "2.12"},
    };
    for (const auto &n : numbers)
        EXPECT_EQ(Decimal(n.value, n.decimals), n.text) << n.value << " to " << n.decimals;

    const struct {
        band::BandGeometry at;
        const char *compact, *where;
    } places[] = {
        {{-0.046, 1, 0, 0}, "row -0.05, 1.00 px/row", "1.00 pixels a row from row 0"},
        {{-0.046, 2, 0, 0}, "row -0.05, 2.00 px/row", "2.00 pixels a row from row 0"},
        {{-0.004, 1.5, 0, 0}, "row 0.00, 1.50 px/row", "1.50 pixels a row from row 0"},
    };
    for (const auto &p : places) {
        EXPECT_EQ(CompactGeometry(p.at), p.compact) << p.at.top;
        EXPECT_EQ(UnseenAtTheTop(p.at).rfind(std::string(p.where) + ": ", 0), 0u) << UnseenAtTheTop(p.at);
    }
}

}  // namespace
