#pragma once
// Holds the current input group and answers the engine's key and pointer-button
// queries only for that group.
#include <cstdint>

#include "Engine/Input/KeyCode.h"
#include "TessorCode/Core/MaMono.h"
#include "TessorCode/Input/GlobalInput.h"

namespace Tessor {

// Answers key and pointer queries only for the current input group.
class KeyInputMa : public MaMono<KeyInputMa> {
    RTTR_ENABLE(MaMono<KeyInputMa>)
public:
    int32_t curGroup = GlobalInput::Person;

    void SetPersonKey() { curGroup = GlobalInput::Person; }
    void SetMenuKey() { curGroup = GlobalInput::Menu; }

    bool GetKeyDown(int32_t groupId, engine::KeyCode key) const;
    bool GetKey(int32_t groupId, engine::KeyCode key) const;
    bool GetKeyUp(int32_t groupId, engine::KeyCode key) const;
    bool GetMouseButtonDown(int32_t groupId, int button) const;
    bool GetMouseButton(int32_t groupId, int button) const;
    bool GetMouseButtonUp(int32_t groupId, int button) const;
};

// The queries of one group, without the group argument: false unless a
// KeyInputMa exists and its current group is the facade's.
template <int32_t Group>
class GroupInput {
public:
    static bool GetKeyDown(engine::KeyCode key) { return Ma() && Ma()->GetKeyDown(Group, key); }
    static bool GetKey(engine::KeyCode key) { return Ma() && Ma()->GetKey(Group, key); }
    static bool GetKeyUp(engine::KeyCode key) { return Ma() && Ma()->GetKeyUp(Group, key); }
    static bool GetMouseButtonDown(int button) { return Ma() && Ma()->GetMouseButtonDown(Group, button); }
    static bool GetMouseButton(int button) { return Ma() && Ma()->GetMouseButton(Group, button); }
    static bool GetMouseButtonUp(int button) { return Ma() && Ma()->GetMouseButtonUp(Group, button); }

private:
    static KeyInputMa* Ma() { return KeyInputMa::I(); }
};

// Gameplay queries (group Person).
using PersonInput = GroupInput<GlobalInput::Person>;
// Menu queries (group Menu).
using MenuInput = GroupInput<GlobalInput::Menu>;

}  // namespace Tessor
