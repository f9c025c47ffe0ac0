// pavhost's exit statuses.
#pragma once

enum class ExitStatus : int {
    Done = 0,          // the calls were made, and the check, if asked for, passed
    Failed = 1,        // the check found a difference, or the plug-in or DirectDraw could not be used
    BadArguments = 2,  // the command line was refused; no hook was called
};
