#include "memory_budget.h"

#include <algorithm>
#include <cstdlib>

#include <cstring>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/mem.h>
}

#include "input_failure.h"

namespace media {

namespace {

// FFmpeg's own choice for "auto" threads is the processors plus one, at most 16.
constexpr int MostAutoThreads = 16;
// What a thread costs besides its frames: its codec context and tables.
constexpr std::size_t ThreadOverhead = std::size_t{1} << 20;
// glibc's stack for a thread where RLIMIT_STACK is unlimited.
constexpr std::size_t UnlimitedStackThreadStack = std::size_t{32} << 20;
// Each malloc arena reserves 64 MiB of address space, and maps twice that on its way; a
// second one keeps the decoder threads from queueing on one lock, more only spend the
// budget. Where the second would take more than a quarter of what may be mapped (a share of
// the budget, one of several reads), malloc would try to make it, fail and try again at
// every turn, a million failed maps a second: one arena there.
constexpr int MallocArenas = 2;
constexpr std::size_t ArenaMapping = std::size_t{128} << 20;

constexpr char TestBudgetVariable[] = "PAVSCAN_TEST_MEMORY_MIB";

// What a failing allocation may have asked for beyond the frame itself: a thread's stack,
// a decoder's tables.
constexpr std::size_t AllocationSlack = std::size_t{16} << 20;

// LimitMemoryBudget's, or none.
std::size_t budgetLimit = DefaultMemoryBudget;

// The address space limit set, 0 for none.
std::size_t addressSpaceLimit = 0;
// /proc/self/status, opened while it may still be: the input's folder is all that may be
// read later.
int processStatus = -1;

// An address sanitizer maps terabytes of shadow memory: no limit on address space there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool AddressSpaceLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool AddressSpaceLimited = false;
#else
constexpr bool AddressSpaceLimited = true;
#endif
#else
constexpr bool AddressSpaceLimited = true;
#endif

std::size_t ReadBudget()
{
    const char *text = std::getenv(TestBudgetVariable);
    if (text == nullptr)
        return DefaultMemoryBudget;
    char *end = nullptr;
    const unsigned long mebibytes = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || mebibytes == 0 || mebibytes > (DefaultMemoryBudget >> 20))
        return DefaultMemoryBudget;
    return static_cast<std::size_t>(mebibytes) << 20;
}

// What pavscan may map beyond its start; the rest of the budget stays for the pages of the
// program and its libraries that become resident.
std::size_t Allowance()
{
    return pavscan::AllowanceWithin(MemoryBudget());
}

// A size in /proc/self/status, e.g. "VmSize:"; 0 where it cannot be read.
std::size_t StatusBytes(const char *field)
{
    char text[4096];
    const ssize_t length = processStatus < 0 ? -1 : pread(processStatus, text, sizeof text - 1, 0);
    if (length <= 0)
        return 0;
    text[length] = '\0';
    const char *found = std::strstr(text, field);
    return found == nullptr ? 0 : std::strtoull(found + std::strlen(field), nullptr, 10) << 10;
}

std::size_t ThreadStack()
{
    rlimit stack{};
    if (getrlimit(RLIMIT_STACK, &stack) != 0 || stack.rlim_cur == RLIM_INFINITY)
        return UnlimitedStackThreadStack;
    return static_cast<std::size_t>(stack.rlim_cur);
}

// A frame thread holds the frame it decodes and the one it hands on; slice threads share
// the one frame decoded, which is counted as a decoder with no threads holds it.
std::size_t DecoderThreadBytes(std::size_t frameBytes, Threading threading)
{
    return (threading == Threading::Frames ? 2 * frameBytes : 0) + ThreadStack() + ThreadOverhead;
}

// What the decoder's threads and the frames queued ahead of their reader share: the most
// one frame may take, less the thread that reads the bands.
std::size_t DecoderShare()
{
    const std::size_t reader = ThreadStack() + ThreadOverhead;
    return MaxFrameBytes() > reader ? MaxFrameBytes() - reader : 0;
}

}  // namespace

std::size_t MemoryBudget()
{
    static const std::size_t budget = ReadBudget();
    return std::min(budget, budgetLimit);
}

void LimitMemoryBudget(std::size_t bytes)
{
    budgetLimit = bytes;
}

void KeepWithinMemoryBudget()
{
    processStatus = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    mallopt(M_ARENA_MAX, Allowance() >= 4 * ArenaMapping ? MallocArenas : 1);
    // One frame is the largest block a reader needs; a header that claims more is refused.
    av_max_alloc(MaxFrameBytes() + (std::size_t{1} << 20));
    if (!AddressSpaceLimited)
        return;
    rlimit space{};
    const std::size_t mapped = StatusBytes("VmSize:");
    if (mapped == 0 || getrlimit(RLIMIT_AS, &space) != 0)
        return;
    const rlim_t wanted = static_cast<rlim_t>(mapped + Allowance());
    if (space.rlim_max != RLIM_INFINITY && space.rlim_max < wanted)
        return;  // the caller's own limit is tighter still
    space.rlim_cur = wanted;
    if (setrlimit(RLIMIT_AS, &space) == 0)
        addressSpaceLimit = static_cast<std::size_t>(wanted);
}

std::size_t MaxFrameBytes()
{
    return pavscan::MaxFrameBytesWithin(MemoryBudget());
}

std::size_t FrameBytes(int pixelFormat, int width, int height)
{
    const int bytes = pixelFormat >= 0 && width > 0 && height > 0
        ? av_image_get_buffer_size(static_cast<AVPixelFormat>(pixelFormat), width, height, 1)
        : -1;
    if (bytes >= 0)
        return static_cast<std::size_t>(bytes);
    return std::size_t{4} * static_cast<std::size_t>(std::max(width, 0)) *
        static_cast<std::size_t>(std::max(height, 0));
}

int DecoderThreads(int requested, std::size_t frameBytes, Threading threading)
{
    const int wanted = requested > 0 ? std::min(requested, MaxThreads) : std::min(av_cpu_count() + 1, MostAutoThreads);
    const std::size_t fitting = DecoderShare() / DecoderThreadBytes(frameBytes, threading);
    return static_cast<int>(std::clamp<std::size_t>(fitting, 1, static_cast<std::size_t>(wanted)));
}

std::size_t RoomForFramesAhead(int threads, std::size_t frameBytes, Threading threading)
{
    const std::size_t taken =
        static_cast<std::size_t>(std::max(threads, 0)) * DecoderThreadBytes(frameBytes, threading);
    return DecoderShare() > taken ? DecoderShare() - taken : 0;
}

bool MemoryNearlySpent(std::size_t wanted)
{
    // The peak, not what is mapped now: a decoder frees what it had when an allocation fails.
    return addressSpaceLimit != 0 && StatusBytes("VmPeak:") + wanted + AllocationSlack > addressSpaceLimit;
}

std::string OverBudgetReason()
{
    return pavscan::FailurePrefix(pavscan::Failure::TooLarge) + std::string("reading it takes more than the ") +
        Mebibytes(MemoryBudget()) + " pavscan may use";
}

}  // namespace media
