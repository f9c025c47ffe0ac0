// How pavscan, given several inputs, hands each one to a pavscan of its own (scan_jobs.h):
// the same command line, and in the environment the one input to read, its share of the
// processors and its share of the memory budget. The child answers with its report on
// standard output, its reasons on standard error and the table's row on RowDescriptor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scan_row.h"

struct ScanShare {
    std::string input;
    int threads = 0;         // decoder threads unless --threads says; 0 picks for the machine
    std::size_t memory = 0;  // bytes of the memory budget
};

constexpr int RowDescriptor = 3;

// The share this pavscan was handed, where it reads one of several inputs.
std::optional<ScanShare> HandedShare();

// The row for the pavscan that handed this one its share.
void HandOnRow(const ScanRow &row);

// This process's environment with `share` in it, as execve takes it ("NAME=value").
std::vector<std::string> EnvironmentWith(const ScanShare &share);
