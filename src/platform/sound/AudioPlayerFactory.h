// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"

#include <memory>

class SoundOutput;

// Production players: libsndfile decodes wave and MP3 files on demand into streams of the sound
// server, all run by libpulse's own thread. The caller's thread only takes that thread's lock for
// bookkeeping, so a server that stops answering never holds it up: the sound starts once the server
// answers, a connection that was lost is made again when a sound wants it, and a sound cut by the
// server going away starts again when it is back. A sound that cannot be heard says so once.
class AudioPlayerFactory final : public IMediaPlayerFactory {
public:
    explicit AudioPlayerFactory(IMessageBoxes& messages);
    ~AudioPlayerFactory() override;
    std::unique_ptr<IMediaPlayer> Create(PlayerRole role) override;

    // The sound server's buffer the players ask for; shorter starts sooner, longer survives a busy
    // machine. For benchmarks.
    static constexpr int kDefaultBufferMs = 100;
    void SetBufferMs(int ms);

private:
    std::shared_ptr<SoundOutput> output;
};
