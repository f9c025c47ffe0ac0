// PNGs of what a call showed: for each code seen, the band enlarged and the whole
// picture at the moment the code was complete; and the picture after the call.
#pragma once

#include <string>

#include "call_record.h"
#include "picture_reader.h"

// True when `folder` is an existing folder pavhost can write into: a probe file is
// made there and deleted again. Otherwise says why in `error`, in one line.
bool CheckCaptureFolder(const std::string &folder, std::string &error);

// Writes e.g. call03_PostStart_start_band.png, call03_PostStart_start_picture.png and
// call03_PostStart_restored.png. Calls that showed no code write nothing.
bool WriteCallCaptures(const std::string &folder, const CallRecord &record, const PixelCopy &restored,
                       std::string &error);
