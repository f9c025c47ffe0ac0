/*
 * Gives every caller the same mutex, created on first use.
 */
#include "screen_turns.h"

std::mutex &ScreenTurns()
{
    static std::mutex turns;
    return turns;
}
