/*
 * Opens an SDL window with an OpenGL context, runs the game's frames in it and tears everything
 * down again. Open builds the pieces in dependency order (video, window, context, render backend,
 * Dear ImGui), and Close takes them apart so that whatever uses the context goes before it. Each
 * Frame pumps SDL events into ImGui and the engine input, steps the player loop, then draws the
 * cameras, the UI canvases and the GUI in that order. Run repeats Frame, swaps the buffers, paces
 * the loop and takes the closing screenshot. The state shared by these steps lives in Impl.
 */
#include "Engine/Platform/WindowRunner.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include "Engine/Render/GL/GLApi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Core/Application.h"
#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Platform/ImGuiBackend.h"
#include "Engine/Platform/SdlInput.h"
#include "Engine/Platform/UiCanvasDrawer.h"
#include "Engine/Render/GL/GLBackend.h"
#include "Engine/Render/Graphics.h"

namespace engine::platform {
namespace {

// Opens SDL's video with the driver asked for; false with the reason.
bool InitVideo(bool offscreen, std::string* why) {
    // SDL reads this hint while the video subsystem starts, so it has to be set before the call
    // below.
    if (offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (why) *why = std::string("no display: ") + SDL_GetError();
        return false;
    }
    return true;
}

// The browser's context is WebGL2 (OpenGL ES 3.0); the desktop's GL 3.3 core.
void SetGlAttributes() {
#ifdef __EMSCRIPTEN__
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL applies these attributes to windows and contexts created afterwards, so both callers set
    // them between InitVideo and SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

// The current context's GL version times ten (33 for 3.3). A WebGL2 context
// offers everything the backend asks of GL 3.3.
int ContextGlVersion() {
#ifdef __EMSCRIPTEN__
    return 33;
#else
    // Asks the driver through the current context, so call it only after SDL_GL_CreateContext has
    // made one current. A 4.6 context gives 46.
    return epoxy_gl_version();
#endif
}

// Escape closes a desktop window; a page stays open (the browser closes it).
#ifdef __EMSCRIPTEN__
constexpr bool kEscapeQuits = false;
#else
constexpr bool kEscapeQuits = true;
#endif

// The immediate-mode GUI's shaders: GLSL 3.30 core, or GLSL ES 3.00 for WebGL2.
const char* ImGuiGlslVersion() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es";
#else
    return "#version 330 core";
#endif
}

}  // namespace

// The window and context are raw SDL handles that Close releases by hand. The backend must be gone
// before the context is deleted, which is why Close resets it explicitly instead of leaving it to
// this struct's destructor.
struct WindowRunner::Impl {
    WindowRunOptions o;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Set once InitVideo succeeds, so that Close balances that call exactly once; SDL counts
    // subsystem starts and stops.
    bool videoUp = false;
    // True only when both the SDL and the OpenGL halves of ImGui started. It gates event
    // forwarding, the GUI part of a frame and the shutdown of both halves.
    bool imgui = false;
    std::unique_ptr<gl::GLBackend> backend;
    std::unique_ptr<ImGuiBackend> gui;
    UiCanvasDrawer ui;
    SdlInput input;
    float frameSeconds = 1.0f / 60.0f;
    int drawW = 0, drawH = 0;
    bool quit = false;
    bool screenshotSaved = false;
    // Performance counter at the end of the last paced frame; Run measures the time spent on a
    // frame from here.
    Uint64 lastCounter = 0;
    // The pointer as the events last placed it (window points); ImGui's SDL
    // backend only asks SDL for it while the window has keyboard focus, which
    // an offscreen window never has.
    bool mouseKnown = false;
    float mouseX = 0, mouseY = 0;

    // Passes the current sizes to input, Screen and the backend, so the backend must exist first.
    // On a high-dpi screen a window of 720 by 1280 points may have 1440 by 2560 drawable pixels;
    // input gets both pairs, the others only the pixels.
    void UpdateSizes() {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &drawW, &drawH);
        // Without a usable drawable size, treats one point as one pixel.
        if (drawW <= 0 || drawH <= 0) drawW = ww, drawH = wh;
        input.SetSizes(ww, wh, drawW, drawH);
        Screen::SetSize(drawW, drawH);
        backend->SetScreenSize(drawW, drawH);
    }

    // Empties the SDL queue. ImGui sees each event first and the engine input last, including
    // those that ask to quit or resize.
    void Pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (imgui) ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_MOUSEMOTION) {
                mouseKnown = true, mouseX = static_cast<float>(e.motion.x),
                mouseY = static_cast<float>(e.motion.y);
            } else if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
                mouseKnown = true, mouseX = static_cast<float>(e.button.x),
                mouseY = static_cast<float>(e.button.y);
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_LEAVE) {
                // With the pointer gone, Frame stops overriding ImGui's own idea of the mouse
                // position.
                mouseKnown = false;
            }
            if (e.type == SDL_QUIT) {
                Application::Quit();
            } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                // One resize can raise both events. Running this twice is harmless because it
                // rereads the sizes from SDL rather than using the event's data.
                UpdateSizes();
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
                Application::Quit();
            } else if (e.type == SDL_KEYDOWN && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE &&
                       !e.key.repeat && kEscapeQuits) {
                Application::Quit();
            }
            input.Feed(e);
        }
    }
};

WindowRunner::WindowRunner(WindowRunOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->o = std::move(options);
}

WindowRunner::~WindowRunner() { Close(); }

// A variable that is set but empty counts as no display.
bool WindowRunner::HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

// Tries the real thing: a hidden 16 by 16 window with a context, whose version is checked before
// all of it is taken down again. The reason is written only when `why` is not null.
bool WindowRunner::Available(std::string* why, bool offscreen) {
    if (!offscreen && !HasDisplay()) {
        if (why) *why = "no display (DISPLAY and WAYLAND_DISPLAY are unset)";
        return false;
    }
    if (!InitVideo(offscreen, why)) return false;
    SetGlAttributes();
    bool ok = false;
    SDL_Window* w = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w) {
        if (why) *why = std::string("no window: ") + SDL_GetError();
    } else if (SDL_GLContext c = SDL_GL_CreateContext(w); !c) {
        if (why) *why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    } else {
        ok = ContextGlVersion() >= 33;
        if (!ok && why) *why = "no OpenGL 3.3: the driver offers " + std::to_string(ContextGlVersion());
        SDL_GL_DeleteContext(c);
    }
    if (w) SDL_DestroyWindow(w);
    // Balances InitVideo above. As SDL counts the starts, a runner that is already open keeps its
    // video.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

// Does nothing when already open. Every failure after video is up goes through Close, which undoes
// the steps taken so far and leaves the runner ready for another try.
bool WindowRunner::Open(std::string* why) {
    Impl& m = *impl_;
    if (m.window) return true;
    if (!InitVideo(m.o.offscreen, why)) return false;
    m.videoUp = true;
    SetGlAttributes();

    // Portrait size scaled down to fit the usable desktop.
    int w = m.o.width, h = m.o.height;
    SDL_Rect usable;
    if (!m.o.offscreen && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        // Takes the tighter of the two fits, leaves a 5% margin and never enlarges. For 720 by
        // 1280 on a usable 1920 by 1080, the height gives 0.95 * 1080 / 1280, about 0.80, so the
        // window becomes about 577 by 1026.
        float s = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(w),
                            0.95f * static_cast<float>(usable.h) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(static_cast<float>(w) * s));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * s));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (m.o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    // Anti-aliased edges: the samples asked for where the driver offers them, else none.
    const int wanted = m.o.antiAliasSamples >= 0 ? m.o.antiAliasSamples : (m.o.offscreen ? 0 : 4);
    // Sample counts are fixed when the window is made, so a failed context means destroying the
    // window and starting over with 0 samples. If `wanted` is already 0, the first pass is the
    // last. A window left without a context after the final pass is reported by the context check
    // below.
    for (int samples : {wanted, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        m.window =
            SDL_CreateWindow(m.o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (m.window) m.context = SDL_GL_CreateContext(m.window);
        if (m.context || samples == 0) break;
        if (m.window) SDL_DestroyWindow(m.window);
        m.window = nullptr;
    }
    if (!m.window) {
        if (why) *why = std::string("no window: ") + SDL_GetError();
        Close();
        return false;
    }
    if (!m.context || ContextGlVersion() < 33) {
        if (why)
            *why = std::string("no OpenGL 3.3 core context: ") +
                   (m.context ? "version too old" : SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(m.window, m.context);
#ifndef __EMSCRIPTEN__
    // (In the browser the page's main loop sets the pace: one frame per display refresh.)
    SDL_GL_SetSwapInterval(m.o.pacing == FramePacing::Display && !m.o.offscreen ? 1 : 0);
#endif

    // Created only now because it needs the current GL context.
    m.backend = std::make_unique<gl::GLBackend>();
    if (!m.backend->ok()) {
        if (why) *why = m.backend->error();
        Close();
        return false;
    }
    Graphics::SetBackend(m.backend.get());
    m.UpdateSizes();

    SDL_DisplayMode mode;
    int hz = 60;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
    // A positive option wins; otherwise one refresh of display 0, so 144 Hz gives about 0.0069 s
    // and an unknown rate 1/60 s.
    m.frameSeconds = m.o.frameSeconds > 0 ? m.o.frameSeconds : 1.0f / static_cast<float>(hz);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps ImGui from loading or writing its settings file.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The OpenGL half starts only if the SDL half did. A failure here does not fail Open: frames
    // are then drawn without the GUI.
    m.imgui = ImGui_ImplSDL2_InitForOpenGL(m.window, m.context) && ImGui_ImplOpenGL3_Init(ImGuiGlslVersion());
    m.gui = std::make_unique<ImGuiBackend>();
    m.gui->Install();
    // Starts the pacing clock after the setup, so its cost is not charged to the first frame.
    m.lastCounter = SDL_GetPerformanceCounter();
    return true;
}

// Draws one frame but leaves the buffer swap to Run. A quit request is reported only after the
// frame has been stepped and drawn.
bool WindowRunner::Frame() {
    Impl& m = *impl_;
    if (!m.window) return false;
    m.Pump();
    if (m.imgui) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        // Has to sit between the SDL backend's new frame, which may set the position itself, and
        // ImGui::NewFrame, which reads it.
        if (m.mouseKnown) ImGui::GetIO().MousePos = ImVec2(m.mouseX, m.mouseY);
        ImGui::NewFrame();
        ImGuiBackend::SetFrameActive(true);
    }
    // Runs between ImGui::NewFrame and ImGui::Render, the only span in which game code may submit
    // GUI widgets.
    PlayerLoop::Step(m.frameSeconds);
    m.backend->RenderFrame();
    m.ui.Draw(*m.backend);
    if (m.imgui) {
        ImGuiBackend::SetFrameActive(false);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        glUseProgram(0);
        glBindVertexArray(0);
    }
    // Served once scene, canvases and GUI are all drawn, and before Run swaps the buffers.
    m.backend->ServeScreenshotRequest();
    return !Application::quitRequested();
}

// Leaves the window open at the end, so it can be called again; Close or the destructor shuts it.
long WindowRunner::Run(std::string* why) {
    Impl& m = *impl_;
    if (!m.window && !Open(why)) return -1;
    long frames = 0;
    // The run's length in whole frames: summing frame steps on the clock drifts
    // and would end a frame early or late.
    const long total =
        m.o.seconds > 0 ? std::max(1L, std::lround(static_cast<double>(m.o.seconds) / m.frameSeconds)) : 0;
    // Cleared so that the flag speaks for this run only.
    m.screenshotSaved = false;
    while (true) {
        bool go = Frame();
        ++frames;
        // A total of 0 means no limit. Two seconds at 1/60 s make 120 frames, so the 120th ends
        // the run; a very short time still gets one frame.
        bool timeUp = total > 0 && frames >= total;
        // The callback is not asked once a quit is already under way, but it is still asked on the
        // frame that uses up the time.
        if (go && m.o.afterFrame && !AskAfterFrame("WindowRunner.afterFrame", m.o.afterFrame)) go = false;
        // The software renderer of the offscreen driver queues work without
        // bound unless the loop waits for it: finish each frame before the next.
        if (m.o.offscreen) glFinish();
        if (!go || timeUp) {
            // Taken before the swap, since the back buffer's contents are undefined after it.
            if (!m.o.screenshot.empty()) m.screenshotSaved = SaveScreenshot(m.o.screenshot);
            SDL_GL_SwapWindow(m.window);
            break;
        }
        SDL_GL_SwapWindow(m.window);
        if (m.o.pacing == FramePacing::Display) {
            // Keep to the display rate where the swap does not wait for it.
            const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - m.lastCounter) / freq;
            double left = m.frameSeconds - spent;
            // SDL_Delay takes whole milliseconds, so the fraction is dropped: at 60 Hz with 10 ms
            // spent, 6.67 ms are left and it sleeps 6. If the swap already waited for the display,
            // little or nothing is left and the sleep is skipped.
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
            m.lastCounter = SDL_GetPerformanceCounter();
        }
    }
    return frames;
}

// Can be called at any stage, even twice or after a half-finished Open, because each step checks
// or clears its own state. The order matters: the UI atlas needs the GL context to be freed, so
// the context goes after it, and the window after the context.
void WindowRunner::Close() {
    Impl& m = *impl_;
    if (m.gui) {
        m.gui->Uninstall();
        m.gui.reset();
    }
    if (m.imgui) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        m.imgui = false;
    }
    // Separate from the flag above because the ImGui context exists even when starting its
    // backends failed.
    if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
    m.ui.Release();
    // Detaches the backend before it is destroyed, but leaves one that somebody else has
    // installed.
    if (Graphics::backend() == m.backend.get()) Graphics::SetBackend(nullptr);
    m.backend.reset();
    if (m.context) SDL_GL_DeleteContext(m.context);
    m.context = nullptr;
    if (m.window) SDL_DestroyWindow(m.window);
    m.window = nullptr;
    if (m.videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m.videoUp = false;
}

bool WindowRunner::isOpen() const { return impl_->window != nullptr; }
bool WindowRunner::screenshotSaved() const { return impl_->screenshotSaved; }
int WindowRunner::drawableWidth() const { return impl_->drawW; }
int WindowRunner::drawableHeight() const { return impl_->drawH; }
float WindowRunner::frameSeconds() const { return impl_->frameSeconds; }
// The runner keeps ownership; the pointer is null before Open and dangles after Close.
gl::GLBackend* WindowRunner::backend() { return impl_->backend.get(); }

std::string WindowRunner::videoDriver() const {
    // SDL returns null while video is not running, which becomes an empty string.
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

std::string WindowRunner::audioStatus() const {
    if (AudioDevice::isNull()) return "no audio device: sound off (null audio)";
    return "OpenAL: " + AudioDevice::deviceName();
}

bool WindowRunner::SaveScreenshot(const std::string& path) {
    if (!impl_->backend) {
        Log::Error("screenshot: no window is open; not written: " + path);
        return false;
    }
    return impl_->backend->SaveScreenshot(path);
}

}  // namespace engine::platform
