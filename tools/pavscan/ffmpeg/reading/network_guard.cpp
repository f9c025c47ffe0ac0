#include "network_guard.h"

#include <cerrno>
#include <cstddef>
#include <set>
#include <sstream>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

// A seccomp filter on socket() rather than Landlock's network rules: those cover TCP
// alone (not UDP, so not a DNS lookup, RTP or SRT) and need a newer kernel than Debian
// 12's. Written as raw BPF, so pavscan needs no seccomp library.

namespace media {

namespace {

// FFmpeg's protocols that reach no other machine; a Unix socket stays local.
const std::set<std::string> LocalProtocols = {"async", "bluray", "cache", "concat", "concatf", "crypto", "data", "fd",
                                              "file",  "hls",    "md5",   "pipe",   "subfile", "tee",    "unix"};

#if defined(__x86_64__) || defined(__aarch64__)
#define PAV_SECCOMP_AVAILABLE 1
#if defined(__x86_64__)
constexpr __u32 NativeArchitecture = AUDIT_ARCH_X86_64;
#else
constexpr __u32 NativeArchitecture = AUDIT_ARCH_AARCH64;
#endif
// x32's calls on x86-64: the native numbers with this bit set.
constexpr __u32 X32CallBit = 0x40000000;
// The low 32 bits of the first argument, the address family.
constexpr __u32 FamilyOffset = offsetof(seccomp_data, args[0]);
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FamilyOffset takes the low half first");
#endif

}  // namespace

bool WhitelistReachesNetwork(const std::string &whitelist)
{
    std::istringstream names(whitelist);
    for (std::string name; std::getline(names, name, ',');)
        if (!name.empty() && LocalProtocols.count(name) == 0)
            return true;
    return false;
}

bool ReachesPastWhitelist(const std::string &formatName)
{
    return formatName == "lavfi";
}

bool ShutOffNetwork()
{
#ifdef PAV_SECCOMP_AVAILABLE
    sock_filter instructions[] = {
        // Calls of another architecture's numbering (x86's 32-bit or x32 ones) end the
        // process: none is made here, and their numbers mean other calls.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, NativeArchitecture, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, X32CallBit, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_socket, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, FamilyOffset),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_UNIX, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AF_NETLINK, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EACCES),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(sizeof instructions / sizeof instructions[0]),
                                instructions};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
        syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
#else
    return false;
#endif
}

}  // namespace media
