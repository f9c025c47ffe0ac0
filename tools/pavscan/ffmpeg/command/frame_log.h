// --frames FILE: where the frame records go. FILE.csv, FILE.jsonl, or - for standard output
// (JSON Lines). Opened once the input is open and before its first frame is read, as an
// output file is: created, or emptied where it is a file already, but never the input itself.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

#include "frame_record.h"

// What FILE's name says it takes. Throws std::invalid_argument, worded for a misuse line,
// for any other name.
FrameFormat FrameFormatOf(const std::string &path);

// Why the records cannot be written: what() is the whole line for standard error.
struct FrameLogFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class FrameLog {
public:
    // `input` as the command line named it ("-" for standard input). Throws FrameLogFailure
    // where `path` is the input (the same file by any name) or cannot be opened for writing.
    FrameLog(const std::string &path, const std::string &input);
    ~FrameLog();
    FrameLog(const FrameLog &) = delete;
    FrameLog &operator=(const FrameLog &) = delete;

    bool onTerminal() const;

    // One frame's record, after the records before it, written out at once.
    void Write(const FrameRecord &record);

    // At the end of a scan or a stop: empty where every record reached the file, otherwise
    // the line for standard error (a full disk, a closed pipe).
    std::string Finish();

private:
    std::string path_;
    FrameFormat format_;
    std::FILE *file_;
};
