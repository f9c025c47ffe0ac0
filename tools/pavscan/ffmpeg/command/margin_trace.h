// The weakest row margin of the frames that spelled a code, over time, for --report: in
// at most MaxBuckets buckets of consecutive frames. When they are full, neighbours merge
// and each bucket takes twice the frames, so memory stays bounded however long the input.
#pragma once

#include <vector>

#include "band_decoder.h"

class MarginTrace {
public:
    static constexpr long MaxBuckets = 4096;  // an even number: they merge in pairs

    struct Bucket {
        long codeFrames = 0;  // its frames that spelled a code; 0: none did
        double first = 0;     // those frames' first and last timestamp
        double last = 0;
        double weakest = 1;  // the smallest row margin among them
    };

    // Every frame in order, as read, at its timestamp.
    void Add(const band::BandReading &reading, double time);

    const std::vector<Bucket> &buckets() const { return buckets_; }

private:
    void MergePairs();

    std::vector<Bucket> buckets_;
    long framesPerBucket_ = 1;
    long framesInLast_ = 0;
};
