#pragma once
// The immediate-mode GUI drawn by Dear ImGui: while installed, GUI calls from
// OnGUI become ImGui widgets in one transparent full-screen window, placed at
// the rectangles given (pixels, y down), in the style's text colour and size.
#include <string>
#include <vector>

#include "Engine/Math/Vector2.h"

namespace engine::platform {

// Draws the immediate-mode GUI with Dear ImGui.
class ImGuiBackend {
public:
    ImGuiBackend();
    ~ImGuiBackend();
    // True when this build has the GUI area to draw.
    static bool available();
    // Makes this the GUI's backend (and Uninstall gives the recorder back).
    void Install();
    void Uninstall();
    // The window marks the span between ImGui's NewFrame and Render; GUI
    // passes outside it (the loop stepped without the window) draw nothing.
    static void SetFrameActive(bool active);
    static bool frameActive();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace engine::platform
