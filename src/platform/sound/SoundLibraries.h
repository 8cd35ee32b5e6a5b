// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <sndfile.h>

// NOLINTBEGIN(readability-identifier-naming,bugprone-macro-parentheses): the libraries' own names.
// The sound server's client library and the decoder, loaded at the first sound rather than linked:
// start-up then pays for neither. The headers give the types; the functions come from these tables.
#define BELVANE_PULSE_FUNCTIONS(X)                                                                                     \
    X(pa_threaded_mainloop_new)                                                                                        \
    X(pa_threaded_mainloop_start)                                                                                      \
    X(pa_threaded_mainloop_stop)                                                                                       \
    X(pa_threaded_mainloop_free)                                                                                       \
    X(pa_threaded_mainloop_lock)                                                                                       \
    X(pa_threaded_mainloop_unlock)                                                                                     \
    X(pa_threaded_mainloop_get_api)                                                                                    \
    X(pa_threaded_mainloop_in_thread)                                                                                  \
    X(pa_context_new)                                                                                                  \
    X(pa_context_connect)                                                                                              \
    X(pa_context_disconnect)                                                                                           \
    X(pa_context_unref)                                                                                                \
    X(pa_context_get_state)                                                                                            \
    X(pa_context_set_state_callback)                                                                                   \
    X(pa_context_rttime_new)                                                                                           \
    X(pa_rtclock_now)                                                                                                  \
    X(pa_stream_new)                                                                                                   \
    X(pa_stream_get_state)                                                                                             \
    X(pa_stream_set_state_callback)                                                                                    \
    X(pa_stream_set_write_callback)                                                                                    \
    X(pa_stream_connect_playback)                                                                                      \
    X(pa_stream_disconnect)                                                                                            \
    X(pa_stream_unref)                                                                                                 \
    X(pa_stream_write)                                                                                                 \
    X(pa_stream_writable_size)                                                                                         \
    X(pa_usec_to_bytes)

// Each entry is handed to the macro passed as X, so this one list yields both the fields of the
// table and the symbol lookups that fill it. A function has to be listed here before it can be
// called through the table. Listing one that the installed library does not export makes the whole
// table unavailable, not just that function.
#define BELVANE_SNDFILE_FUNCTIONS(X)                                                                                   \
    X(sf_open_fd)                                                                                                      \
    X(sf_readf_short)                                                                                                  \
    X(sf_seek)                                                                                                         \
    X(sf_close)

// Turns one listed name into one field: sf_close becomes "decltype(&::sf_close) sf_close =
// nullptr;". The type comes from the library's own header, so calls through the table are checked
// like direct ones. The leading :: names the global function, since the field bears the same name,
// and decltype does not evaluate its operand, so no link-time reference to the library arises.
#define BELVANE_SOUND_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;

// Callers get this table only with every field set: the loader returns null if a single lookup
// failed. One check of the table's pointer therefore covers all its functions.
struct PulseFunctions {
    BELVANE_PULSE_FUNCTIONS(BELVANE_SOUND_FUNCTION_POINTER)
};

// Separate from the server's table so that either library can be missing alone. Without the
// server's library files can still be opened and their errors reported; without this one the
// server's functions still load.
struct SndfileFunctions {
    BELVANE_SNDFILE_FUNCTIONS(BELVANE_SOUND_FUNCTION_POINTER)
};

#undef BELVANE_SOUND_FUNCTION_POINTER
// NOLINTEND(readability-identifier-naming,bugprone-macro-parentheses)

namespace SoundLibraries {
// Loaded on the first call, from any thread; null when the library or one of its functions is
// missing, which means no sound server, or no decoding, for the rest of the run.
const PulseFunctions* Pulse();
// The load sits in the initialiser of a local static, so threads that make the first call together
// wait for one load and then share its result. A null result is kept as well and not tried again.
// The table is not freed, so the pointer may be held until the process ends.
const SndfileFunctions* Sndfile();
}
