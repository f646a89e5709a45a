#pragma once
// Runs the game in an SDL2 window with an OpenGL 3.3 core context: SDL events
// feed engine::Input, the frame loop steps at the display's rate (the fixed
// physics step inside it), the GL backend draws the cameras, the UI canvases
// and the immediate-mode GUI (Dear ImGui) on top, then the frame is presented.
// Closing the window or pressing Escape asks the loop to quit. Without a
// display SDL's "offscreen" driver gives a real GL context with no window, so
// screenshots of headless machines show the real picture. In the browser build
// the window is the page's canvas with a WebGL2 (OpenGL ES 3.0) context; the
// page calls Frame() from its main loop, and Escape does not quit there.
#include <functional>
#include <memory>
#include <string>

namespace engine::gl {
class GLBackend;
}

namespace engine::platform {

enum class FramePacing {
    Display,  // one frame per display refresh (vsync where available, else the wall clock)
    Unpaced,  // frames as fast as they are drawn, each still 1 / refresh of game time
};

// How the window runs: size, title, frame length, length of the run.
struct WindowRunOptions {
    // Simulated seconds to run; zero or less runs until the window closes or Quit().
    float seconds = 0.0f;
    // Written (PNG) from the last frame drawn; empty for none.
    std::string screenshot;
    FramePacing pacing = FramePacing::Display;
    // Use SDL's offscreen driver (no window on screen).
    bool offscreen = false;
    // Game time per frame; zero or less: one refresh of the display (1/60 s when unknown).
    float frameSeconds = 0.0f;
    // The portrait size the window is made for; scaled down to fit the desktop.
    int width = 720;
    int height = 1280;
    bool resizable = true;
    std::string title = "tank-race";
    // Samples a pixel for anti-aliased edges (where the driver offers them);
    // -1: 4 on screen, none offscreen (the software renderer of the offscreen
    // driver pays for every sample; a screenshot asks for them).
    int antiAliasSamples = -1;
    // Called after every frame; returning false stops the run.
    std::function<bool()> afterFrame;
};

// Runs the game in an SDL2 window with OpenGL.
class WindowRunner {
public:
    explicit WindowRunner(WindowRunOptions options);
    ~WindowRunner();
    WindowRunner(const WindowRunner&) = delete;
    WindowRunner& operator=(const WindowRunner&) = delete;

    // Whether a window with a GL 3.3 context can be opened (offscreen: on SDL's
    // offscreen driver). When not, `why` gets one line saying what is missing.
    static bool Available(std::string* why, bool offscreen = false);
    // True when the environment names a display (X11 or Wayland).
    static bool HasDisplay();

    // Opens the window, the GL context and the backends; false with `why`.
    bool Open(std::string* why);
    // One frame: events, the frame loop, drawing, presenting. False once quitting.
    bool Frame();
    // Opens (unless open) and runs until the time is up (round(seconds / frame
    // step) frames), the window closes or Quit(); writes the screenshot. Returns
    // the frames run (-1 when it could not open). Offscreen runs wait for each
    // frame to be drawn, which keeps the software renderer's queue short.
    long Run(std::string* why = nullptr);
    void Close();

    bool isOpen() const;
    // Whether the last Run wrote the screenshot it was asked for.
    bool screenshotSaved() const;
    int drawableWidth() const;
    int drawableHeight() const;
    float frameSeconds() const;
    // "OpenAL: <device>" or "no audio device: sound off (null audio)".
    std::string audioStatus() const;
    // The video driver in use ("x11", "wayland", "offscreen").
    std::string videoDriver() const;
    gl::GLBackend* backend();
    // Saves the screen now; false and an error line when it cannot.
    bool SaveScreenshot(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::platform
