#pragma once
// SIGINT and SIGTERM end a run at the next frame instead of killing it, so the
// outcome line and the summary are still written.

// Installs the handlers (once).
void InstallStopSignals();
// The signal that asked the run to stop, 0 while none has.
int StopSignal();
