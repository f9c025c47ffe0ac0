#include "frame_log.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "command_options.h"
#include "terminal_text.h"

namespace {

bool EndsWith(const std::string &text, const std::string &end)
{
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i])
            return false;
    return true;
}

// The file the input names, where it is one: standard input's, or the path's.
bool InputFile(const std::string &input, struct stat &status)
{
    return input == "-" ? fstat(STDIN_FILENO, &status) == 0 : stat(input.c_str(), &status) == 0;
}

std::string Reason(const std::string &path, const char *what, int error)
{
    return "pavscan: " + TerminalText(path) + ": " + what + ": " + std::strerror(error);
}

// Opened without emptying it first, so that a name for the input is found out before
// anything of the input is lost; emptied then, where it is a file.
std::FILE *OpenForWriting(const std::string &path, const std::string &input)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        throw FrameLogFailure(Reason(path, "cannot open", errno));
    struct stat output = {}, read = {};
    const bool same = fstat(fd, &output) == 0 && InputFile(input, read) && output.st_dev == read.st_dev &&
        output.st_ino == read.st_ino;
    if (same) {
        close(fd);
        throw FrameLogFailure(
            command_options::MisuseLine("pavscan", "--frames would write over the input '" + TerminalText(path) + "'"));
    }
    std::FILE *file = S_ISREG(output.st_mode) && ftruncate(fd, 0) != 0 ? nullptr : fdopen(fd, "w");
    if (file == nullptr) {
        const int error = errno;
        close(fd);
        throw FrameLogFailure(Reason(path, "cannot open", error));
    }
    return file;
}

}  // namespace

FrameFormat FrameFormatOf(const std::string &path)
{
    if (path == "-" || EndsWith(path, ".jsonl"))
        return FrameFormat::JsonLines;
    if (EndsWith(path, ".csv"))
        return FrameFormat::Csv;
    throw std::invalid_argument("--frames takes FILE.csv, FILE.jsonl or - (JSON Lines on standard output), not '" +
                                path + "'");
}

FrameLog::FrameLog(const std::string &path, const std::string &input)
    : path_(path), format_(FrameFormatOf(path)), file_(path == "-" ? stdout : OpenForWriting(path, input))
{
    if (format_ == FrameFormat::Csv)
        std::fputs(FrameCsvHeader().c_str(), file_);
}

FrameLog::~FrameLog()
{
    if (file_ != stdout)
        std::fclose(file_);
}

bool FrameLog::onTerminal() const
{
    return isatty(fileno(file_)) == 1;
}

// Flushed record by record: a capture's file can be followed as it grows, and a second
// Ctrl-C, which ends pavscan at once, loses nothing written. At 1080p60 that costs about 1%
// of a scan's time, within the noise of bench/pavscan_speed.sh.
void FrameLog::Write(const FrameRecord &record)
{
    std::fputs(FrameLine(record, format_).c_str(), file_);
    std::fflush(file_);
}

std::string FrameLog::Finish()
{
    if (std::fflush(file_) == 0 && std::ferror(file_) == 0)
        return "";
    const int error = errno;
    return Reason(path_, "cannot write the frames", error != 0 ? error : EIO);
}
