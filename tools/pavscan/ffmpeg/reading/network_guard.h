// No network unless the protocol whitelist names a network protocol. The whitelist alone
// does not hold it: lavfi's movie and amovie sources open their files with options of
// their own, and any protocol there.
#pragma once

#include <string>

namespace media {

// Whether `whitelist` (FFmpeg's comma-separated protocol names) names one that is not
// known to stay on this machine.
bool WhitelistReachesNetwork(const std::string &whitelist);

// Whether the input format named opens what it reads past the whitelist: lavfi does.
bool ReachesPastWhitelist(const std::string &formatName);

// From now on, in this process and the threads it starts, socket() fails with EACCES for
// every family but local ones (Unix, for an X display or a sound server, and netlink).
// Call it before any thread starts. False where the kernel cannot do it.
bool ShutOffNetwork();

}  // namespace media
