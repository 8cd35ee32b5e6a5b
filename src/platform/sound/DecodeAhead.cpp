// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/DecodeAhead.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {
// Frames per read: small enough that a stream waiting for its first samples gets them soon.
constexpr std::int64_t kChunkFrames = 2048;
}

// Owned jointly by the DecodeAhead and its detached thread, so it outlives whichever of them goes
// first. Start and Stop set what to read, the thread appends to samples, and Take consumes them
// from head. The mutex guards these fields but is released around each read of the source and each
// call of ready.
struct DecodeAhead::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::function<void()> ready;
    std::shared_ptr<SampleSource> source;
    int channels = 0;
    std::int64_t aheadFrames = 0;
    // Set by Start and used up by the thread's next read; empty means reading goes on where the
    // last read ended.
    std::optional<std::int64_t> seekTo;
    // Counts the starts and stops: a read that began before one is dropped.
    std::uint64_t generation = 0;
    std::vector<std::int16_t> samples;
    // Index of the first sample not yet taken, counted in single samples, not frames.
    size_t head = 0;
    bool ended = false;
    std::int64_t knownFrames = 0;
    bool threadStarted = false;
    bool quit = false;

    std::int64_t Buffered() const
    {
        return channels > 0 ? static_cast<std::int64_t>(samples.size() - head) / channels : 0;
    }
    // With aheadFrames 44100 and nothing taken, 21 chunks give 43008 frames, still too few, so a
    // 22nd is read and the thread rests at 45056.
    bool WantsRead() const { return source && !ended && Buffered() < aheadFrames; }
    void Drop()
    {
        samples.clear();
        head = 0;
        ended = false;
    }
};

DecodeAhead::DecodeAhead(std::function<void()> ready)
    : shared(std::make_shared<Shared>())
{
    shared->ready = std::move(ready);
}

DecodeAhead::~DecodeAhead()
{
    std::shared_ptr<SampleSource> released;
    {
        const std::lock_guard lock(shared->mutex);
        // The thread is not joined: a read under way finishes first, and the thread leaves when it
        // next checks quit.
        shared->quit = true;
        released = std::move(shared->source);
    }
    shared->wake.notify_all();
}

bool DecodeAhead::Start(std::shared_ptr<SampleSource> source, std::int64_t frame, std::int64_t aheadFrames)
{
    std::shared_ptr<SampleSource> released;
    {
        const std::lock_guard lock(shared->mutex);
        if (!shared->threadStarted) {
            try {
                std::thread([decoding = shared] { Decode(decoding); }).detach();
            } catch (const std::system_error&) {
                // Nothing has changed yet, and threadStarted is still false, so the next Start
                // tries again.
                return false;
            }
            shared->threadStarted = true;
        }
        ++shared->generation;
        released = std::exchange(shared->source, std::move(source));
        shared->channels = shared->source ? shared->source->Channels() : 0;
        shared->aheadFrames = std::max<std::int64_t>(aheadFrames, kChunkFrames);
        shared->seekTo = frame;
        shared->knownFrames = 0;
        shared->Drop();
    }
    shared->wake.notify_all();
    return true;
}

void DecodeAhead::Stop()
{
    // Declared before the lock and so destroyed after it: closing the source here never happens
    // with the mutex held.
    std::shared_ptr<SampleSource> released;
    const std::lock_guard lock(shared->mutex);
    ++shared->generation;
    released = std::move(shared->source);
    shared->seekTo.reset();
    shared->Drop();
}

DecodeAhead::Taken DecodeAhead::Take(std::int16_t* samples, std::int64_t maxFrames)
{
    Taken taken;
    bool wantsRead = false;
    {
        const std::lock_guard lock(shared->mutex);
        taken.frames = std::clamp<std::int64_t>(shared->Buffered(), 0, maxFrames);
        const auto count = static_cast<size_t>(taken.frames * shared->channels);
        std::copy_n(shared->samples.begin() + static_cast<std::ptrdiff_t>(shared->head), count, samples);
        shared->head += count;
        // The end is told only with the last samples: with 1500 frames left after the final read,
        // a Take of 1000 gives false, and the next gives 500 and true.
        taken.atEnd = shared->ended && shared->Buffered() == 0;
        taken.knownFrames = shared->knownFrames;
        wantsRead = shared->WantsRead();
    }
    if (wantsRead)
        shared->wake.notify_all();
    return taken;
}

void DecodeAhead::Decode(const std::shared_ptr<Shared>& shared)
{
    std::vector<std::int16_t> chunk;
    std::unique_lock lock(shared->mutex);
    for (;;) {
        // The condition is checked before sleeping, so a wake sent during a read is not lost.
        shared->wake.wait(lock, [&] { return shared->quit || shared->WantsRead(); });
        if (shared->quit)
            return;
        std::shared_ptr<SampleSource> source = shared->source;
        const std::uint64_t generation = shared->generation;
        const std::optional<std::int64_t> seekTo = std::exchange(shared->seekTo, std::nullopt);
        const int channels = shared->channels;
        lock.unlock();

        // The reading itself, and a last reference's close, happen with no lock held.
        if (seekTo)
            source->Seek(*seekTo);
        chunk.resize(static_cast<size_t>(kChunkFrames * channels));
        const std::int64_t got = source->Read(chunk.data(), kChunkFrames);
        const std::int64_t known = source->Frames();
        source.reset();

        lock.lock();
        // A Start or Stop came during the read. Its seekTo, if any, is left in place for the next
        // round.
        if (generation != shared->generation)
            continue;
        shared->knownFrames = known;
        // A short read is kept as sound; only a read that gives nothing marks the end.
        if (got <= 0) {
            shared->ended = true;
        } else {
            // Taken samples are removed only once they fill over half the buffer, so each removal
            // moves fewer samples than it frees.
            if (shared->head > shared->samples.size() / 2) {
                shared->samples.erase(
                    shared->samples.begin(), shared->samples.begin() + static_cast<std::ptrdiff_t>(shared->head));
                shared->head = 0;
            }
            shared->samples.insert(shared->samples.end(), chunk.begin(), chunk.begin() + got * channels);
        }
        // The callback may call Take, which locks this same mutex. It also runs at the end, so the
        // taker learns of it.
        lock.unlock();
        shared->ready();
        lock.lock();
    }
}
