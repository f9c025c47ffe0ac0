/*
 * Divides each method's byte offset by the pointer size: with 4-byte pointers, offset 12 is slot
 * 3.
 */
#include "soak/surface_vtable_slots.h"

#include <ddraw.h>

#define METHOD_SLOT(method) (offsetof(IDirectDrawSurface7Vtbl, method) / sizeof(void *))

const size_t SurfaceMethodCount = sizeof(IDirectDrawSurface7Vtbl) / sizeof(void *);
const size_t SurfaceGetDCSlot = METHOD_SLOT(GetDC);
const size_t SurfaceReleaseDCSlot = METHOD_SLOT(ReleaseDC);
