#pragma once
// The processor time the process has used, read at the moments of start-up, so
// that a program can tell where its start went: loading and linking the
// libraries (up to the core library's first static initialiser), the static
// initialisers of the libraries (reflection registrations above all), and
// whatever the program marks after that (loading a scene, the first frame).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class StartupClock {
public:
    // Processor seconds the process has used so far (all its threads).
    static double Now();
    // Processor seconds used when the core library's static initialisation began.
    static double AtCoreLoad();

    // Marks the end of a phase that began at the previous mark (the first
    // phase begins at AtCoreLoad).
    static void Mark(std::string_view phase);
    // "loading and linking 14.1 ms, static initialisation 20.3 ms, ...; 61.0 ms in all".
    static std::string Report();
    static void Clear();

private:
    struct Phase {
        std::string name;
        double endSeconds;
    };
    static std::vector<Phase>& Phases();
};

}  // namespace engine
