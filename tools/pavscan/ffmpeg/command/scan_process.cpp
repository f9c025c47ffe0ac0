/*
 * Starts this program again to read one input and gives back what it wrote. The constructor writes
 * the share into a file in memory and forks; the child puts that file and the two for its output
 * on fixed descriptors and executes /proc/self/exe. Nothing here waits for the child: the caller
 * does, by pid(), before it asks for Caught().
 */
#include "scan_process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include "exit_status.h"
#include "scan_share.h"

namespace {

// Above the descriptors the child's own take, so that moving one into place never
// overwrites another not yet moved.
constexpr int AsideFrom = 10;

// Reads errno, so it must directly follow the call that failed.
[[noreturn]] void FailStarting(const char *what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

// In the child, between fork and exec: nothing here may return.
[[noreturn]] void BecomeScan(pid_t parent, const int (&outputs)[3], char *const *argv, const sigset_t &mask)
{
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)  // it died before the line above
        _exit(Unreadable);
    const int aside[3] = {fcntl(outputs[0], F_DUPFD_CLOEXEC, AsideFrom), fcntl(outputs[1], F_DUPFD_CLOEXEC, AsideFrom),
                          fcntl(outputs[2], F_DUPFD_CLOEXEC, AsideFrom)};
    const int nothing = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // dup2 leaves close-on-exec off the copies it makes, so these four outlive the exec while the
    // ones set aside close.
    if (aside[0] < 0 || aside[1] < 0 || aside[2] < 0 || nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 ||
        dup2(aside[0], STDOUT_FILENO) < 0 || dup2(aside[1], STDERR_FILENO) < 0 || dup2(aside[2], ShareDescriptor) < 0)
        _exit(Unreadable);
    // The mask survives exec, so it is set here for the new program.
    sigprocmask(SIG_SETMASK, &mask, nullptr);
    execve("/proc/self/exe", argv, environ);
    // Standard error is already the caught file, so the reason reaches the parent with the rest.
    std::fprintf(stderr, "pavscan: cannot start pavscan again for it: %s\n", std::strerror(errno));
    _exit(Unreadable);
}

}  // namespace

MemoryFile::MemoryFile(const char *name) : descriptor_(memfd_create(name, MFD_CLOEXEC))
{
    if (descriptor_ < 0)
        FailStarting("cannot make a file in memory");
}

MemoryFile::~MemoryFile()
{
    close(descriptor_);
}

std::string MemoryFile::Contents() const
{
    return FileContents(descriptor_);
}

ScanProcess::ScanProcess(char *const *argv, const ScanShare &share, const sigset_t &mask) : shareAndRow_(ShareFileName)
{
    const std::string text = ShareText(share);
    // pwrite leaves the file offset at 0, and the child shares that offset after the fork.
    if (pwrite(shareAndRow_.descriptor(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
        FailStarting("cannot hand pavscan its input");
    const int outputs[3] = {out_.descriptor(), err_.descriptor(), shareAndRow_.descriptor()};
    // Taken before the fork, for the child to compare with getppid().
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0)
        BecomeScan(parent, outputs, argv, mask);
    if (pid_ < 0)
        FailStarting("cannot start pavscan again");
}

CaughtOutput ScanProcess::Caught() const
{
    return {out_.Contents(), err_.Contents(), shareAndRow_.Contents()};
}
