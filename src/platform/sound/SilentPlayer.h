// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MediaPlayer.h"

#include <memory>

class SoundDecoder;
class SoundOutput;

// Without the sound server's library or the thread that talks to it: files still open and report
// their errors, and playing says once that nothing can be heard.
class SilentPlayer final : public IMediaPlayer {
public:
    explicit SilentPlayer(std::shared_ptr<SoundOutput> soundOutput);
    ~SilentPlayer() override;
    SilentPlayer(const SilentPlayer&) = delete;
    SilentPlayer& operator=(const SilentPlayer&) = delete;

    IoResult Open(const QString& path) override;
    void Play() override;
    void SeekToStart() override { }
    void Stop() override { }
    void Pause() override { }
    void Resume() override { }
    std::int64_t EndPosition() const override;
    std::int64_t Position() const override { return 0; }
    bool HasMedia() const override { return decoder != nullptr; }

private:
    std::shared_ptr<SoundOutput> output;
    std::unique_ptr<SoundDecoder> decoder;
};
