#include "Engine/Audio/QuietAudioLibraries.h"

#ifdef __EMSCRIPTEN__

namespace engine {

// The browser's OpenAL is emscripten's own, over Web Audio: there is no ALSA
// to quiet, and no dynamic loader to reach one with.
void QuietAudioLibraries() {}

}  // namespace engine

#else

#include <dlfcn.h>

#include <cstdlib>

namespace engine {
namespace {

// ALSA's error handler type (alsa/error.h), declared here so the engine does
// not link ALSA: OpenAL Soft loads it at run time, and so does this file.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietAudioLibraries() {
    static const bool done = [] {
        // Read by OpenAL Soft when it first initialises (the first device opened).
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // The same library OpenAL Soft will load; it stays loaded for the run.
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL)) {
            if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
                set(&Silent);
        }
        return true;
    }();
    (void)done;
}

}  // namespace engine

#endif
