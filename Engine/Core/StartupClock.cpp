/*
 * Measures start-up in processor seconds taken from the process CPU clock. A constructor-priority
 * function stores the first reading, Mark appends a named end time to one shared list, and Report
 * turns neighbouring readings into durations, so marks have to be made in the order the phases
 * end.
 */
#include "Engine/Core/StartupClock.h"

#include <time.h>

#include <cstdio>

namespace engine {
namespace {

// Constant-initialised, so no dynamic initialiser runs later to overwrite the reading stored by
// the priority-101 constructor.
double g_startupAtCoreLoad = 0.0;

// A failed clock read yields 0.0 rather than an error.
double StartupCpuSeconds() {
    timespec ts{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts) != 0) return 0.0;
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs before the core library's other static initialisers.
[[gnu::constructor(101)]] void StartupClockAtCoreLoad() { g_startupAtCoreLoad = StartupCpuSeconds(); }

std::string StartupMilliseconds(double seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f ms", seconds * 1000.0);
    return buf;
}

}  // namespace

double StartupClock::Now() { return StartupCpuSeconds(); }

double StartupClock::AtCoreLoad() { return g_startupAtCoreLoad; }

// The function-local static is built on first use, so Mark also works from static initialisers of
// other files.
std::vector<StartupClock::Phase>& StartupClock::Phases() {
    static std::vector<Phase> phases;
    return phases;
}

void StartupClock::Mark(std::string_view phase) { Phases().push_back({std::string(phase), Now()}); }

void StartupClock::Clear() { Phases().clear(); }

// With a core load at 0.014 s and a mark "a" at 0.034 s the text is "loading and linking 14.0 ms,
// a 20.0 ms; 34.0 ms in all (processor time)".
std::string StartupClock::Report() {
    std::string out = "loading and linking " + StartupMilliseconds(AtCoreLoad());
    double last = AtCoreLoad();
    for (const Phase& p : Phases()) {
        out += ", " + p.name + " " + StartupMilliseconds(p.endSeconds - last);
        last = p.endSeconds;
    }
    return out + "; " + StartupMilliseconds(last) + " in all (processor time)";
}

}  // namespace engine
