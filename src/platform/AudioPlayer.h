#pragma once

#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"

#include <memory>

// Production players: libsndfile decodes wave and MP3 files on demand into a Qt audio sink, which
// gives exact positions and a short start. Without a sound output they report it once, then go
// on silently.
class AudioPlayerFactory final : public IMediaPlayerFactory {
public:
    explicit AudioPlayerFactory(IMessageBoxes& messages);
    ~AudioPlayerFactory() override;
    std::unique_ptr<IMediaPlayer> Create(PlayerRole role) override;

    // The sound server's buffer the players ask for; shorter starts sooner, longer survives a busy
    // GUI thread. For benchmarks.
    static constexpr int kDefaultBufferMs = 100;
    void SetBufferMs(int ms) { bufferMs = ms; }

    // What both players share: the one report that no sound output is available.
    struct OutputState {
        bool reported = false;
    };

private:
    IMessageBoxes& messages;
    std::shared_ptr<OutputState> output;
    int bufferMs = kDefaultBufferMs;
};
