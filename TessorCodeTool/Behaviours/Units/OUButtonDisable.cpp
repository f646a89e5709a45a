/*
 * Gives one object two ways to switch itself off: a listener on its button, added in Start, and
 * the pointer press message.
 */
#include "TessorCodeTool/Behaviours/Units/OUButtonDisable.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/UI/Button.h"

using namespace engine;

namespace Tessor {

void OUButtonDisable::Start() {
    if (auto* button = GetComponent<Button>()) {
        // The listener holds a Ref, not this, so it can test whether the object still exists.
        Ref<SceneObject> go(gameObject());
        button->onClick.AddListener([go] {
            if (SceneObject* o = go.TryGet()) o->SetActive(false);
        });
    }
}

void OUButtonDisable::OnMouseDown() { gameObject()->SetActive(false); }

}  // namespace Tessor

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::OUButtonDisable>("Tessor.OUButtonDisable").Constructible();
}
