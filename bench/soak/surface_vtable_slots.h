// Where IDirectDrawSurface7's methods sit in its table, taken from ddraw.h's C
// declaration rather than counted by hand.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

extern const size_t SurfaceMethodCount;
extern const size_t SurfaceGetDCSlot;
extern const size_t SurfaceReleaseDCSlot;

#ifdef __cplusplus
}
#endif
