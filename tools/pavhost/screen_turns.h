// The screen is written by the host's presenting Blt and read back through GDI. Under
// Wine the two at once can deadlock: the DirectDraw command thread's GL flush and GDI's
// read of the X screen wait on each other. So they take turns.
#pragma once

#include <mutex>

std::mutex &ScreenTurns();
