/*
 * Turns queued input events into the per-frame state that game code polls: keys, mouse, touches,
 * typed text and smoothed axes. Sources and PushEvent only fill a queue; Input::Update, hooked
 * into the loop's Input stage, clears last frame's one-frame data, polls the sources and feeds
 * each event to Apply. The getters then read the single State behind S(), so their answers stay
 * put between updates, settings and resets aside. Mouse buttons are stored as key codes, and mouse
 * and touch can each drive the other. A release that would hide its own press goes back to the
 * queue for the next frame.
 */
#include "Engine/Input/Input.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "Engine/Core/PlayerLoop.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"

namespace engine {
namespace {

// Both axis rates are in units per second: at 3, an axis goes from 0 to 1, or falls back to 0, in
// about a third of a second.
constexpr float kAxisGravity = 3.0f;
constexpr float kAxisSensitivity = 3.0f;
constexpr float kMouseAxisScale = 0.1f;
constexpr float kMultiTapSeconds = 0.5f;
constexpr float kMultiTapPixels = 40.0f;

// All the mutable input state, kept in one struct so that Reset can replace it with a fresh one.
struct State {
    // `held` lasts until a release; `down` and `up` list this frame's changes. A key pressed and
    // released within one frame is in both `down` and `up` but no longer in `held`.
    std::set<KeyCode> held, down, up;
    Vector2 mouse, mousePrev, mouseDelta, wheel;
    // A pointer position has been seen since the start (or since the pointer
    // left the window): the first one is where the pointer is, not a movement.
    bool mouseKnown = false;
    std::vector<Touch> touches;
    // Events waiting for the next Update, including the releases the previous one put back.
    std::vector<InputEvent> queue;
    std::vector<std::shared_ptr<InputSource>> sources;
    bool simulateMouse = true;
    bool mouseAsTouch = true;
    bool multiTouch = true;
    bool mouseTouch = false;  // the mouse is driving finger 0
    int primaryFinger = -1;   // the finger driving the mouse
    std::string text;
    float horizontal = 0.0f, vertical = 0.0f;
    Vector2 lastTapPos;
    // Far enough in the past that a first touch at time 0 is not counted as a repeat tap (0 - -100
    // is well over 0.5).
    float lastTapTime = -100.0f;
    int lastTapCount = 0;
};

// Built on first use, so a static initialiser elsewhere may push events or add sources before this
// file's own statics have run.
State& S() {
    static State s;
    return s;
}

// Constant-initialised, so it already reads false when a static initialiser calls EnsureHooked.
bool g_hooked = false;

// On the first known position the previous one is set to match, so the delta starts at zero: a
// pointer first seen at (300, 200) has not moved by (300, 200). If the pointer leaves and returns
// within a frame, the delta counts from the point of return.
void InputSetMousePosition(const Vector2& p) {
    auto& s = S();
    if (!s.mouseKnown) {
        s.mousePrev = p;
        s.mouseKnown = true;
    }
    s.mouse = p;
}

// Encodes one code point in one to four bytes; values from 0x110000 up add nothing. U+00E9 takes
// the second branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Only the change from released to held counts as a press, so repeated KeyDown events for a held
// key do not set `down` again.
void KeyDown(KeyCode k) {
    auto& s = S();
    if (s.held.insert(k).second) s.down.insert(k);
}

// A release without a known press is ignored, for instance one that arrives after FocusLost has
// already released the key.
void KeyUp(KeyCode k) {
    auto& s = S();
    if (s.held.erase(k)) s.up.insert(k);
}

// Skips finished touches, which stay listed until the next Update, so the same finger id can begin
// again in that frame. The pointer goes into the vector: do not keep it across BeginTouch, whose
// push_back may move the elements.
Touch* FindTouch(int id) {
    for (auto& t : S().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void BeginTouch(int id, const Vector2& pos) {
    auto& s = S();
    if (FindTouch(id)) return;  // already down
    // With multi-touch off, a new finger is dropped, not queued, while the list holds any touch.
    if (!s.multiTouch && !s.touches.empty()) return;
    Touch t;
    t.fingerId = id;
    t.position = t.rawPosition = pos;
    t.phase = TouchPhase::Began;
    float now = Time::unscaledTime();
    // The time runs from the end of the last touch to the start of this one. A touch ended at t =
    // 2.0 at (100, 100) and a new one at t = 2.3 at (120, 100) are 0.3 s and 20 pixels apart, so
    // the tap count goes up by one.
    bool again =
        now - s.lastTapTime <= kMultiTapSeconds && (pos - s.lastTapPos).magnitude() <= kMultiTapPixels;
    t.tapCount = again ? s.lastTapCount + 1 : 1;
    s.touches.push_back(t);
}

void MoveTouch(Touch& t, const Vector2& pos) {
    // Adds up, as several moves can arrive in one frame: x going 10, 13, 18 gives a delta of 8.
    t.deltaPosition += pos - t.position;
    t.position = pos;
    // A touch that moves in its first frame stays Began, so readers do not miss the start and
    // Apply can still tell that its release must wait.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
}

void EndTouch(Touch& t, const Vector2& pos, TouchPhase phase) {
    auto& s = S();
    // The move comes first because it may set the phase to Moved, which would overwrite the final
    // one.
    MoveTouch(t, pos);
    t.phase = phase;
    s.lastTapPos = pos;
    s.lastTapTime = Time::unscaledTime();
    s.lastTapCount = t.tapCount;
}

// Returns false when the event must wait for the next frame (a finger that
// went down this frame lifts in the next one, so both moments are seen).
bool Apply(const InputEvent& e) {
    auto& s = S();
    switch (e.type) {
        case InputEventType::KeyDown:
            KeyDown(e.key);
            break;
        case InputEventType::KeyUp:
            KeyUp(e.key);
            break;
        case InputEventType::MouseMove:
            InputSetMousePosition(e.position);
            // While the mouse drives finger 0, its moves go to that touch as well.
            if (s.mouseTouch)
                if (Touch* t = FindTouch(0)) MoveTouch(*t, e.position);
            break;
        case InputEventType::MouseDown:
            InputSetMousePosition(e.position);
            KeyDown(MouseButtonKey(e.button));
            // The mouse becomes finger 0 only when no touch is listed, so it cannot mix with real
            // fingers.
            if (e.button == 0 && s.mouseAsTouch && s.touches.empty()) {
                BeginTouch(0, e.position);
                s.mouseTouch = true;
            }
            break;
        case InputEventType::MouseUp:
            if (e.button == 0 && s.mouseTouch) {
                Touch* t = FindTouch(0);
                // Returns before anything has changed, because the same event is applied again
                // next frame; a side effect above this line would happen twice.
                if (t && t->phase == TouchPhase::Began) return false;
                if (t) EndTouch(*t, e.position, TouchPhase::Ended);
                s.mouseTouch = false;
            }
            InputSetMousePosition(e.position);
            KeyUp(MouseButtonKey(e.button));
            break;
        case InputEventType::MouseWheel:
            s.wheel += e.delta;
            break;
        case InputEventType::TouchBegin:
            BeginTouch(e.fingerId, e.position);
            // The first finger down becomes the mouse, and later ones leave it alone. The
            // FindTouch check is needed because BeginTouch may have refused the finger.
            if (s.simulateMouse && s.primaryFinger < 0 && FindTouch(e.fingerId)) {
                s.primaryFinger = e.fingerId;
                InputSetMousePosition(e.position);
                // Sets the key directly instead of going through a MouseDown event, which could
                // start a touch of its own.
                KeyDown(KeyCode::Mouse0);
            }
            break;
        case InputEventType::TouchMove:
            if (Touch* t = FindTouch(e.fingerId)) {
                MoveTouch(*t, e.position);
                if (s.primaryFinger == e.fingerId) InputSetMousePosition(e.position);
            }
            break;
        case InputEventType::TouchEnd:
        case InputEventType::TouchCancel:
            if (Touch* t = FindTouch(e.fingerId)) {
                if (t->phase == TouchPhase::Began) return false;
                // A cancelled touch ends where it was last seen; the event's own position is not
                // used.
                Vector2 pos = e.type == InputEventType::TouchEnd ? e.position : t->position;
                EndTouch(*t, pos,
                         e.type == InputEventType::TouchEnd ? TouchPhase::Ended : TouchPhase::Canceled);
                if (s.primaryFinger == e.fingerId) {
                    InputSetMousePosition(pos);
                    KeyUp(KeyCode::Mouse0);
                    s.primaryFinger = -1;
                    // The next finger is a fresh pointer, not a jump from here.
                    s.mouseKnown = false;
                }
            }
            break;
        case InputEventType::Text:
            AppendUtf8(s.text, e.character);
            break;
        case InputEventType::FocusLost: {
            // Iterates over a copy, since KeyUp erases from `held` and would invalidate the loop's
            // iterator. The keys still land in `up`, so readers see the releases.
            auto held = s.held;
            for (KeyCode k : held) KeyUp(k);
            // Cancels at once, even touches that began this frame, and leaves the tap memory as it
            // was because EndTouch is not called.
            for (auto& t : s.touches)
                if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                    t.phase = TouchPhase::Canceled;
            s.primaryFinger = -1;
            s.mouseTouch = false;
            s.mouseKnown = false;
            break;
        }
        // Held keys and touches survive; only the next position is treated as a first sighting.
        case InputEventType::PointerLeft: {
            s.mouseKnown = false;
            break;
        }
    }
    return true;
}

bool IsFinger(const InputEvent& e) {
    return e.type == InputEventType::TouchBegin || e.type == InputEventType::TouchMove ||
           e.type == InputEventType::TouchEnd || e.type == InputEventType::TouchCancel;
}

bool IsMouse(const InputEvent& e) {
    return e.type == InputEventType::MouseDown || e.type == InputEventType::MouseUp ||
           e.type == InputEventType::MouseMove;
}

// Moves the smoothed value towards `raw`, or back to 0 without input. With dt = 0.1 and raw = 1 it
// goes 0, 0.3, 0.6; if raw then turns to -1, the value snaps to 0 and steps to -0.3 in the same
// call.
float StepAxis(float value, float raw, float dt) {
    if (raw != 0.0f) {
        if (value * raw < 0.0f) value = 0.0f;  // snap on reversal
        return Mathf::MoveTowards(value, raw, kAxisSensitivity * dt);
    }
    return Mathf::MoveTowards(value, 0.0f, kAxisGravity * dt);
}

float RawHorizontal() {
    auto& h = S().held;
    // Each side is a bool, so the result is -1, 0 or 1; opposite keys cancel out, and holding both
    // D and the right arrow still gives 1.
    return static_cast<float>((h.count(KeyCode::D) || h.count(KeyCode::RightArrow)) -
                              (h.count(KeyCode::A) || h.count(KeyCode::LeftArrow)));
}

float RawVertical() {
    auto& h = S().held;
    return static_cast<float>((h.count(KeyCode::W) || h.count(KeyCode::UpArrow)) -
                              (h.count(KeyCode::S) || h.count(KeyCode::DownArrow)));
}

KeyCode NamedKey(const std::string& name) {
    KeyCode k = KeyCodeFromKeyName(name);
    if (k == KeyCode::None) throw std::invalid_argument("Input Key named: " + name + " is unknown");
    return k;
}

// The fixed button bindings; an unknown name throws instead of reading as not pressed.
std::vector<KeyCode> ButtonKeys(const std::string& name) {
    if (name == "Fire1") return {KeyCode::LeftControl, KeyCode::Mouse0};
    if (name == "Fire2") return {KeyCode::LeftAlt, KeyCode::Mouse1};
    if (name == "Fire3") return {KeyCode::LeftShift, KeyCode::Mouse2};
    if (name == "Jump") return {KeyCode::Space};
    if (name == "Submit") return {KeyCode::Return, KeyCode::KeypadEnter};
    if (name == "Cancel") return {KeyCode::Escape};
    throw std::invalid_argument("Input Button " + name + " is not setup.");
}

template <typename Set>
bool AnyOf(const Set& set, const std::vector<KeyCode>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](KeyCode k) { return set.count(k) != 0; });
}

// Hooks in as soon as the library is loaded, so input flows before anyone asks.
const bool kHookedAtLoad = (Input::EnsureHooked(), true);

}  // namespace

void Input::EnsureHooked() {
    if (g_hooked) return;
    // Never cleared, not even by Reset: a second hook would run Update twice in the stage, and the
    // second run would wipe `down` and `up` before game code reads them.
    g_hooked = true;
    PlayerLoop::AddHook(LoopStage::Input, [] { Input::Update(); });
}

// The order matters: clear the old frame, poll, apply events, then derive the mouse delta and the
// axes from the result.
void Input::Update() {
    auto& s = S();
    s.down.clear();
    s.up.clear();
    s.wheel = Vector2();
    s.text.clear();
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    // Surviving touches start as Stationary until an event says otherwise. This also ends the
    // Began phase, which lets a postponed release through this time.
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2();
        t.deltaTime = Time::unscaledDeltaTime();
    }

    // A copy, so a source may add or remove sources from within Poll without breaking the loop;
    // the shared pointers keep each one alive meanwhile.
    auto sources = s.sources;
    for (auto& src : sources) src->Poll();

    std::vector<InputEvent> events;
    // Takes the whole batch, including what the sources have just pushed, and leaves the queue
    // empty for the events that must wait.
    events.swap(s.queue);
    std::vector<InputEvent> later;
    for (auto& e : events) {
        // Once one event of a finger waits, the ones after it wait too (order kept).
        bool blocked = std::any_of(later.begin(), later.end(), [&](const InputEvent& l) {
            // A wait starts with a MouseUp, TouchEnd or TouchCancel. If finger 2 begins, ends and
            // begins again in one batch, the end and the second begin both wait; next frame the
            // list shows the ended touch and the new one.
            bool lMouse = l.type == InputEventType::MouseUp;
            return lMouse ? IsMouse(e) : (IsFinger(e) && l.fingerId == e.fingerId);
        });
        if (blocked || !Apply(e)) later.push_back(e);
    }
    // Put at the front so they run before anything pushed later.
    s.queue.insert(s.queue.begin(), later.begin(), later.end());

    // Taken once after all events, so it covers the whole frame: x going from 100 to 110 to 125
    // gives 25, which GetAxis("Mouse X") reports as 2.5.
    s.mouseDelta = s.mouse - s.mousePrev;
    s.mousePrev = s.mouse;

    float dt = Time::unscaledDeltaTime();
    s.horizontal = StepAxis(s.horizontal, RawHorizontal(), dt);
    s.vertical = StepAxis(s.vertical, RawVertical(), dt);
}

// Also drops the queue and the sources and restores the default settings, so sources must be added
// again afterwards.
void Input::Reset() {
    S() = State();
    EnsureHooked();
}

// Takes effect at the next Update, not at once.
void Input::PushEvent(const InputEvent& e) {
    EnsureHooked();
    S().queue.push_back(e);
}

// Null is ignored, but a source added twice is polled twice.
void Input::AddSource(std::shared_ptr<InputSource> source) {
    EnsureHooked();
    if (source) S().sources.push_back(std::move(source));
}

// Removes every entry for that pointer; an unknown one changes nothing.
void Input::RemoveSource(const InputSource* source) {
    auto& v = S().sources;
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == source; }), v.end());
}

size_t Input::sourceCount() { return S().sources.size(); }

// Includes touches that ended or were cancelled this frame; they leave the list at the next
// Update.
int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) throw std::out_of_range("Index out of bounds.");
    return t[static_cast<size_t>(index)];
}

// A reference to the live list, which the next Update changes; copy it to keep a frame's touches.
const std::vector<Touch>& Input::touches() { return S().touches; }
bool Input::multiTouchEnabled() { return S().multiTouch; }
void Input::set_multiTouchEnabled(bool on) { S().multiTouch = on; }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::set_simulateMouseWithTouches(bool on) { S().simulateMouse = on; }
bool Input::mouseActsAsTouch() { return S().mouseAsTouch; }
void Input::set_mouseActsAsTouch(bool on) { S().mouseAsTouch = on; }

Vector3 Input::mousePosition() { return Vector3(S().mouse.x, S().mouse.y, 0.0f); }
Vector2 Input::mouseScrollDelta() { return S().wheel; }

bool Input::GetMouseButton(int button) { return S().held.count(MouseButtonKey(button)) != 0; }
bool Input::GetMouseButtonDown(int button) { return S().down.count(MouseButtonKey(button)) != 0; }
bool Input::GetMouseButtonUp(int button) { return S().up.count(MouseButtonKey(button)) != 0; }

bool Input::GetKey(KeyCode key) { return S().held.count(key) != 0; }
bool Input::GetKeyDown(KeyCode key) { return S().down.count(key) != 0; }
bool Input::GetKeyUp(KeyCode key) { return S().up.count(key) != 0; }
bool Input::GetKey(const std::string& name) { return GetKey(NamedKey(name)); }
bool Input::GetKeyDown(const std::string& name) { return GetKeyDown(NamedKey(name)); }
bool Input::GetKeyUp(const std::string& name) { return GetKeyUp(NamedKey(name)); }

// Mouse buttons count too, as they share the key sets.
bool Input::anyKey() { return !S().held.empty(); }
bool Input::anyKeyDown() { return !S().down.empty(); }
const std::string& Input::inputString() { return S().text; }

float Input::GetAxis(const std::string& axisName) {
    auto& s = S();
    if (axisName == "Horizontal") return s.horizontal;
    if (axisName == "Vertical") return s.vertical;
    // Mouse and wheel axes are not smoothed, and unknown names throw from there.
    return GetAxisRaw(axisName);
}

float Input::GetAxisRaw(const std::string& axisName) {
    auto& s = S();
    if (axisName == "Horizontal") return RawHorizontal();
    if (axisName == "Vertical") return RawVertical();
    if (axisName == "Mouse X") return s.mouseDelta.x * kMouseAxisScale;
    if (axisName == "Mouse Y") return s.mouseDelta.y * kMouseAxisScale;
    if (axisName == "Mouse ScrollWheel") return s.wheel.y * kMouseAxisScale;
    throw std::invalid_argument("Input Axis " + axisName + " is not setup.");
}

bool Input::GetButton(const std::string& name) { return AnyOf(S().held, ButtonKeys(name)); }
// True if any bound key went down this frame, even while another is still held: clicking with left
// Ctrl held reports Fire1 again.
bool Input::GetButtonDown(const std::string& name) { return AnyOf(S().down, ButtonKeys(name)); }
bool Input::GetButtonUp(const std::string& name) { return AnyOf(S().up, ButtonKeys(name)); }

// Held keys are left alone, so an axis whose key is still down climbs again from 0 at the next
// Update, and GetAxisRaw still reports it meanwhile.
void Input::ResetInputAxes() {
    auto& s = S();
    s.horizontal = s.vertical = 0.0f;
    s.mouseDelta = Vector2();
    s.wheel = Vector2();
}

}  // namespace engine
