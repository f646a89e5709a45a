#pragma once
// Input events and the sources that produce them. A backend (SDL window,
// scripted input) either pushes events with Input::PushEvent whenever it has
// them, or is added with Input::AddSource and asked for them once per frame
// just before the input update.
#include "Engine/Input/KeyCode.h"
#include "Engine/Math/Vector2.h"

namespace engine {

enum class InputEventType {
    MouseMove,    // position
    MouseDown,    // button, position
    MouseUp,      // button, position
    MouseWheel,   // delta (lines: y up positive)
    KeyDown,      // key
    KeyUp,        // key
    TouchBegin,   // fingerId, position
    TouchMove,    // fingerId, position
    TouchEnd,     // fingerId, position
    TouchCancel,  // fingerId
    Text,         // character (UTF-32)
    FocusLost,    // releases every held key and button
    PointerLeft,  // the pointer left the window: its next position is no movement
};

// One input event: a key, a button, a pointer move or a touch.
struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    KeyCode key = KeyCode::None;
    int button = 0;
    int fingerId = 0;
    Vector2 position;  // pixels, lower-left origin
    Vector2 delta;
    char32_t character = 0;

    static InputEvent Key(InputEventType t, KeyCode k) {
        InputEvent e;
        e.type = t;
        e.key = k;
        return e;
    }
    static InputEvent Mouse(InputEventType t, int button, Vector2 pos) {
        InputEvent e;
        e.type = t;
        e.button = button;
        e.position = pos;
        return e;
    }
    static InputEvent Finger(InputEventType t, int id, Vector2 pos) {
        InputEvent e;
        e.type = t;
        e.fingerId = id;
        e.position = pos;
        return e;
    }
};

// A source asked for its input events once per frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Called once per frame before the input update; push events with Input::PushEvent.
    virtual void Poll() = 0;
};

}  // namespace engine
