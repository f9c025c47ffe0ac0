// pavscan's memory budget: whatever the input claims and whatever the options say, the
// process stays within MemoryBudget() bytes. Decoded frames are refused by their size and
// decoder threads chosen from it; FFmpeg's single allocations are capped; and the address
// space beyond what the program and its libraries map at start is limited, so that a
// decoder's own buffers (reference frames, text chunks, sample tables) fail cleanly with
// ENOMEM instead of taking the machine.
#pragma once

#include <cstddef>
#include <string>

#include "input_limits.h"

namespace media {

constexpr std::size_t DefaultMemoryBudget = pavscan::MemoryBudget;

// The decoder threads that may be asked for; FFmpeg itself picks at most 16 for "auto".
constexpr int MaxThreads = 64;

// DefaultMemoryBudget, or less where the environment variable PAVSCAN_TEST_MEMORY_MIB
// (meant for tests, which scale the bombs down with it) or LimitMemoryBudget says so.
std::size_t MemoryBudget();

// Holds this process to `bytes` where that is less than MemoryBudget() would be: one of
// several reads at once, which share the budget. Call it before anything else asks.
void LimitMemoryBudget(std::size_t bytes);

// Puts the limits in place for the rest of the process. Call once, before any thread starts.
void KeepWithinMemoryBudget();

// The most one decoded frame (all planes, at its depth) may take.
std::size_t MaxFrameBytes();

// A frame's bytes in `pixelFormat` (an AVPixelFormat), or, where it is not known yet, at
// 4 bytes a pixel.
std::size_t FrameBytes(int pixelFormat, int width, int height);

// How a decoder's threads share the work: a frame each, or the slices of one frame, as
// decoders that cannot thread by frames (FFV1's) do.
enum class Threading { Frames, Slices };

// The decoder threads to use for frames of `frameBytes`: `requested` (0 picks for the
// machine, as FFmpeg does), fewer where their frames in flight, beside the thread that
// reads the frames' bands, would not fit the budget.
int DecoderThreads(int requested, std::size_t frameBytes, Threading threading);

// What frames decoded ahead of their reader may take beside `threads` decoder threads
// decoding frames of `frameBytes`: what those threads and the reader's leave of the
// decoder's share of the budget (MaxFrameBytes); 0 where they take it all.
std::size_t RoomForFramesAhead(int threads, std::size_t frameBytes, Threading threading);

// Whether the address space came so near its limit that `wanted` bytes more would not
// have fitted: a decoder that fails then most likely failed for want of memory, whatever
// it says.
bool MemoryNearlySpent(std::size_t wanted);

// Why an input that ran out of the budget is refused, worded as InputError's reasons are.
std::string OverBudgetReason();

using pavscan::Mebibytes;
using pavscan::Millions;

}  // namespace media
