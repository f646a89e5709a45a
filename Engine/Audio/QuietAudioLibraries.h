#pragma once
// The sound libraries write their own diagnostics to stderr (OpenAL Soft's
// "AL lib: (EE) ...", ALSA's "ALSA lib ..." while probing for a card). The
// engine reports what matters itself: one line when no device opens.

namespace engine {

// Silences both before the first device is opened. An ALSOFT_LOGLEVEL the
// user set is kept. Safe to call more than once.
void QuietAudioLibraries();

}  // namespace engine
