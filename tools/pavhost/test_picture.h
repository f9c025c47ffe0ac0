// The moving test picture: colour bars that slide a little each frame, and the frame number.
#pragma once

#include <ddraw.h>

void DrawTestPicture(IDirectDrawSurface7 *surface, int frame);
