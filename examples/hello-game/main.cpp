// hello-game: a spinning cube, a screen that counts its turns, and a beep on
// each turn. In a window where there is a display, headless otherwise.
//
//   hello-game [--headless] [--seconds S]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/HeadlessRunner.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Platform/WindowRunner.h"
#include "Engine/Serialize/SceneManager.h"
#include "HelloScreen.h"
#include "ScoreMa.h"
#include "Spinner.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

// Exits with 2 for a bad command line, with 1 when the scene does not load or no turn was counted,
// and with 0 otherwise.
int main(int argc, char** argv) {
    bool headless = false;
    float seconds = 0.0f;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--headless") == 0) {
            headless = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtof(argv[++i], &end);
            // Trailing text such as "5x" leaves end on the 'x' and is refused. The negated
            // comparison refuses NaN as well as negative numbers, since NaN >= 0 is false.
            if (*end != '\0' || !(seconds >= 0.0f)) {
                std::fprintf(stderr, "hello-game: --seconds wants a number of seconds, not '%s'\n", argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: hello-game [--headless] [--seconds S]\n");
            return 2;
        }
    }
    // Zero stands for no time given. A headless run has no window to close, so it gets 5 seconds,
    // even after an explicit "--seconds 0".
    if (headless && seconds <= 0.0f) seconds = 5.0f;

    // The game's files were copied beside the executable.
    Application::SetDataPath(Application::executableDir() + "/Assets");
    // Chosen before the scene is loaded, because ScoreMa::Awake already sets up audio.
    if (headless || !platform::WindowRunner::HasDisplay()) AudioDevice::UseNull();
    if (!SceneManager::LoadScene("Hello")) {
        std::fprintf(stderr, "hello-game: cannot load the scene 'Hello' from %s\n",
                     Application::dataPath().c_str());
        return 1;
    }

    // Stays -1 until a window has run. Having no display and failing to open the window both leave
    // it negative, so the headless run below takes over; a window run that returns 0 frames is not
    // repeated.
    long frames = -1;
    if (!headless && platform::WindowRunner::HasDisplay()) {
        platform::WindowRunOptions o;
        o.seconds = seconds;
        o.title = "hello-game";
        platform::WindowRunner window(o);
        std::string why;
        if (window.Open(&why)) {
            frames = window.Run();
            window.Close();
        }
    }
    if (frames < 0) {
        HeadlessRunOptions run;
        run.seconds = seconds;
        frames = HeadlessRunner::Run(run);
    }

    // Score and screen are read before Shutdown. Either may be null, in which case the summary
    // shows zeros or an empty text.
    ScoreMa* score = ScoreMa::I();
    auto* screen = Tessor::UIBasicsMa::GetUI<HelloScreen>();
    int turns = score ? score->score() : 0;
    // The string returned by ScoreText lives until the end of this whole statement, so its c_str()
    // stays valid while printf runs.
    std::printf("hello-game: %ld frames, %d turns, %d beeps, screen says '%s'\n", frames, turns,
                score ? score->beeps() : 0, screen ? screen->ScoreText().c_str() : "");
    PlayerLoop::Shutdown();
    return turns > 0 ? 0 : 1;
}

#include "Engine/Platform/MesaLeakSuppressions.h"
