// PNGs of what a call showed: for each code seen, the band enlarged and the whole
// picture at the moment the code was complete; and the picture after the call.
#pragma once

#include <string>

#include "call_record.h"
#include "picture_reader.h"

// Makes the folder if it is missing; on failure says why in `error`.
bool PrepareCaptureFolder(const std::string &folder, std::string &error);

// Writes e.g. call03_PostStart_start_band.png, call03_PostStart_start_picture.png and
// call03_PostStart_restored.png. Calls that showed no code write nothing.
bool WriteCallCaptures(const std::string &folder, const CallRecord &record, const PixelCopy &restored,
                       std::string &error);
