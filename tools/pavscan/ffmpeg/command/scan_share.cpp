/*
 * Passes one input's share of the work, and later its result, between two processes through a
 * single file on a fixed descriptor. ShareText packs the share into NUL-ended fields. HandedShare
 * checks what the descriptor is, parses those fields and then empties the file, so that HandOnRow
 * can put the row in their place. HandOnRow writes at the descriptor's current offset, so it
 * relies on HandedShare having rewound it.
 */
#include "scan_share.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "memory_budget.h"

namespace {

// Whether ShareDescriptor is the file in memory the handing pavscan made.
bool HoldsShareFile()
{
    char target[64] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(ShareDescriptor);
    // readlink adds no NUL of its own: the zeroed array and the byte held back keep `target` ended
    // for the comparison below.
    const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
    const std::string expected = std::string("/memfd:") + ShareFileName;
    // Linux shows such a link as "/memfd:pavscan-share (deleted)", hence the space; a longer name
    // such as "pavscan-share2" is refused.
    return length > 0 && std::strncmp(target, expected.c_str(), expected.size()) == 0 &&
        (target[expected.size()] == '\0' || target[expected.size()] == ' ');
}

std::optional<unsigned long long> Number(const std::string &text)
{
    if (text.empty())
        return std::nullopt;
    char *end = nullptr;
    // strtoull tells overflow only through errno, which it never clears itself.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0)
        return std::nullopt;
    return value;
}

// The NUL-ended fields of `text`; none where it does not end with one.
std::vector<std::string> Fields(const std::string &text)
{
    std::vector<std::string> fields;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return {};
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

}  // namespace

std::string FileContents(int descriptor)
{
    std::string contents;
    char block[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t read = pread(descriptor, block, sizeof block, at);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return contents;
        contents.append(block, static_cast<std::size_t>(read));
        at += read;
    }
}

std::string ShareText(const ScanShare &share)
{
    std::string text = share.input;
    for (const std::string &field : {std::to_string(share.threads), std::to_string(share.memory)})
        text += '\0' + field;
    return text + '\0';
}

std::optional<ScanShare> HandedShare()
{
    if (!HoldsShareFile())
        return std::nullopt;
    const std::vector<std::string> fields = Fields(FileContents(ShareDescriptor));
    if (fields.size() != 3)
        return std::nullopt;
    const std::optional<unsigned long long> threads = Number(fields[1]), memory = Number(fields[2]);
    // Zero threads is a valid share, zero memory is not.
    if (fields[0].empty() || !threads || *threads > media::MaxThreads || !memory || *memory == 0)
        return std::nullopt;
    // Truncating does not move the offset; without the seek, a row written at a later offset would
    // follow a gap of zero bytes.
    if (ftruncate(ShareDescriptor, 0) != 0 || lseek(ShareDescriptor, 0, SEEK_SET) != 0)
        return std::nullopt;
    return ScanShare{fields[0], static_cast<int>(*threads), static_cast<std::size_t>(*memory)};
}

void HandOnRow(const ScanRow &row)
{
    const std::string text = RowText(row);
    for (std::size_t written = 0; written < text.size();) {
        // A write may take only part of the text, so the next one goes on from `written`.
        const ssize_t wrote = write(ShareDescriptor, text.data() + written, text.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;  // the row is missing then, and the file's row says so
        written += static_cast<std::size_t>(wrote);
    }
}
