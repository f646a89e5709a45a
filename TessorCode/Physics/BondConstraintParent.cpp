/*
 * Makes one transform follow another by measuring their relative pose once in Start and reapplying
 * it on every Update. The stored offsets are the only link between the two steps, so CalOffset
 * must run again after either reference is changed.
 */
#include "TessorCode/Physics/BondConstraintParent.h"

#include "Engine/Reflect/Register.h"

using namespace engine;

namespace Tessor {

void BondConstraintParent::Start() { CalOffset(); }
void BondConstraintParent::Update() { ConstraintPos(); }

void BondConstraintParent::CalOffset() {
    Transform* c = constraint.TryGet();
    Transform* s = source.TryGet();
    // With either reference missing, both offsets keep their previous values.
    if (!c || !s) return;
    offset = c->position() - s->position();
    // The constrained rotation relative to the source's: source x offset gives
    // it back, so a source that starts turned keeps the pair's relative turn.
    offsetQuater = Quaternion::Inverse(s->rotation()) * c->rotation();
}

void BondConstraintParent::ConstraintPos() {
    if (constraint.TryGet() && source.TryGet()) MoveSus();
}

void BondConstraintParent::MoveSus() {
    Transform* c = constraint.TryGet();
    Transform* s = source.TryGet();
    if (!c || !s) return;
    if (isOffsetPosition) {
        Vector3 now = c->position();
        Vector3 want = s->position() + offset;
        // The offset is in world axes and does not turn with the source. With source (1, 2, 3),
        // offset (0, 1, 0), isIgnoreY set and a current y of 5, the result is (1, 5, 3).
        c->set_position({isIgnoreX ? now.x : want.x, isIgnoreY ? now.y : want.y, isIgnoreZ ? now.z : want.z});
    }
    // Order matters: the source's rotation goes on the left to undo the inverse taken in
    // CalOffset.
    if (isOffsetRotation) c->set_rotation(s->rotation() * offsetQuater);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::BondConstraintParent;
    engine::reflect::Class<BondConstraintParent>("Tessor.BondConstraintParent")
        .Constructible()
        .Field("constraint", &BondConstraintParent::constraint)
        .Field("source", &BondConstraintParent::source)
        .Field("isOffsetPosition", &BondConstraintParent::isOffsetPosition)
        .Field("isOffsetRotation", &BondConstraintParent::isOffsetRotation)
        .Field("offset", &BondConstraintParent::offset)
        .Field("offsetQuater", &BondConstraintParent::offsetQuater)
        .Field("isIgnoreX", &BondConstraintParent::isIgnoreX)
        .Field("isIgnoreY", &BondConstraintParent::isIgnoreY)
        .Field("isIgnoreZ", &BondConstraintParent::isIgnoreZ)
        .Method("CalOffset", &BondConstraintParent::CalOffset)
        .Method("MoveSus", &BondConstraintParent::MoveSus);
}
