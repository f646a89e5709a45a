#pragma once
// Behaviours whose type overrides a pointer moment (OnMouseEnter ... OnMouseUpAsButton),
// counted from their first enable until they are destroyed. The pointer ray of the
// physics area is cast only while there is one: without one a pass could tell nobody.
namespace engine {

class Behaviour;

// Counts the behaviours that hear pointer moments.
class PointerListeners {
public:
    static int count();
    // Whether the behaviour's type overrides any pointer moment (read from its vtable).
    static bool Hears(const Behaviour& b);
    // Called when the count goes from none to one (the physics area catches up there).
    static void SetFirstHook(void (*hook)());

private:
    friend class PlayerLoop;
    friend class Behaviour;
    static void Note(Behaviour* b);    // its first enable
    static void Forget(Behaviour* b);  // its destruction
};

}  // namespace engine
