/*
 * Gathers frames into the last bucket until it has its share, whether they spelled a code or not,
 * then opens another.
 */
#include "margin_trace.h"

#include <algorithm>

#include "band_detector.h"

namespace {

MarginTrace::Bucket Merged(const MarginTrace::Bucket &a, const MarginTrace::Bucket &b)
{
    // A bucket without code frames holds placeholder times, which must not enter the merged span.
    if (a.codeFrames == 0 || b.codeFrames == 0)
        return a.codeFrames == 0 ? b : a;
    return {a.codeFrames + b.codeFrames, a.first, b.last, std::min(a.weakest, b.weakest)};
}

}  // namespace

void MarginTrace::MergePairs()
{
    // Works in place, as each result lands at or before the pair it reads: 4096 buckets become
    // 2048.
    for (std::size_t i = 0; i < buckets_.size() / 2; ++i)
        buckets_[i] = Merged(buckets_[2 * i], buckets_[2 * i + 1]);
    buckets_.resize(buckets_.size() / 2);
    framesPerBucket_ *= 2;
}

void MarginTrace::Add(const band::BandReading &reading, double time)
{
    if (buckets_.empty() || framesInLast_ == framesPerBucket_) {
        // Merged, the last bucket is as full as before: the frame starts a new one all the same.
        if (static_cast<long>(buckets_.size()) == MaxBuckets)
            MergePairs();
        buckets_.emplace_back();
        framesInLast_ = 0;
    }
    ++framesInLast_;
    if (reading.code == band::Code::None)
        return;
    Bucket &last = buckets_.back();
    // The first code frame sets the start; later ones move only the end.
    if (last.codeFrames++ == 0)
        last.first = time;
    last.last = time;
    last.weakest = std::min(last.weakest, band::WeakestRowMargin(reading));
}
