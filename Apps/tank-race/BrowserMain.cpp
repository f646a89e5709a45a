// tank-race in a browser page: main reads the page's query string (its one
// argument), starts the game and hands the frames to the browser's main loop;
// the game object stays after main has returned.
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "Apps/tank-race/BrowserGame.h"
#include "Engine/Core/StartupClock.h"

extern "C" void tank_web_show_message(const char* text);

namespace {
std::unique_ptr<BrowserGame> gBrowserGame;
std::string gBrowserState;
}  // namespace

// The game's state for the page and its tests (JSON; valid until the next call).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tank_web_state() {
    gBrowserState = gBrowserGame ? gBrowserGame->StateJson() : std::string("{}");
    return gBrowserState.c_str();
}

int main(int argc, char** argv) {
    engine::StartupClock::Mark("static initialisation");
    gBrowserGame = std::make_unique<BrowserGame>(ParsePageQuery(argc > 1 ? argv[1] : ""));
    std::string why;
    if (!gBrowserGame->Start(&why)) {
        std::fprintf(stderr, "tank-race: %s\n", why.c_str());
        tank_web_show_message(why.c_str());
        gBrowserGame.reset();
        return 1;
    }
    gBrowserGame->RunInBrowser();
    return 0;
}
