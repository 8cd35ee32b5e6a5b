#pragma once

#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"

// Production players. Placeholder until the decoder-backed player lands: holds no media.
class AudioPlayerFactory final : public IMediaPlayerFactory {
public:
    explicit AudioPlayerFactory(IMessageBoxes& messages);
    std::unique_ptr<IMediaPlayer> Create(PlayerRole role) override;

private:
    IMessageBoxes& messages;
};
