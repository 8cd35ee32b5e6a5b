#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the short test sounds beside this script: a stereo wave and a mono MP3 (libsndfile writes
# MP3 through LAME), each a 0.6 s beep that starts at once, so loops and onsets are easy to see.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/beep.c" <<'C'
#include <math.h>
#include <sndfile.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 5)
        return 2;
    SF_INFO info = { 0 };
    info.samplerate = atoi(argv[2]);
    info.channels = atoi(argv[3]);
    info.format = atoi(argv[4]) ? (SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    SNDFILE* file = sf_open(argv[1], SFM_WRITE, &info);
    if (!file) {
        fprintf(stderr, "%s\n", sf_strerror(NULL));
        return 1;
    }
    const int frames = info.samplerate * 6 / 10;
    for (int i = 0; i < frames; ++i) {
        const double t = (double)i / info.samplerate;
        const double fade = i > frames - 441 ? (frames - i) / 441.0 : 1.0;
        short frame[2];
        frame[0] = frame[1] = (short)(16000 * fade * sin(2 * M_PI * 880 * t));
        sf_writef_short(file, frame, 1);
    }
    sf_close(file);
    return 0;
}
C
cc "$work/beep.c" -o "$work/beep" $(pkg-config --cflags --libs sndfile) -lm
"$work/beep" beep.wav 48000 2 0
"$work/beep" beep.mp3 44100 1 1
