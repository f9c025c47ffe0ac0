// pavscan FILE... and pavscan FOLDER: each file read by a pavscan of its own, several at
// once, and their reports printed whole, in their order, then a table of them all.
//
// A process each, not a thread each, because what holds one read to its limits holds the
// whole process: the address space limit that keeps the memory budget (memory_budget.h),
// the kernel's confinement of reads to the input's folder (read_confinement.h, for the
// rest of the process's life), the seccomp filter on the network (network_guard.h), the one
// io_open check of the names an input opens (nested_files.h) and the stop that Ctrl-C
// requests. Threads in one process would let one input's playlist read every other input's
// folder and one decoder spend another's memory, and would need all of these made per
// read. As processes, each read is the single read, to the letter, started from
// /proc/self/exe with this command line and no shell, and handed in a file in memory which
// file it reads and its share (scan_share.h); a decoder that crashes takes its file alone.
//
// Memory: the budget is split. With N reads at once, each process holds itself to 1/N of
// it, as a single read holds itself to the whole; this process decodes nothing and keeps
// only the reports waiting for their turn. A read refused as too large for its share is
// read again alone, with the whole budget, once the others are done, so that what a file
// says does not depend on --jobs.
//
// Ctrl-C: the reads run in process groups of their own, so that the terminal's Ctrl-C
// reaches this process alone, which hands each running read one SIGINT (it ends its input
// cleanly and prints what it saw, as a single read does) and starts no more; the files not
// yet read say so in the table. A second Ctrl-C is handed on too, which ends the reads at
// once, and ends this process. Reads die with this process, whatever ends it.
#pragma once

#include <string>
#include <vector>

#include "exit_status.h"
#include "scan_options.h"

// Reads the files `inputs` name (input_list.h), options.jobs at once (0: one a processor),
// each by a pavscan run with `argv`, this process's command line. Prints each file's report
// whole in the order of the inputs, as soon as it and those before it are done, then the
// table; with --json, each file's lines, whose summary names the file, and no table.
// Returns the worst of the files' exit statuses.
ExitStatus ScanSeveral(const std::vector<std::string> &inputs, const ScanOptions &options, char *const *argv);
