#pragma once
// The command line of tank-race: what a run is asked to do.
#include <cstdint>
#include <optional>
#include <string>

#include "Apps/tank-race/RaceTools.h"

struct Options {
    bool headless = false;
    bool autoplay = false;
    float seconds = 120.0f;
    // --seconds was given (a headless run then lasts exactly that long).
    bool secondsGiven = false;
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string data;
    std::string scene = "Race";
    // --scene was given (a windowed run without it opens the level list).
    bool sceneGiven = false;
    int gmPort = 0;
    bool gmReaccept = false;
    std::string gmListen;  // the GM console's address beyond loopback (token: TANK_GM_TOKEN)
    std::string reportUrl;
    std::string summary;
    std::string screenshot;
    // The window's size in pixels (--size WxH; a desktop window is scaled down to fit).
    int width = 720, height = 1280;
    bool realtime = false;
    bool verbose = false;
    bool debugDraw = false;
};

// Exit status of a run whose command line was wrong (usage printed).
constexpr int kExitUsage = 2;
// Exit status of a run that could not do its job (one error line said why).
constexpr int kExitFailure = 1;

// Reads the command line into `o`. Returns an exit status when the program
// should end now (--help: 0; a bad command line: the message and the usage on
// stderr, kExitUsage), nothing when the run goes ahead.
std::optional<int> ParseOptions(int argc, char** argv, Options& o, RaceToolOptions& tools);
