#pragma once
// A small finite state machine that its owner ticks: the current and previous
// state, one change scheduled for the next tick, and an optional any state
// executed on every tick before the current one.
#include <memory>
#include <string>
#include <typeinfo>

#include "TessorCode/Core/TypeName.h"
#include "TessorCodeTool/FSM/IFSMState.h"

namespace Tessor {

// A finite state machine its owner ticks, with one pending change and an optional any state.
template <typename T>
class FSM {
public:
    using State = std::shared_ptr<IFSMState<T>>;

    T stateEntity;
    State currentState;
    State previousState;
    State autoChangeState;
    State anyState;

    explicit FSM(T owner) : stateEntity(owner) {}

    void ChangeState(const State& state) {
        if (!state) return;
        State next = state;  // `state` may be one of our own fields
        autoChangeState.reset();
        if (currentState && next.get() == currentState.get()) {
            currentState->Exit(stateEntity);
        } else {
            previousState = currentState;
            if (currentState) currentState->Exit(stateEntity);
        }
        currentState = next;
        currentState->Enter(stateEntity);
    }
    // Entered at the next Update(); a later call replaces an earlier one.
    void AutoChangeState(State state) { autoChangeState = std::move(state); }
    // Executed on every tick before the current state; never entered or exited.
    void AnyState(State state) { anyState = std::move(state); }

    void Update() {
        if (autoChangeState) {
            State next = autoChangeState;
            ChangeState(next);
            autoChangeState.reset();
            return;
        }
        if (anyState) anyState->Execute(stateEntity);
        if (currentState) currentState->Execute(stateEntity);
    }

    void RevertToPreviousState() {
        if (previousState) ChangeState(previousState);
    }
    void SetPreviousState(State state) { previousState = std::move(state); }

    bool IsCurrentState(const State& state) const {
        if (!currentState || !state) return false;
        return currentState->Equals(*state);
    }
    // Same class as `state` (two objects of one class count as one state).
    bool IsInState(const State& state) const {
        if (!currentState || !state) return false;
        return typeid(*currentState) == typeid(*state);
    }
    std::string GetCurrentName() const {
        return currentState ? ShortTypeName(typeid(*currentState)) : std::string();
    }

    // Clears the current, previous and scheduled states; the any state stays.
    void Dispose() {
        currentState.reset();
        previousState.reset();
        autoChangeState.reset();
    }
};

}  // namespace Tessor
