// How pavscan, given several inputs, hands each one to a pavscan of its own (scan_jobs.h):
// the same command line, and on descriptor ShareDescriptor a file in memory, made for it
// alone, holding the one input to read, its share of the processors and its share of the
// memory budget. The child answers with its report on standard output, its reasons on
// standard error and the table's row in that same file, in place of its share.
//
// Not the environment nor an option: either could come from the user's shell or script
// and quietly turn a plain run into one that reads another file and writes a row to a
// descriptor it does not own. A file in memory under the name only the handing pavscan
// gives it cannot be there by accident.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "scan_row.h"

struct ScanShare {
    std::string input;
    int threads = 0;         // decoder threads unless --threads says; 0 picks for the machine
    std::size_t memory = 0;  // bytes of the memory budget
};

constexpr int ShareDescriptor = 3;
// The name the file holding the share is made under (the kernel shows it as "memfd:NAME").
constexpr char ShareFileName[] = "pavscan-share";

// All a file holds, from its start, read through `descriptor` without moving its offset.
std::string FileContents(int descriptor);

// The file's contents holding `share`: the input, the threads, the bytes, each ended by a NUL,
// since a file's name may hold any other byte.
std::string ShareText(const ScanShare &share);

// The share this pavscan was handed, where it reads one of several inputs. Takes it out of
// the file, which then waits for the row.
std::optional<ScanShare> HandedShare();

// The row for the pavscan that handed this one its share.
void HandOnRow(const ScanRow &row);
