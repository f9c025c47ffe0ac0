// How pavscan words where a band was read: nothing said at the picture's own top rows, and
// away from them each presentation in its own words.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "band_geometry_text.h"
#include "no_code_text.h"

namespace {

using band::BandField;

// Each case pairs a geometry with its short form and its phrase, so one table checks that
// AtTheTopRows, CompactGeometry and UnseenAtTheTop agree on the same numbers.
TEST(BandGeometryText, NamesEachPresentationAndNothingAtTheTopRows)
{
    // Every phrase ends in this same clause, so the table holds only the part before the colon.
    // Being a std::string, it also lets the `const char *` phrase be joined with `+`.
    const std::string unseen = ": a device that reads 16 one-pixel rows at the top will not see it";
    const struct {
        const char *what;
        // Top row, pixels per row, first column and the column after the last: 240 and 1680 print
        // as columns 240 to 1679. Two zeros mean no columns are named.
        band::BandGeometry at;
        // The short form has two decimals throughout, while the phrase rounds a row close to a
        // whole one: 19.92 becomes row 20, but 60.4 and 0.5 keep their fraction. A pitch of 102 /
        // 48 = 2.125 prints as 2.12 in both.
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
        {"at the top, as a fit places it", {0.04, 1.01, 0, 0}, "row 0.04, 1.01 px/row", nullptr},
        // A band at the top rows through x264 at crf 23, as a fit placed it: every code row's
        // centre within a quarter of a row of its own.
        {"at the top, through lossy coding", {-0.159, 1.0247, 0, 0}, "row -0.16, 1.02 px/row", nullptr},
        {"stretched a little, its foot half a row down",
         {0.04, 1.04, 0, 0},
         "row 0.04, 1.04 px/row",
         "1.04 pixels a row from row 0"},
        {"half a row below the top", {0.5, 1, 0, 0}, "row 0.50, 1.00 px/row", "below a bar, from row 0.5"},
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
        // Small errors in top and pitch add up towards the last row. At -0.159 and 1.0247 its
        // centre is -0.159 + 15.5 x 1.0247 = 15.72, only 0.22 from 15.5; at 0.04 and 1.04 it is
        // 16.16, 0.66 away, and that band counts as stretched.
        EXPECT_EQ(AtTheTopRows(c.at), c.where == nullptr) << c.what;
        EXPECT_EQ(CompactGeometry(c.at), c.compact) << c.what;
        // Joining a null phrase to the string would be undefined, so cases at the top rows stop
        // here.
        if (c.where != nullptr) {
            EXPECT_EQ(UnseenAtTheTop(c.at), c.where + unseen) << c.what;
        }
    }
    EXPECT_STREQ(FieldName(BandField::Whole), "whole");
    EXPECT_STREQ(FieldName(BandField::Top), "top");
    EXPECT_STREQ(FieldName(BandField::Bottom), "bottom");
}

// What a reader of the summary is told where nothing read, for each reason.
TEST(BandGeometryText, SaysWhyNothingRead)
{
    using band::NoCodeKind;
    // `nearest` holds one bit per code, so a tie can name several codes at once.
    const unsigned start = 1u << static_cast<int>(band::Code::Start), stop = 1u << static_cast<int>(band::Code::Stop),
                   every = start | stop | 1u << static_cast<int>(band::Code::Interlace);
    // Top stays 0, hence "from row 0" in each of these texts.
    auto fitted = [](double pitch, unsigned nearest, int row, double off) {
        band::NoCodeReason why{NoCodeKind::FitsNoCode, 0, pitch};
        why.nearest = nearest;
        // A row of -1 singles out none: the text then says the rows lie near the codes yet none
        // reads clearly, and leaves `off` out.
        why.row = row;
        // Counted in tolerances; infinity is worded as a row that is "not one colour" instead of
        // as a number.
        why.off = off;
        why.fitted = true;
        return why;
    };
    // Without `fitted`, the text speaks of the top 16 rows and gives the odd row's colour, not its
    // distance.
    band::NoCodeReason atTheTop{NoCodeKind::FitsNoCode};
    atTheTop.nearest = every;
    atTheTop.row = 14;
    atTheTop.colour = band::Blue.index;
    const struct {
        // Kind, top, pitch, then the picture's height. With 20, 3 and 60, the picture ends 60 - 20
        // = 40 rows into a band 16 x 3 = 48 deep; that band ends at row 68, and the advice is 80.
        band::NoCodeReason why;
        // The key follows from the kind alone, so differently worded reasons share "fits_no_code".
        const char *key, *text;
    } reasons[] = {
        {{NoCodeKind::NoBandRows}, "no_band_rows", "no rows that look like a band"},
        {{NoCodeKind::TooSmall, 0, 0.4},
         "too_small",
         "a band squeezed to 0.40 pixels a row from row 0: too few rows to tell its 16 apart"},
        {{NoCodeKind::CutOff, 0.03, 768.0 / 360, 32},
         "cut_off",
         "the picture ends 32 rows into a band 35 rows deep: record at least 48 rows"},
        {{NoCodeKind::CutOff, 0, 1, 12},
         "cut_off",
         "the picture ends 12 rows into a band 16 rows deep: record at least 48 rows"},
        {{NoCodeKind::CutOff, 20, 3, 60},
         "cut_off",
         "the picture ends 40 rows into a band 48 rows deep: record at least 80 rows"},
        {fitted(1, every, 14, 12.5), "fits_no_code",
         "rows like a band's, 1.00 pixels a row from row 0, fit no code: nearest start, interlace and stop alike, "
         "row 14 off by 12.5 times the tolerance"},
        {fitted(768.0 / 360, start, 8, 11.7), "fits_no_code",
         "rows like a band's, 2.13 pixels a row from row 0, fit no code: nearest start, row 8 off by 11.7 times the "
         "tolerance"},
        {fitted(1, stop, 15, std::numeric_limits<double>::infinity()), "fits_no_code",
         "rows like a band's, 1.00 pixels a row from row 0, fit no code: nearest stop, row 15 not one colour"},
        {fitted(1, start | stop, -1, 0.6), "fits_no_code",
         "rows like a band's, 1.00 pixels a row from row 0, lie near start and stop, yet no code reads clearly"},
        {atTheTop, "fits_no_code",
         "the top 16 rows look like a band but fit no code: nearest start, interlace and stop alike, row 14 blue"},
    };
    for (const auto &r : reasons) {
        EXPECT_STREQ(NoCodeKindKey(r.why.kind), r.key);
        EXPECT_EQ(NoCodeText(r.why), r.text);
    }
}

// A band a hair above row 0, as a fit places it, is at row 0 in every number: no "-0".
TEST(BandGeometryText, AValueThatRoundsToZeroHasNoSign)
{
    const struct {
        double value;
        int decimals;
        // The sign goes only when every printed digit is zero: -0.5 to no decimals gives "0", but
        // -0.05 to one gives "-0.1" and -10 stays "-10".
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
        // Two decimals still show -0.046 as -0.05, while the phrase rounds it to row 0.
        const char *compact, *where;
    } places[] = {
        {{-0.046, 1, 0, 0}, "row -0.05, 1.00 px/row", "1.00 pixels a row from row 0"},
        {{-0.046, 2, 0, 0}, "row -0.05, 2.00 px/row", "2.00 pixels a row from row 0"},
        {{-0.004, 1.5, 0, 0}, "row 0.00, 1.50 px/row", "1.50 pixels a row from row 0"},
    };
    for (const auto &p : places) {
        EXPECT_EQ(CompactGeometry(p.at), p.compact) << p.at.top;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The added ": " makes the row number end there, so "row 0.05" would fail.
        EXPECT_EQ(UnseenAtTheTop(p.at).rfind(std::string(p.where) + ": ", 0), 0u) << UnseenAtTheTop(p.at);
    }
}

}  // namespace
