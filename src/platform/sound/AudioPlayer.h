// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MediaPlayer.h"
#include "platform/sound/DecodeAhead.h"
#include "platform/sound/SoundLibraries.h"

#include <cstdint>
#include <memory>
#include <vector>

class SoundDecoder;
class SoundOutput;

// One sound at a time, as a stream of its own for each start: the sound is decoded ahead on a
// thread of its own, and what the server asks for is copied from there on the server's thread, so
// a slow file never holds that thread's lock, and every frame handed over is counted.
class AudioPlayer final : public IMediaPlayer {
public:
    explicit AudioPlayer(std::shared_ptr<SoundOutput> soundOutput);
    ~AudioPlayer() override;
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    IoResult Open(const QString& path) override;
    void Play() override;
    void SeekToStart() override;
    void Stop() override;
    void Pause() override;
    void Resume() override;
    std::int64_t EndPosition() const override;
    std::int64_t Position() const override;
    bool HasMedia() const override;

    // The sound output's side, on its thread under its lock.
    bool Playing() const { return mode == Mode::Playing; }
    // The connection is back: a sound it cut starts again.
    void OnOutputReady();
    void OnOutputLost();
    // Hands the server what it asks for, as far as the sound is decoded; the rest follows as the
    // decoding thread says more is there. After the sound, a buffer's worth of silence lets a sound
    // shorter than the server's pre-buffer start, and lets the last samples play out.
    void Feed();

private:
    enum class Mode { Stopped, Playing, Paused };

    std::int64_t FramesToMs(std::int64_t frames) const { return rate > 0 ? frames * 1000 / rate : 0; }
    int BytesPerFrame() const { return channels * static_cast<int>(sizeof(std::int16_t)); }
    std::int64_t CurrentFrame() const;
    void Halt(Mode to);
    // Says once for this sound that it cannot be heard, and why.
    void Report(const char* cause);
    void StartAt(std::int64_t frame);
    void OnUnheardTimeout();
    void OpenStream(pa_context* context);
    void OnStreamState();
    void StreamFailed();
    void DropStream();

    std::shared_ptr<SoundOutput> output;
    std::shared_ptr<SoundDecoder> decoder;
    // The sound's format, and its length as far as known: read here without touching the decoder,
    // which the decoding thread may be reading.
    int rate = 0;
    int channels = 0;
    std::int64_t totalFrames = 0;
    DecodeAhead ahead;
    pa_stream* stream = nullptr;
    // When the stream's first samples were written (the monotonic clock), 0 until then.
    pa_usec_t startedAtUs = 0;
    pa_time_event* unheard = nullptr;
    pa_time_event* restart = nullptr;
    Mode mode = Mode::Stopped;
    // This sound was reported as unheard; a newly opened one may be reported again.
    bool reported = false;
    // Where the running stream began, and the position while nothing plays.
    std::int64_t startFrame = 0;
    std::int64_t restFrame = 0;
    // Frames decoded and handed on since the stream started.
    std::int64_t delivered = 0;
    bool decoderDone = false;
    std::int64_t silenceLeft = 0;
    std::uint32_t tailBytes = 0;
    std::vector<std::int16_t> samples;
};
