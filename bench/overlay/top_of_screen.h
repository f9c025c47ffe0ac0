// Nothing but the overlay may lie over the top of the screen while it is sampled.
#pragma once

// Moves the mouse pointer to the bottom of the screen and prints each visible
// top-level window that crosses rows 0-16; true when there is none.
bool ClearTopOfScreen();
