#include "whole_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno != EINTR)
            return false;
        written += step > 0 ? static_cast<std::size_t>(step) : 0;
    }
    return true;
}

// A new file beside `path`, opened for writing only: once the input is open, the kernel may let
// pavscan read nothing outside the input's folder, and a file opened for reading too counts as read.
int NewFileBeside(const std::string &path, std::string &name)
{
    constexpr int Tries = 100;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        name = path + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

}  // namespace

void WriteWholeFile(const std::string &path, const std::string &bytes)
{
    std::string name;
    const int fd = NewFileBeside(path, name);
    if (fd < 0)
        throw std::runtime_error(std::string("cannot write: ") + std::strerror(errno));
    bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(name.c_str(), path.c_str()) == 0)
        return;
    if (written)
        error = errno;
    unlink(name.c_str());
    throw std::runtime_error(std::string("cannot write: ") + std::strerror(error));
}
