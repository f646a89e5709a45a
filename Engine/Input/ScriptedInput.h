#pragma once
// Input from a script, for tests and the autopilot. Calls queue events at the
// current cursor: the next input update (default), a frame number
// (Time::frameCount() at the input update) or a game time (Time::unscaledTime()).
//
//   auto script = ScriptedInput::Install();
//   script->Tap({100, 200});                 // next frame: finger down; the frame after: up
//   script->AtFrame(30).Press(KeyCode::D);   // held from frame 30
//   script->AtTime(2.0f).Release(KeyCode::D);
#include <deque>
#include <memory>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputSource.h"

namespace engine {

// Input from a script, for tests and the autopilot.
class ScriptedInput : public InputSource {
public:
    // Makes one and adds it to Input's sources.
    static std::shared_ptr<ScriptedInput> Install();

    ScriptedInput& Asap();
    ScriptedInput& AtFrame(int frame);
    ScriptedInput& AtTime(float seconds);

    // Finger down at the cursor, up one frame later (same position).
    ScriptedInput& Tap(const Vector2& position, int fingerId = 0);
    ScriptedInput& TouchBegin(int fingerId, const Vector2& position);
    ScriptedInput& TouchMove(int fingerId, const Vector2& position);
    ScriptedInput& TouchEnd(int fingerId, const Vector2& position);
    ScriptedInput& Press(KeyCode key);
    ScriptedInput& Release(KeyCode key);
    // Press now, release one frame later.
    ScriptedInput& PressAndRelease(KeyCode key);
    ScriptedInput& MoveMouse(const Vector2& position);
    ScriptedInput& MouseDown(int button = 0);
    ScriptedInput& MouseUp(int button = 0);
    // Press and release one frame later at `position`.
    ScriptedInput& Click(const Vector2& position, int button = 0);
    ScriptedInput& Scroll(const Vector2& delta);
    ScriptedInput& Event(const InputEvent& e);

    // Nothing left to send.
    bool idle() const { return queue_.empty(); }
    size_t pending() const { return queue_.size(); }

    void Poll() override;

private:
    enum class When { Asap, Frame, Time };
    struct Entry {
        When when;
        int frame;
        float time;
        InputEvent event;
        int followUpDelayFrames;  // > 0: queue `followUp` this many frames after sending
        InputEvent followUp;
    };
    void Queue(const InputEvent& e, int followDelay = 0, const InputEvent& follow = {});
    When when_ = When::Asap;
    int frame_ = 0;
    float time_ = 0.0f;
    Vector2 mouse_;
    std::deque<Entry> queue_;
};

}  // namespace engine
