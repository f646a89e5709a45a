#pragma once
// Turns SDL events into engine input events. SDL's window coordinates run
// top-down; the engine's screen runs bottom-up, so y is flipped against the
// drawable height (window points are scaled to drawable pixels first).
#include <SDL.h>

#include <optional>
#include <vector>

#include "Engine/Input/InputSource.h"
#include "Engine/Input/KeyCode.h"

namespace engine::platform {

// The engine key of an SDL scancode (KeyCode::None when it has none).
KeyCode KeyFromScancode(SDL_Scancode sc);

// Turns SDL events into engine input events.
class SdlInput {
public:
    // Window size in points and drawable size in pixels (they differ on high-dpi screens).
    void SetSizes(int windowW, int windowH, int drawableW, int drawableH);
    // The engine events of one SDL event (none for events input ignores).
    std::vector<InputEvent> Translate(const SDL_Event& e) const;
    // Pushes the translated events into engine::Input.
    void Feed(const SDL_Event& e) const;

private:
    Vector2 ToScreen(float x, float y) const;
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
};

}  // namespace engine::platform
