// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/sound/DecodeAhead.h"
#include "storage/FileErrors.h"

#include <QString>
#include <cstdint>
#include <vector>

struct sf_private_tag;

// Decodes a wave or MP3 file on demand into interleaved 16-bit samples of one or two channels;
// a file with more channels is mixed down to mono.
class SoundDecoder final : public SampleSource {
public:
    SoundDecoder() = default;
    ~SoundDecoder() override;
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Done, or why the file cannot be played: the errno of a file that cannot be read (ENOENT or
    // ENOTDIR when it is not there), the kind of a file that is no regular one or too large,
    // kErrorNotASound, or kErrorNoSoundLibrary when no file can be decoded at all, all with the path.
    IoResult Open(const QString& path);
    void Close();
    bool IsOpen() const { return file != nullptr; }

    int SampleRate() const { return sampleRate; }
    int Channels() const override { return outputChannels; }
    // The length in frames. An estimate from the header until the decoder reaches the true end.
    std::int64_t Frames() const override { return frames; }
    std::int64_t FramePosition() const { return position; }

    bool Seek(std::int64_t frame) override;
    // Reads up to maxFrames frames into samples; returns the frames read, 0 at the end.
    std::int64_t Read(std::int16_t* samples, std::int64_t maxFrames) override;

private:
    sf_private_tag* file = nullptr;
    int sampleRate = 0;
    int fileChannels = 0;
    int outputChannels = 0;
    std::int64_t frames = 0;
    std::int64_t position = 0;
    std::vector<std::int16_t> mixBuffer;
};
