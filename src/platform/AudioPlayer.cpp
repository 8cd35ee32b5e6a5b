#include "platform/AudioPlayer.h"

namespace {
class SilentPlayer final : public IMediaPlayer {
public:
    bool Open(const QString&) override { return false; }
    void Play() override { }
    void SeekToStart() override { }
    void Stop() override { }
    void Pause() override { }
    void Resume() override { }
    std::int64_t EndPosition() const override { return 0; }
    std::int64_t Position() const override { return 0; }
    bool HasMedia() const override { return false; }
};
}

AudioPlayerFactory::AudioPlayerFactory(IMessageBoxes& messageBoxes)
    : messages(messageBoxes)
{
}

std::unique_ptr<IMediaPlayer> AudioPlayerFactory::Create(PlayerRole)
{
    return std::make_unique<SilentPlayer>();
}
