#include "band_detector/turn_timing.h"

#include <cstring>

namespace {

// A destination just past its source modulo 4 KiB slows a copy many times over (seen:
// 42 us instead of 3 us for 120 KiB), which would flatter the ratio: lay it at the
// source's own offset within a page.
std::uint8_t *AtSourcePageOffset(std::vector<std::uint8_t> &buffer, const std::uint8_t *source)
{
    constexpr std::uintptr_t Page = 4096;
    const auto wanted = reinterpret_cast<std::uintptr_t>(source) % Page;
    const auto have = reinterpret_cast<std::uintptr_t>(buffer.data()) % Page;
    return buffer.data() + (wanted + Page - have) % Page;
}

}  // namespace

Copier::Copier(std::vector<ByteBlock> blocks) : blocks_(std::move(blocks))
{
    for (const ByteBlock &block : blocks_) {
        buffers_.emplace_back(block.size + 4096);
        copies_.push_back(AtSourcePageOffset(buffers_.back(), block.bytes));
    }
}

void Copier::operator()()
{
    ++turn_;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        std::memcpy(copies_[i], blocks_[i].bytes, blocks_[i].size);
        sink_ = sink_ + copies_[i][turn_ % blocks_[i].size];
    }
}

std::size_t Copier::Bytes() const
{
    std::size_t bytes = 0;
    for (const ByteBlock &block : blocks_)
        bytes += block.size;
    return bytes;
}
