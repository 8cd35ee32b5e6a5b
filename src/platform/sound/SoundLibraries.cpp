// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/SoundLibraries.h"

#include <dlfcn.h>
#include <memory>

namespace {
// Kept loaded for the rest of the run: the server's thread may call into it until exit.
void* Resolve(void* library, const char* name)
{
    return library ? ::dlsym(library, name) : nullptr;
}

// Never destroyed: threads that outlive main() (the server's, the decoders') may still call through
// them while the process's statics go.
template <typename Table> const Table* Complete(std::unique_ptr<Table> table, bool allFound)
{
    return allFound ? table.release() : nullptr;
}
}

// NOLINTNEXTLINE(bugprone-macro-parentheses): a member name cannot be parenthesised.
#define BELVANE_SOUND_RESOLVE(name)                                                                                    \
    table->name = reinterpret_cast<decltype(table->name)>(Resolve(library, #name));                                    \
    allFound = allFound && table->name != nullptr;

namespace SoundLibraries {
const PulseFunctions* Pulse()
{
    static const PulseFunctions* const loaded = [] {
        void* library = ::dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        auto table = std::make_unique<PulseFunctions>();
        bool allFound = library != nullptr;
        BELVANE_PULSE_FUNCTIONS(BELVANE_SOUND_RESOLVE)
        return Complete(std::move(table), allFound);
    }();
    return loaded;
}

const SndfileFunctions* Sndfile()
{
    static const SndfileFunctions* const loaded = [] {
        void* library = ::dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
        auto table = std::make_unique<SndfileFunctions>();
        bool allFound = library != nullptr;
        BELVANE_SNDFILE_FUNCTIONS(BELVANE_SOUND_RESOLVE)
        return Complete(std::move(table), allFound);
    }();
    return loaded;
}
}
