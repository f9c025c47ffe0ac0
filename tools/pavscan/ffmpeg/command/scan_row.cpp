#include "scan_row.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <sstream>

#include "band_geometry_text.h"
#include "no_code_text.h"
#include "terminal_text.h"

namespace {

constexpr char Nothing[] = "-";
// A row names this many codes at most, so that the table stays a table.
constexpr std::size_t CodesShown = 8;
// The row's last line, which no cell holds.
constexpr char OverBudget[] = "over budget", WithinBudget[] = "within budget";

// The cells in the table's order, under the JSON summary's names as the text says them.
const struct {
    const char *heading;
    std::string ScanRow::*cell;
} Columns[] = {
    {"file", &ScanRow::file},         {"codes", &ScanRow::codes},
    {"expect", &ScanRow::expect},     {"weakest margin", &ScanRow::weakestMargin},
    {"geometry", &ScanRow::geometry}, {"reason", &ScanRow::reason},
};
constexpr std::size_t ColumnCount = std::size(Columns);

// "start,stop"; past CodesShown, "start,stop,interlace,start,stop,interlace,start,stop,... (12)".
std::string CodesCell(const ScanSummary &summary)
{
    if (summary.codeCount == 0)
        return "none";
    std::string names;
    for (std::size_t i = 0; i < summary.codes.size() && i < CodesShown; ++i)
        names += (i == 0 ? "" : ",") + std::string(band::CodeName(summary.codes[i]));
    if (summary.codeCount <= static_cast<long>(CodesShown))
        return names;
    return names + ",... (" + std::to_string(summary.codeCount) + ")";
}

std::string ExpectCell(const ScanSummary &summary)
{
    if (!summary.expectDifference)
        return Nothing;
    return summary.expectDifference->empty() ? "passed" : "failed";
}

// As each timeline line says it: "row 0.00, 2.13 px/row", with "field: top" where one
// field carried it; "1 of 2 codes: ..." where only some codes were read so.
std::string GeometryCell(const ScanSummary &summary)
{
    if (!summary.awayFromTop)
        return "top rows";
    const band::BandGeometry &at = *summary.awayFromTop;
    std::string cell = CompactGeometry(at);
    if (at.field != band::BandField::Whole)
        cell += std::string(" field: ") + band::FieldName(at.field);
    if (summary.codesAwayFromTop == summary.codeCount)
        return cell;
    return std::to_string(summary.codesAwayFromTop) + " of " + std::to_string(summary.codeCount) + " codes: " + cell;
}

// What failed first: the file, then the reading (why no code, or a band cut off), then
// --expect.
std::string ReasonCell(const ScanSummary &summary)
{
    if (summary.failure)
        return *summary.failure;
    std::string reason = summary.reason ? NoCodeText(*summary.reason) : "";
    if (summary.expectDifference && !summary.expectDifference->empty())
        reason += (reason.empty() ? "expect: " : "; expect: ") + *summary.expectDifference;
    return reason.empty() ? Nothing : reason;
}

// Columns count characters, not bytes: TerminalText leaves only UTF-8, one character a
// sequence.
std::size_t Width(const std::string &text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
}

// The heading's line for a null row.
void PrintLine(std::FILE *out, const ScanRow *row, const std::array<std::size_t, ColumnCount> &widths)
{
    std::string line;
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        const std::string cell = row != nullptr ? row->*Columns[column].cell : Columns[column].heading;
        line += cell;
        if (column + 1 < ColumnCount)
            line.append(widths[column] - Width(cell) + 2, ' ');
    }
    std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace

ScanRow RowOf(const ScanSummary &summary, bool overBudget)
{
    ScanRow row;
    row.file = TerminalText(summary.file.value_or(""));
    const bool read = summary.frames > 0 || !summary.failure;
    row.codes = read ? CodesCell(summary) : Nothing;
    row.expect = read ? ExpectCell(summary) : Nothing;
    row.weakestMargin = summary.weakestMargin ? Decimal(*summary.weakestMargin, 2) : Nothing;
    row.geometry = summary.codeCount > 0 ? GeometryCell(summary) : Nothing;
    row.reason = TerminalText(ReasonCell(summary));
    row.overBudget = overBudget;
    return row;
}

std::string RowText(const ScanRow &row)
{
    std::string text;
    for (const auto &column : Columns)
        text += row.*column.cell + "\n";
    return text + (row.overBudget ? OverBudget : WithinBudget) + "\n";
}

bool ReadRowText(const std::string &text, ScanRow &row)
{
    std::istringstream lines(text);
    for (const auto &column : Columns)
        if (!std::getline(lines, row.*column.cell))
            return false;
    std::string budget;
    if (!std::getline(lines, budget) || (budget != OverBudget && budget != WithinBudget))
        return false;
    row.overBudget = budget == OverBudget;
    return true;
}

void PrintTable(std::FILE *out, const std::vector<ScanRow> &rows)
{
    std::array<std::size_t, ColumnCount> widths = {};
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        widths[column] = Width(Columns[column].heading);
        for (const ScanRow &row : rows)
            widths[column] = std::max(widths[column], Width(row.*Columns[column].cell));
    }
    PrintLine(out, nullptr, widths);
    for (const ScanRow &row : rows)
        PrintLine(out, &row, widths);
}
