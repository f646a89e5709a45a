/*
 * Records scripted events in a queue and replays them through Input::PushEvent when they fall due.
 * Each chained call stamps its event with the current cursor (as soon as possible, a frame or a
 * time), and Poll later sends what is due and keeps the rest. The cursor and the remembered mouse
 * position persist between calls, so call order matters: AtFrame(30).Press(k).Release(k) puts both
 * events on frame 30.
 */
#include "Engine/Input/ScriptedInput.h"

#include "Engine/Core/Time.h"

namespace engine {

std::shared_ptr<ScriptedInput> ScriptedInput::Install() {
    auto s = std::make_shared<ScriptedInput>();
    Input::AddSource(s);
    return s;
}

ScriptedInput& ScriptedInput::Asap() {
    when_ = When::Asap;
    return *this;
}

// Affects only events queued afterwards. A frame that has already passed is not lost, since Poll
// tests with >= and sends the event the next time it runs.
ScriptedInput& ScriptedInput::AtFrame(int frame) {
    when_ = When::Frame;
    frame_ = frame;
    return *this;
}

ScriptedInput& ScriptedInput::AtTime(float seconds) {
    when_ = When::Time;
    time_ = seconds;
    return *this;
}

// All three cursor values are copied into the entry, but Poll reads only the one that when_
// selects.
void ScriptedInput::Queue(const InputEvent& e, int followDelay, const InputEvent& follow) {
    queue_.push_back({when_, frame_, time_, e, followDelay, follow});
}

// The finger-up travels inside the finger-down's entry and is scheduled only once the down has
// been sent, so the two never land in the same poll.
ScriptedInput& ScriptedInput::Tap(const Vector2& position, int fingerId) {
    Queue(InputEvent::Finger(InputEventType::TouchBegin, fingerId, position), 1,
          InputEvent::Finger(InputEventType::TouchEnd, fingerId, position));
    return *this;
}

ScriptedInput& ScriptedInput::TouchBegin(int fingerId, const Vector2& position) {
    Queue(InputEvent::Finger(InputEventType::TouchBegin, fingerId, position));
    return *this;
}

ScriptedInput& ScriptedInput::TouchMove(int fingerId, const Vector2& position) {
    Queue(InputEvent::Finger(InputEventType::TouchMove, fingerId, position));
    return *this;
}

ScriptedInput& ScriptedInput::TouchEnd(int fingerId, const Vector2& position) {
    Queue(InputEvent::Finger(InputEventType::TouchEnd, fingerId, position));
    return *this;
}

ScriptedInput& ScriptedInput::Press(KeyCode key) {
    Queue(InputEvent::Key(InputEventType::KeyDown, key));
    return *this;
}

ScriptedInput& ScriptedInput::Release(KeyCode key) {
    Queue(InputEvent::Key(InputEventType::KeyUp, key));
    return *this;
}

ScriptedInput& ScriptedInput::PressAndRelease(KeyCode key) {
    Queue(InputEvent::Key(InputEventType::KeyDown, key), 1, InputEvent::Key(InputEventType::KeyUp, key));
    return *this;
}

// mouse_ changes now, when the call is queued, not when the event is sent. Later MouseDown and
// MouseUp calls take their position from it.
ScriptedInput& ScriptedInput::MoveMouse(const Vector2& position) {
    mouse_ = position;
    Queue(InputEvent::Mouse(InputEventType::MouseMove, 0, position));
    return *this;
}

ScriptedInput& ScriptedInput::MouseDown(int button) {
    Queue(InputEvent::Mouse(InputEventType::MouseDown, button, mouse_));
    return *this;
}

ScriptedInput& ScriptedInput::MouseUp(int button) {
    Queue(InputEvent::Mouse(InputEventType::MouseUp, button, mouse_));
    return *this;
}

// No MouseMove is queued; the position goes with the button events and is remembered for later
// MouseDown and MouseUp calls.
ScriptedInput& ScriptedInput::Click(const Vector2& position, int button) {
    mouse_ = position;
    Queue(InputEvent::Mouse(InputEventType::MouseDown, button, position), 1,
          InputEvent::Mouse(InputEventType::MouseUp, button, position));
    return *this;
}

ScriptedInput& ScriptedInput::Scroll(const Vector2& delta) {
    InputEvent e;
    e.type = InputEventType::MouseWheel;
    e.delta = delta;
    Queue(e);
    return *this;
}

ScriptedInput& ScriptedInput::Event(const InputEvent& e) {
    Queue(e);
    return *this;
}

void ScriptedInput::Poll() {
    const int frame = Time::frameCount();
    const float now = Time::unscaledTime();
    std::deque<Entry> keep;
    // Follow-ups are collected apart because adding to queue_ inside the loop would invalidate its
    // iterators.
    std::deque<Entry> followUps;
    // Entries go out in the order they were queued; one that is not due yet
    // holds back none of the others (each has its own moment).
    for (auto& e : queue_) {
        bool due = e.when == When::Asap || (e.when == When::Frame && frame >= e.frame) ||
                   (e.when == When::Time && now >= e.time);
        if (!due) {
            keep.push_back(e);
            continue;
        }
        Input::PushEvent(e.event);
        // The delay counts from the frame of actual sending: an entry meant for frame 30 but first
        // polled at 32 releases at 33. The follow-up has delay 0 itself, so the chain ends there.
        if (e.followUpDelayFrames > 0)
            followUps.push_back({When::Frame, frame + e.followUpDelayFrames, 0.0f, e.followUp, 0, {}});
    }
    queue_ = std::move(keep);
    for (auto& f : followUps) queue_.push_back(f);
}

}  // namespace engine
