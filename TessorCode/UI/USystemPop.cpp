/*
 * Lifts a text in world space and destroys its whole object at the end; the defaults give 50 * 1.5
 * = 75 units of rise.
 */
#include "TessorCode/UI/USystemPop.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace Tessor {

void USystemPop::Update() {
    const float dt = engine::Time::deltaTime();
    transform()->set_position(transform()->position() + engine::Vector3(0, speed * dt, 0));
    counter += dt;
    if (counter >= disappearTime) {
        counter = 0.0;
        engine::SceneObject* o = gameObject();
        o->SetActive(false);
        engine::Object::Destroy(o);
    }
}

}  // namespace Tessor
