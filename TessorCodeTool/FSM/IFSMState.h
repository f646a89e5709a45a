#pragma once
// A state of FSM<T>: told when it is entered, executed and exited, and handed
// the machine's owner each time.

namespace Tessor {

// A state of an FSM: entered, executed and exited with the machine's owner.
template <typename T>
class IFSMState {
public:
    virtual ~IFSMState() = default;
    virtual void Enter(T owner) = 0;
    virtual void Execute(T owner) = 0;
    virtual void Exit(T owner) = 0;
    // Object equality: identity unless a state class says otherwise.
    virtual bool Equals(const IFSMState<T>& other) const { return this == &other; }
};

}  // namespace Tessor
