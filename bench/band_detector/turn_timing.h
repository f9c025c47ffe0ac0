// Timing several steps in turns, and the plain copy of bytes they are set beside.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "sample_stats.h"

// How long each of `steps` takes per call, in ns, run `calls` times a sample in turns, so
// that drift in the machine falls on all alike; the first sample warms the caches and is
// dropped.
template <std::size_t N>
std::array<Spread, N> TimeInTurns(const std::array<std::function<void()>, N> &steps, int samples, int calls)
{
    using Clock = std::chrono::steady_clock;
    std::array<std::vector<double>, N> took;
    for (int sample = 0; sample < samples + 1; ++sample)
        for (std::size_t i = 0; i < N; ++i) {
            const Clock::time_point start = Clock::now();
            for (int call = 0; call < calls; ++call)
                steps[i]();
            if (sample > 0)
                took[i].push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / calls);
        }
    std::array<Spread, N> spreads;
    for (std::size_t i = 0; i < N; ++i)
        spreads[i] = SpreadOf(took[i]);
    return spreads;
}

struct ByteBlock {
    const std::uint8_t *bytes;
    std::size_t size;
};

// Copies the blocks, as cheaply as anything can touch their bytes.
class Copier {
public:
    explicit Copier(std::vector<ByteBlock> blocks);
    void operator()();
    std::size_t Bytes() const;

private:
    std::vector<ByteBlock> blocks_;
    std::vector<std::vector<std::uint8_t>> buffers_;
    std::vector<std::uint8_t *> copies_;
    std::size_t turn_ = 0;
    volatile std::uint8_t sink_ = 0;
};
