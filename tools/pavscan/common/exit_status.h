// pavscan's exit status, the same in both builds.
#pragma once

// In rising order of gravity: of several inputs, the run exits with the gravest of theirs.
enum ExitStatus { CodeFound = 0, NoCode = 1, Unreadable = 2 };

constexpr ExitStatus Worst(ExitStatus a, ExitStatus b)
{
    return a > b ? a : b;
}
