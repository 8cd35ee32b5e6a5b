// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "storage/FileErrors.h"

#include <QString>
#include <cstdint>
#include <memory>

// A sound player with the operations of a media window. Positions are in milliseconds; a player
// whose sound has played to its end reports Position() == EndPosition().
class IMediaPlayer {
public:
    virtual ~IMediaPlayer() = default;
    // Opens a file, stopped at its start. When it cannot be opened or decoded it reports the error
    // itself (the sound box, as a media window does) and returns why; the player then holds no media.
    virtual IoResult Open(const QString& path) = 0;
    virtual void Play() = 0;
    virtual void SeekToStart() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual std::int64_t EndPosition() const = 0;
    virtual std::int64_t Position() const = 0;
    virtual bool HasMedia() const = 0;
};

enum class PlayerRole { Alarm, Preview };

class IMediaPlayerFactory {
public:
    virtual ~IMediaPlayerFactory() = default;
    virtual std::unique_ptr<IMediaPlayer> Create(PlayerRole role) = 0;
};
