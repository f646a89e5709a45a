/*
 * Moves an object to and fro in straight legs. Aim picks the end and fixes a speed for the leg;
 * Update steps towards the end's current position and calls Aim again for the other end on getting
 * near.
 */
#include "TessorCode/UI/UIAnimaPosition.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "TessorCode/Utility/FiniteCheck.h"

namespace Tessor {

using engine::Vector3;

void UIAnimaPosition::Start() {
    if (originPoint.IsNull()) originPoint = transform();
}

void UIAnimaPosition::Aim(engine::Transform* t) {
    target = t;
    if (!t) return;
    if (!std::isfinite(time)) {
        // A NaN or infinite leg time would make the position NaN (or never move):
        // refused, the object stays where it is.
        warnTime_.Warning("UIAnimaPosition on '" + gameObject()->name() +
                          "': the leg time must be a finite number; the object stays");
        speed = 0.0f;
        return;
    }
    if (time <= 0.0f) {
        warnTime_.Warning("UIAnimaPosition: time must be above 0; the object jumps");
        // At a frame time of 0.02 s this allows a step of 20 million units, so MoveTowards reaches
        // a goal nearer than that in one frame.
        speed = 1.0e9f;
        return;
    }
    const float d = Vector3::Distance(transform()->position(), t->position());
    // Distance 300 with time 0.5 gives speed 600; a non-finite distance gives 0.
    speed = AllFinite(d) ? d / time : 0.0f;
}

void UIAnimaPosition::Update() {
    if (target.IsNull()) Aim(targetPoint.TryGet());
    engine::Transform* t = target.TryGet();
    if (!t) return;
    Vector3 goal = t->position();
    if (!AllFinite(goal, speed)) return;
    transform()->set_position(
        Vector3::MoveTowards(transform()->position(), goal, speed * engine::Time::deltaTime()));
    if (Vector3::Distance(transform()->position(), goal) < 10.0f) {
        engine::Transform* next = t == targetPoint.TryGet() ? originPoint.TryGet() : targetPoint.TryGet();
        Aim(next);
    }
}

}  // namespace Tessor
