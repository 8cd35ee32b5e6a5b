// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SilentPlayer.h"

#include "platform/sound/SoundDecoder.h"
#include "platform/sound/SoundLibraries.h"
#include "platform/sound/SoundOutput.h"

#include <algorithm>
#include <utility>

// Opens files only to check them and learn their length, handing failures to the shared output; a
// request to play then ends in a report instead of sound.
SilentPlayer::SilentPlayer(std::shared_ptr<SoundOutput> soundOutput)
    : output(std::move(soundOutput))
{
}

SilentPlayer::~SilentPlayer() = default;

IoResult SilentPlayer::Open(const QString& path)
{
    decoder.reset();
    auto opened = std::make_unique<SoundDecoder>();
    IoResult result = opened->Open(path);
    if (!result.Ok()) {
        output->ReportOpenError(result);
        return result;
    }
    // Kept only after a successful open. The previous decoder is already gone, so a failure leaves
    // no media.
    decoder = std::move(opened);
    return IoResult::Done();
}

void SilentPlayer::Play()
{
    if (decoder)
        output->ReportNoOutput(SoundLibraries::Pulse()
                ? QStringLiteral("the thread that talks to the sound server could not start")
                : QStringLiteral("libpulse.so.0, the sound server's client library, could not be loaded"));
}

std::int64_t SilentPlayer::EndPosition() const
{
    // Multiplying first keeps the fraction of a second: 66150 frames at 44100 Hz give 1500 ms, not
    // 1000.
    return decoder ? decoder->Frames() * 1000 / std::max(1, decoder->SampleRate()) : 0;
}
