// The table that ends a read of several inputs: a row a file, each cell as words and
// numbers for a person. A pavscan reading one of them makes its row and hands it on as text.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "timeline_print.h"

struct ScanRow {
    std::string file;
    std::string codes;          // "start,stop" (eight at most, then the count), "none", or "-" where nothing was read
    std::string expect;         // "passed", "failed", or "-" without --expect or a read
    std::string weakestMargin;  // "1.00", or "-" where no code was read
    std::string geometry;       // "top rows", where the band was read, or "-"
    std::string reason;         // why nothing was read or --expect failed, or "-"
    bool overBudget = false;    // refused for want of memory: its share of the budget was too small
};

// The row of `summary` (the file's own, from ScanSummary::file).
ScanRow RowOf(const ScanSummary &summary, bool overBudget);

// The row as lines of text, and back; false for text that holds no row (a read that
// ended before it wrote its row).
std::string RowText(const ScanRow &row);
bool ReadRowText(const std::string &text, ScanRow &row);

// The rows under a heading, in columns.
void PrintTable(std::FILE *out, const std::vector<ScanRow> &rows);
