// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// What a sound is decoded from (SoundDecoder).
class SampleSource {
public:
    virtual ~SampleSource() = default;
    virtual int Channels() const = 0;
    // The length in frames, as far as it is known.
    virtual std::int64_t Frames() const = 0;
    virtual bool Seek(std::int64_t frame) = 0;
    // Reads up to maxFrames frames into samples; returns the frames read, 0 at the end.
    virtual std::int64_t Read(std::int16_t* samples, std::int64_t maxFrames) = 0;
};

// Decodes a sound ahead of its stream on a thread of its own, into a buffer the stream only copies
// from: a file on a slow or stalled disk then holds up neither the sound server's thread nor anyone
// waiting for its lock. No call here waits on a read.
class DecodeAhead {
public:
    // ready runs on the decoding thread, holding no lock, each time samples came or the end did.
    explicit DecodeAhead(std::function<void()> ready);
    // A read still under way finishes on its thread, which then ends.
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;

    // Decodes the source from that frame, up to aheadFrames beyond what was taken, dropping what was
    // buffered before. False when no thread could be started for it.
    bool Start(std::shared_ptr<SampleSource> source, std::int64_t frame, std::int64_t aheadFrames);
    void Stop();

    struct Taken {
        std::int64_t frames = 0;
        // The source's end was reached and everything before it taken.
        bool atEnd = false;
        // The source's length as its last read knew it; 0 before the first.
        std::int64_t knownFrames = 0;
    };
    // Copies up to maxFrames buffered frames into samples (of the source's channels).
    Taken Take(std::int16_t* samples, std::int64_t maxFrames);

private:
    struct Shared;
    static void Decode(const std::shared_ptr<Shared>& shared);
    std::shared_ptr<Shared> shared;
};
