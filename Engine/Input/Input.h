#pragma once
// The input state of the current frame. It is updated once per frame at the
// input stage of the frame loop from the events pushed since the last update:
// "down" and "up" answers hold for exactly that one frame.
//
// Touches and the mouse: with simulateMouseWithTouches (default on) the first
// finger also drives the mouse position and mouse button 0; a mouse that is
// not driven by a finger acts as one touch (fingerId 0) while button 0 is held,
// when mouseActsAsTouch is on (default).
//
// Axes: "Horizontal" (A/D, left/right arrows) and "Vertical" (S/W, down/up
// arrows) move towards the pressed direction at sensitivity 3 per second,
// back towards 0 at gravity 3 per second, and snap to 0 first when the
// direction reverses; GetAxisRaw gives -1, 0 or 1. "Mouse X"/"Mouse Y" are
// the mouse movement of the frame in pixels x 0.1, "Mouse ScrollWheel" the
// wheel movement x 0.1. Axes advance by Time::unscaledDeltaTime.
#include <memory>
#include <string>
#include <vector>

#include "Engine/Input/InputSource.h"
#include "Engine/Input/KeyCode.h"
#include "Engine/Input/Touch.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {

// The input state of the current frame.
class Input {
public:
    static int touchCount();
    // Out-of-range indices are refused (std::out_of_range "Index out of bounds.").
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool on);
    static bool simulateMouseWithTouches();
    static void set_simulateMouseWithTouches(bool on);
    static bool mouseActsAsTouch();
    static void set_mouseActsAsTouch(bool on);

    // Pixels from the lower-left corner (z = 0).
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent() { return true; }
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    // Key names as KeyCodeFromKeyName takes them; unknown names are refused
    // (std::invalid_argument "Input Key named: <name> is unknown").
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    // Any key or mouse button held / pressed this frame.
    static bool anyKey();
    static bool anyKeyDown();
    // Characters typed this frame (UTF-8).
    static const std::string& inputString();

    // Named axes; unknown names are refused (std::invalid_argument
    // "Input Axis <name> is not setup.").
    static float GetAxis(const std::string& axisName);
    static float GetAxisRaw(const std::string& axisName);
    // Virtual buttons: "Fire1" (left ctrl, mouse 0), "Fire2" (left alt, mouse 1),
    // "Fire3" (left shift, mouse 2), "Jump" (space), "Submit" (return, keypad enter),
    // "Cancel" (escape). Unknown names are refused like axes.
    static bool GetButton(const std::string& buttonName);
    static bool GetButtonDown(const std::string& buttonName);
    static bool GetButtonUp(const std::string& buttonName);
    // Axes back to 0 (until keys are pressed again).
    static void ResetInputAxes();

    // Backends.
    static void PushEvent(const InputEvent& e);
    static void AddSource(std::shared_ptr<InputSource> source);
    static void RemoveSource(const InputSource* source);
    static size_t sourceCount();
    // Runs the per-frame update (the frame loop's input stage calls it).
    static void Update();
    // Forgets all state, queued events and sources (tests).
    static void Reset();
    // Registers the frame-loop hook (done automatically on first use).
    static void EnsureHooked();
};

}  // namespace engine
