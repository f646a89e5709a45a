/*
 * Relays animation-clip events to IAnimaEvent components, found either along the parent chain or
 * on one target object. OnAnimaEvent works in two passes, gathering handles first and calling the
 * receivers afterwards. Awake and OnDestroy bracket a separate registration with EventMa.
 */
#include "TessorCode/Effect/AnimaEventDelivery.h"

#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Effect/AnimaEvents.h"
#include "TessorCode/Effect/EventStarSMBArgs.h"
#include "TessorCode/Events/EventMa.h"

namespace Tessor {
namespace {
// The IAnimaEvent components of `o`, held by handle so a receiver that removes
// another is safe.
void Collect(engine::SceneObject* o, std::vector<engine::Ref<engine::Component>>& out, bool firstOnly) {
    for (const auto& c : o->components()) {
        // A cross-cast: IAnimaEvent is unrelated to engine::Component, so this matches only
        // objects whose class derives from both.
        if (!dynamic_cast<IAnimaEvent*>(c.get())) continue;
        out.emplace_back(c.get());
        if (firstOnly) return;
    }
}
}  // namespace

void AnimaEventDelivery::Awake() {
    EventMa::Register(EventStarSMBArgs::EventId, this, &AnimaEventDelivery::OnStarSMB);
}

void AnimaEventDelivery::OnDestroy() {
    // The id, object and method repeat those given in Awake, where a raw this was registered.
    EventMa::Unregister(EventStarSMBArgs::EventId, this, &AnimaEventDelivery::OnStarSMB);
}

void AnimaEventDelivery::OnStarSMB(std::string name, std::string value) {
    (void)name, (void)value;
    for (engine::Transform* t = transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (dynamic_cast<IAnimaStateEvent*>(c.get())) return;
}

void AnimaEventDelivery::OnAnimaEvent(const std::string& args) {
    std::vector<engine::Ref<engine::Component>> receivers;
    if (isParentDelivery) {
        // With two receivers here and one on the parent, all three get the event, the parent's
        // last.
        for (engine::Transform* t = transform(); t; t = t->parent())
            Collect(t->gameObject(), receivers, false);
    } else if (engine::SceneObject* target = animaGO.TryGet()) {
        Collect(target, receivers, true);
        if (receivers.empty()) {
            engine::Log::Error("Monohavior not implement IAnimaEvent");
            return;
        }
    } else {
        // Without a live target the event is dropped with no log entry.
        return;
    }
    // TryGet skips receivers destroyed by an earlier one. The cast needs no null check because
    // Collect took only IAnimaEvent components.
    for (const auto& r : receivers)
        if (engine::Component* c = r.TryGet()) dynamic_cast<IAnimaEvent*>(c)->OnAnimaEvent(args);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::AnimaEventDelivery>("Tessor.AnimaEventDelivery")
        .Constructible()
        .Field("animaGO", &Tessor::AnimaEventDelivery::animaGO)
        .Field("isParentDelivery", &Tessor::AnimaEventDelivery::isParentDelivery)
        .Method("OnAnimaEvent", &Tessor::AnimaEventDelivery::OnAnimaEvent)
        .Method("OnAnimaSMB", &Tessor::AnimaEventDelivery::OnAnimaSMB);
}
