// One run of pavscan over an opened input: every frame's band read and followed, and
// what it showed printed.
#pragma once

#include "exit_status.h"
#include "frame_log.h"
#include "media_input.h"
#include "scan_options.h"

// Reads `input` to its end, or until a stop is requested. For a still image prints the
// band report; otherwise the timeline, as each sighting ends, and the summary; each frame's
// record to `frameLog` where given. Reasons for exit status 2 go to standard error, after
// the timeline seen so far.
ExitStatus RunScan(media::MediaInput &input, const ScanOptions &options, FrameLog *frameLog);
