// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/AudioPlayerFactory.h"

#include "platform/sound/AudioPlayer.h"
#include "platform/sound/SilentPlayer.h"
#include "platform/sound/SoundLibraries.h"
#include "platform/sound/SoundOutput.h"

AudioPlayerFactory::AudioPlayerFactory(IMessageBoxes& messages)
    : output(std::make_shared<SoundOutput>(messages))
{
}

AudioPlayerFactory::~AudioPlayerFactory() = default;

void AudioPlayerFactory::SetBufferMs(int ms)
{
    if (!output->Running()) {
        output->bufferMs = ms;
        return;
    }
    SoundOutput::Lock lock(*output);
    output->bufferMs = ms;
}

std::unique_ptr<IMediaPlayer> AudioPlayerFactory::Create(PlayerRole)
{
    // A sound thread that cannot start (no threads left) leaves the program running, silent, and
    // saying so once; the next player tries again.
    if (!SoundLibraries::Pulse() || !output->Start())
        return std::make_unique<SilentPlayer>(output);
    return std::make_unique<AudioPlayer>(output);
}
