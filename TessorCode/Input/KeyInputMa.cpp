/*
 * Lets a key or button query through to the engine only when its groupId equals curGroup, so
 * changing that one field switches which callers get input.
 */
#include "TessorCode/Input/KeyInputMa.h"

#include "Engine/Input/Input.h"
#include "Engine/Reflect/Register.h"

namespace Tessor {

bool KeyInputMa::GetKeyDown(int32_t groupId, engine::KeyCode key) const {
    return groupId == curGroup && engine::Input::GetKeyDown(key);
}
bool KeyInputMa::GetKey(int32_t groupId, engine::KeyCode key) const {
    return groupId == curGroup && engine::Input::GetKey(key);
}
// A key pressed under Person (0) and released after curGroup became Menu (1) gives Person no
// release, so held-key state must not depend on seeing one.
bool KeyInputMa::GetKeyUp(int32_t groupId, engine::KeyCode key) const {
    return groupId == curGroup && engine::Input::GetKeyUp(key);
}
bool KeyInputMa::GetMouseButtonDown(int32_t groupId, int button) const {
    return groupId == curGroup && engine::Input::GetMouseButtonDown(button);
}
bool KeyInputMa::GetMouseButton(int32_t groupId, int button) const {
    return groupId == curGroup && engine::Input::GetMouseButton(button);
}
bool KeyInputMa::GetMouseButtonUp(int32_t groupId, int button) const {
    return groupId == curGroup && engine::Input::GetMouseButtonUp(button);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::KeyInputMa>("Tessor.KeyInputMa")
        .Constructible()
        .Field("curGroup", &Tessor::KeyInputMa::curGroup);
}
