#pragma once
// One finger on the screen (or the mouse acting as one).
#include "Engine/Math/Vector2.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };
enum class TouchType { Direct = 0, Indirect = 1, Stylus = 2 };

// One finger on the screen (or the mouse acting as one).
struct Touch {
    int fingerId = 0;
    Vector2 position;  // pixels from the lower-left corner
    Vector2 rawPosition;
    Vector2 deltaPosition;  // since the last frame
    float deltaTime = 0.0f;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
    TouchType type = TouchType::Direct;
    float pressure = 1.0f;
};

}  // namespace engine
