// The hooks that show their code in the overlay window, and the code each shows.
#pragma once

#include "PavLum_DD7.h"
#include "band_reading.h"

struct InterlaceHook {
    const char *name;
    PavInterlaceHook call;
    testsupport::ShownCode expected;
};

inline const InterlaceHook InterlaceHooks[] = {
    {"Pav_DD7InterlaceStart", Pav_DD7InterlaceStart, testsupport::ShownCode::Interlace},
    {"Pav_DD7InterlaceStop", Pav_DD7InterlaceStop, testsupport::ShownCode::Stop},
};
