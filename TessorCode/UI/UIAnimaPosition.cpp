/*
 * Moves the object at constant speed towards a current target and swaps targets near each end. Aim
 * fixes the speed once per leg; Update re-reads the goal's position each frame, steps towards it
 * and calls Aim again for the next leg.
 */
#include "TessorCode/UI/UIAnimaPosition.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace Tessor {

using engine::Vector3;

void UIAnimaPosition::Start() {
    if (originPoint.IsNull()) originPoint = transform();
}

void UIAnimaPosition::Aim(engine::Transform* t) {
    target = t;
    if (!t) return;
    // Keeps a zero time out of the division below; the huge speed covers a leg in one step, and
    // warned_ limits the message to once per component.
    if (time <= 0.0f) {
        if (!warned_) engine::Log::Warning("UIAnimaPosition: time must be above 0; the object jumps");
        warned_ = true;
        speed = 1.0e9f;
        return;
    }
    // A leg of 300 units with time 0.5 gives 600 units per second, kept until the next Aim even if
    // the target moves.
    speed = Vector3::Distance(transform()->position(), t->position()) / time;
}

void UIAnimaPosition::Update() {
    if (target.IsNull()) Aim(targetPoint.TryGet());
    engine::Transform* t = target.TryGet();
    if (!t) return;
    Vector3 goal = t->position();
    transform()->set_position(
        Vector3::MoveTowards(transform()->position(), goal, speed * engine::Time::deltaTime()));
    if (Vector3::Distance(transform()->position(), goal) < 10.0f) {
        engine::Transform* next = t == targetPoint.TryGet() ? originPoint.TryGet() : targetPoint.TryGet();
        Aim(next);
    }
}

}  // namespace Tessor
