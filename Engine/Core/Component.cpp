/*
 * Forwards questions about the owner to the scene object, with a fallback for a component that has
 * none: a null transform, the tag "Untagged", its own name. It also picks the way a component is
 * deleted, which depends on its owner.
 */
#include "Engine/Core/Component.h"

#include "Engine/Core/SceneObject.h"

namespace engine {

Component::~Component() = default;

void Component::OnEngineEnable() { quiet_ |= kQuietEngineEnable; }
void Component::OnEngineDisable() { quiet_ |= kQuietEngineDisable; }

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::tag() const {
    static const std::string untagged = "Untagged";
    return gameObject_ ? gameObject_->tag() : untagged;
}

bool Component::CompareTag(const std::string& t) const { return tag() == t; }

std::string Component::ToString() const {
    return (gameObject_ ? gameObject_->name() : name()) + " (" + TypeName() + ")";
}

// Callers must not touch the component afterwards: the paths for ordinary and unattached
// components delete it.
void Component::DestroyNow() {
    if (gameObject_ && static_cast<Component*>(gameObject_->transform()) == this) {
        // Destroying the transform destroys the object.
        Object::DestroyImmediate(gameObject_);
        return;
    }
    if (gameObject_) {
        gameObject_->RemoveComponent(this);  // deletes this
    } else {
        delete this;
    }
}

}  // namespace engine
