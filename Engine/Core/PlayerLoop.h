#pragma once
// The frame. One Step runs, in order:
//  FrameStart hooks; Start for new behaviours; fixed steps while the
//  accumulated time allows (FixedUpdate, Physics hooks, AfterPhysics hooks,
//  routines waiting for the fixed step); Input hooks; Update; routines waiting
//  for a frame, a time or a condition; delayed invocations; AfterUpdate hooks
//  (tweens); LateUpdate; Render hooks; OnGUI (between BeforeGUI and AfterGUI
//  hooks); routines waiting for the end of the frame; EndOfFrame hooks;
//  deferred destruction.
// Exceptions thrown by callbacks are logged and the frame goes on.
#include <exception>
#include <functional>

namespace engine {

class Behaviour;
class Object;

enum class LoopStage {
    FrameStart,
    Physics,
    AfterPhysics,
    Input,
    AfterUpdate,
    Render,
    BeforeGUI,
    AfterGUI,
    EndOfFrame,
};

// The frame loop: runs the moments, the fixed steps and the stage hooks of each frame.
class PlayerLoop {
public:
    // Runs one frame whose real length is `frameSeconds`.
    static void Step(float frameSeconds);
    // Runs `frames` frames of `frameSeconds` each.
    static void Run(int frames, float frameSeconds);

    // Engine services hook into the frame here. Lower order runs first. Each
    // hook runs through CallOut ("PlayerLoop hook"); one added during its
    // stage runs from the next frame, one removed during it does not run in
    // it; hooks that run frames of their own stop past kMaxCallOutDepth nested
    // stages with one error line.
    static int AddHook(LoopStage stage, std::function<void()> fn, int order = 0);
    static void RemoveHook(int id);

    // Runs once, after the first scene has loaded (order: lower first).
    static void AddStartupHook(std::function<void()> fn, int order = 0);
    // Called by scene loading after a scene's objects woke.
    static void NotifySceneLoaded();

    // OnApplicationQuit on every behaviour, then every scene is destroyed.
    static void Shutdown();
    // Destroys everything and resets time (tests).
    static void Reset();

    // Runs `fn`, logging an exception it throws.
    static void Guard(const std::function<void()>& fn);
    static void ReportException(const std::exception& e);

    // Delayed work in game time (used by Invoke and delayed Destroy), after
    // Update of the frame it is due in, in the order it is due. An entry of a
    // destroyed owner does not run. Each runs through CallOut under `name` (a
    // literal naming it in the log); entries that run frames of their own stop
    // past kMaxCallOutDepth nested passes with one error line.
    static void Schedule(float delay, std::function<void()> fn, const Object* owner = nullptr,
                         const char* name = "PlayerLoop.Schedule");

    // True while Step runs.
    static bool InFrame();

    // Internal, called by the scene graph.
    static void BehaviourEnabled(Behaviour* b);
    static void BehaviourDisabled(Behaviour* b);
    static void QueueDestroy(Object* obj);
    static void FlushDestroyed();
    // Called by Behaviour's empty callbacks: the type does not override `list`.
    static void CallbackNotOverridden(Behaviour* b, int list);
    // Drops every list entry of a behaviour that is going away.
    static void Forget(Behaviour* b);

private:
    static void ListBehaviour(Behaviour* b);
    static void CompactList(int list);
    static void RunStarts();
    static void RunList(int list);
};

}  // namespace engine
