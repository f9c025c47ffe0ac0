#include "read_confinement.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <linux/landlock.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace media {

namespace {

constexpr __u64 ReadRights = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_READ_DIR;

// What the process still reads of the system's: whether memory is overcommitted (malloc
// asks), and its own entries in /proc (a thread's stack bounds, the leak check of a
// sanitized build). Their links to files elsewhere lead to what stays confined.
const char *const SystemPaths[] = {"/proc/sys/vm/overcommit_memory", "/proc/self"};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// A folder and what is beneath it, or one file.
bool AllowReading(int ruleset, const std::string &path)
{
    const FileDescriptor opened(open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat status = {};
    if (opened.get() < 0 || fstat(opened.get(), &status) != 0)
        return false;
    landlock_path_beneath_attr rule = {};
    rule.allowed_access = S_ISDIR(status.st_mode) ? ReadRights : LANDLOCK_ACCESS_FS_READ_FILE;
    rule.parent_fd = opened.get();
    return syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) == 0;
}

// The character set converters the C library loads by name (libxml2 reads a DASH manifest
// through them), in "gconv" beside the library itself.
std::string ConverterFolder()
{
    Dl_info library = {};
    if (dladdr(reinterpret_cast<void *>(&iconv_open), &library) == 0 || library.dli_fname == nullptr)
        return "";
    const std::string path = library.dli_fname;
    return path.substr(0, path.rfind('/') + 1) + "gconv";
}

}  // namespace

bool ConfineReadsBeneath(const std::string &folder)
{
    // Only the read rights are handled: every other access stays as it was.
    landlock_ruleset_attr attributes = {};
    attributes.handled_access_fs = ReadRights;
    const FileDescriptor ruleset(
        static_cast<int>(syscall(SYS_landlock_create_ruleset, &attributes, sizeof attributes, 0)));
    if (ruleset.get() < 0 || !AllowReading(ruleset.get(), folder))
        return false;
    // Absent on some systems, and then not read either.
    AllowReading(ruleset.get(), ConverterFolder());
    for (const char *system : SystemPaths)
        AllowReading(ruleset.get(), system);
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && syscall(SYS_landlock_restrict_self, ruleset.get(), 0) == 0;
}

}  // namespace media
