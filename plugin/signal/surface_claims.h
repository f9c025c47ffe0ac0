// Which surfaces a call is showing a code on right now, so that a second thread's call
// on the same surface is refused instead of saving the first one's band as the picture.
#pragma once

#include <ddraw.h>

// How many surfaces can be claimed at once; past that every claim is refused.
constexpr int SurfaceClaimCapacity = 64;

// Claims a non-null surface for the calling call; false, at once, when another call
// holds it or the table is full. The claims are only guarded around the check and the
// release: nothing waits out a hold.
bool ClaimSurface(const IDirectDrawSurface7 *surface);

// Gives back a claim ClaimSurface granted.
void ReleaseSurface(const IDirectDrawSurface7 *surface);
