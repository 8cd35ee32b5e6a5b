// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tells the sound thread that decoded samples are waiting, from a decoding thread that holds no lock:
// an event counter its loop watches. Shared with those threads, which may outlive the output.
class SamplesWaiting {
public:
    SamplesWaiting();
    ~SamplesWaiting();
    SamplesWaiting(const SamplesWaiting&) = delete;
    SamplesWaiting& operator=(const SamplesWaiting&) = delete;

    int Fd() const { return fd; }
    void Signal() const;
    void Clear() const;

private:
    int fd;
};
