/* PavLum_DD7.dll: hooks that signal an attached display device through the picture.
 *
 * Every hook is exported undecorated, with C linkage and the C calling convention
 * (__cdecl: arguments pushed last first, removed by the caller), and returns a
 * 32-bit result code. Hooks are meant to be called one at a time. A call from another
 * thread that would show a code on a surface B another call is showing one on, or any
 * interlace call while another runs, returns ResultFailed at once and changes nothing;
 * calls on different surfaces may run side by side (docs/hosts.md: threads, holds).
 *
 * A 64-bit host calls the same hooks by the same names and ordinals. Surface and
 * valueToClear arguments are then 64-bit pointers; the other arguments and the result
 * stay uint32_t. x64 Windows has one calling convention and ignores __cdecl.
 */
#ifndef PAVLUM_DD7_H
#define PAVLUM_DD7_H

#include <stdint.h>
#include <ddraw.h>
#include "PavLum_DD7_version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. */
enum PavResultCode {
    ResultOk = 0x00000000,
    ResultBadSlot = 0x00060001,         /* slot of 4 or more */
    ResultFailed = 0x00060005,          /* not offered, option refused, surface unusable or busy, the code
                                           not shown whole, or the picture not put back */
    ResultUnsupportedDepth = 0x0006001D /* surface A has 4 bits per pixel: no band drawn */
};

/* Slots 0 to 3. */
enum { PavSlotCount = 4 };

/* Export ordinals. */
enum PavHookOrdinal {
    PavOrdinalPostInitialize = 1,
    PavOrdinalPreDeinitialize = 2,
    PavOrdinalPreStart = 3,
    PavOrdinalPostStart = 4,
    PavOrdinalPreQueue = 5,
    PavOrdinalPostQueue = 6,
    PavOrdinalPreDisplay = 7,
    PavOrdinalPostDisplay = 8,
    PavOrdinalPrePause = 9,
    PavOrdinalPostPause = 10,
    PavOrdinalConfigure = 11,
    PavOrdinalInterlaceStart = 12,
    PavOrdinalInterlaceStop = 13,
    PavOrdinalInterlaceReversed = 14,
    PavOrdinalPreDisplayRect = 15,
    PavOrdinalPostInitializeEx = 16
};

/* Argument lists, as function-pointer types for GetProcAddress. */

/* Life-cycle hooks (ordinals 1-4, 6-11, 16): the 1st and 3rd values are the host's
 * and never read; slot selects the slot; surfaceA is asked for its pixel format
 * only, surfaceB is drawn into and put back. Both surfaces stay the host's. */
typedef uint32_t(__cdecl *PavLifeCycleHook)(uint32_t hostValue1, uint32_t slot, uint32_t hostValue3,
                                            IDirectDrawSurface7 *surfaceA, IDirectDrawSurface7 *surfaceB);

/* Pav_DD7PreQueue: only the 8th argument is read; 0 is stored where it points
 * unless it is null. */
typedef uint32_t(__cdecl *PavPreQueueHook)(uint32_t hostValue1, uint32_t hostValue2, uint32_t hostValue3,
                                           uint32_t hostValue4, uint32_t hostValue5, uint32_t hostValue6,
                                           uint32_t hostValue7, uint32_t *valueToClear);

/* Pav_DD7InterlaceStart, Pav_DD7InterlaceStop: only interlaceOption 0 is accepted. */
typedef uint32_t(__cdecl *PavInterlaceHook)(uint32_t hostValue, uint32_t interlaceOption);

/* Pav_DD7InterlaceReversed: not offered; always ResultFailed. */
typedef uint32_t(__cdecl *PavInterlaceReversedHook)(uint32_t hostValue1, uint32_t hostValue2, uint32_t hostValue3);

/* Pav_DD7PreDisplayRect reads no argument. The caller of a __cdecl function removes what
 * it pushed, so a host may call it through a pointer with an argument list of its own. */
typedef uint32_t(__cdecl *PavPreDisplayRectHook)(void);

/* The hooks, for hosts that link the import library. */
#define PAV_LIFE_CYCLE_ARGS                                                                                            \
    uint32_t hostValue1, uint32_t slot, uint32_t hostValue3, IDirectDrawSurface7 *surfaceA,                            \
        IDirectDrawSurface7 *surfaceB
uint32_t __cdecl Pav_DD7PostInitialize(PAV_LIFE_CYCLE_ARGS);  /* 1 */
uint32_t __cdecl Pav_DD7PreDeinitialize(PAV_LIFE_CYCLE_ARGS); /* 2 */
uint32_t __cdecl Pav_DD7PreStart(PAV_LIFE_CYCLE_ARGS);        /* 3 */
uint32_t __cdecl Pav_DD7PostStart(PAV_LIFE_CYCLE_ARGS);       /* 4 */
uint32_t __cdecl Pav_DD7PreQueue(uint32_t hostValue1, uint32_t hostValue2, uint32_t hostValue3, uint32_t hostValue4,
                                 uint32_t hostValue5, uint32_t hostValue6, uint32_t hostValue7,
                                 uint32_t *valueToClear);                                                 /* 5 */
uint32_t __cdecl Pav_DD7PostQueue(PAV_LIFE_CYCLE_ARGS);                                                   /* 6 */
uint32_t __cdecl Pav_DD7PreDisplay(PAV_LIFE_CYCLE_ARGS);                                                  /* 7 */
uint32_t __cdecl Pav_DD7PostDisplay(PAV_LIFE_CYCLE_ARGS);                                                 /* 8 */
uint32_t __cdecl Pav_DD7PrePause(PAV_LIFE_CYCLE_ARGS);                                                    /* 9 */
uint32_t __cdecl Pav_DD7PostPause(PAV_LIFE_CYCLE_ARGS);                                                   /* 10 */
uint32_t __cdecl Pav_DD7Configure(PAV_LIFE_CYCLE_ARGS);                                                   /* 11 */
uint32_t __cdecl Pav_DD7InterlaceStart(uint32_t hostValue, uint32_t interlaceOption);                     /* 12 */
uint32_t __cdecl Pav_DD7InterlaceStop(uint32_t hostValue, uint32_t interlaceOption);                      /* 13 */
uint32_t __cdecl Pav_DD7InterlaceReversed(uint32_t hostValue1, uint32_t hostValue2, uint32_t hostValue3); /* 14 */
uint32_t __cdecl Pav_DD7PreDisplayRect(void);                                                             /* 15 */
uint32_t __cdecl Pav_DD7PostInitializeEx(PAV_LIFE_CYCLE_ARGS);                                            /* 16 */
#undef PAV_LIFE_CYCLE_ARGS

#ifdef __cplusplus
}
#endif

#endif
