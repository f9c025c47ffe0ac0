// pavscan's exit status, the same in both builds.
#pragma once

enum ExitStatus { CodeFound = 0, NoCode = 1, Unreadable = 2 };
