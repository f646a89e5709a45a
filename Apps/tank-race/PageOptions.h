#pragma once
// What the browser page asks of a run, read from its address's query string
// ("?scene=Race&seed=7&autoplay"): the page's counterpart of the command line.
#include <cstdint>
#include <string>
#include <vector>

struct PageOptions {
    // The level list, as a player starts; any scene of the packed Assets by name.
    std::string scene = "Levels";
    bool sceneGiven = false;
    uint32_t seed = 1;
    bool seedGiven = false;
    // A pilot taps for the player (its races leave the player's progress alone).
    bool autoplay = false;
    // Measures the frame time: the race with the pilot, frames as fast as they
    // are drawn, the mean reported after `benchFrames` frames (a warm-up first).
    bool bench = false;
    int benchFrames = 600;
    // Seconds of game time to run, then the picture holds (0: no end).
    double seconds = 0.0;
    bool verbose = false;
    bool debugDraw = false;
    // One line per parameter that was refused (its default is kept).
    std::vector<std::string> problems;
};

// Reads a query string, with or without its leading '?'. Values are
// percent-decoded ('+' is a space). A parameter given without a value
// ("?bench") switches its flag on. Unknown parameters and bad values are
// refused with a line in `problems`; a scene name is letters, digits, '_' and
// '-' only, so it names a packed scene and nothing else.
PageOptions ParsePageQuery(const std::string& query);
