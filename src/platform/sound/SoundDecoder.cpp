// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundDecoder.h"

#include "platform/FileAccess.h"
#include "platform/sound/SoundLibraries.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Called only with a file open, which needs the library loaded.
const SndfileFunctions& Sf()
{
    return *SoundLibraries::Sndfile();
}

// The highest rate a sound server accepts.
constexpr int kMaxSampleRate = 384000;
}

SoundDecoder::~SoundDecoder()
{
    Close();
}

IoResult SoundDecoder::Open(const QString& path)
{
    Close();
    if (!SoundLibraries::Sndfile())
        return IoResult::Failed(kErrorNoSoundLibrary, path);
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a pipe or a device can wait for good.
    struct stat info { };
    if (::stat(name.constData(), &info) != 0)
        return IoResult::Failed(errno, path);
    if (const int refused = ReadableFileKind(info))
        return IoResult::Failed(refused, path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return IoResult::Failed(errno, path);
    // The name may lead somewhere else by now; what counts is what was opened.
    const int refused = ::fstat(fd, &info) != 0 ? errno : ReadableFileKind(info);
    if (refused != 0) {
        ::close(fd);
        return IoResult::Failed(refused, path);
    }
    SF_INFO format {};
    SNDFILE* opened = Sf().sf_open_fd(fd, SFM_READ, &format, SF_TRUE);
    if (!opened)
        return IoResult::Failed(kErrorNotASound, path);
    // A header without samples would ring in silence: the first frame must decode.
    const bool formatUsable = format.channels >= 1 && format.samplerate >= 1 && format.samplerate <= kMaxSampleRate;
    if (formatUsable)
        mixBuffer.resize(static_cast<size_t>(format.channels));
    if (!formatUsable || format.frames == 0 || Sf().sf_readf_short(opened, mixBuffer.data(), 1) != 1
        || Sf().sf_seek(opened, 0, SEEK_SET) != 0) {
        Sf().sf_close(opened);
        return IoResult::Failed(kErrorNotASound, path);
    }
    file = opened;
    sampleRate = format.samplerate;
    fileChannels = format.channels;
    outputChannels = fileChannels <= 2 ? fileChannels : 1;
    frames = format.frames > 0 && format.frames < SF_COUNT_MAX ? format.frames : 0;
    position = 0;
    return IoResult::Done();
}

void SoundDecoder::Close()
{
    if (file)
        Sf().sf_close(file);
    file = nullptr;
    sampleRate = fileChannels = outputChannels = 0;
    frames = position = 0;
}

bool SoundDecoder::Seek(std::int64_t frame)
{
    if (!file)
        return false;
    if (frame == position)
        return true;
    const sf_count_t reached = Sf().sf_seek(file, frame, SEEK_SET);
    if (reached < 0)
        return false;
    position = reached;
    return true;
}

std::int64_t SoundDecoder::Read(std::int16_t* samples, std::int64_t maxFrames)
{
    if (!file || maxFrames <= 0)
        return 0;
    sf_count_t got = 0;
    if (fileChannels == outputChannels) {
        got = Sf().sf_readf_short(file, samples, maxFrames);
    } else {
        mixBuffer.resize(static_cast<size_t>(maxFrames * fileChannels));
        got = Sf().sf_readf_short(file, mixBuffer.data(), maxFrames);
        for (sf_count_t i = 0; i < got; ++i) {
            int sum = 0;
            for (int c = 0; c < fileChannels; ++c)
                sum += mixBuffer[static_cast<size_t>(i * fileChannels + c)];
            samples[i] = static_cast<std::int16_t>(sum / fileChannels);
        }
    }
    if (got < 0)
        got = 0;
    position += got;
    // The header's length is only an estimate for some files; the decoder's end is the truth.
    if (got == 0 || position > frames)
        frames = position;
    return got;
}
