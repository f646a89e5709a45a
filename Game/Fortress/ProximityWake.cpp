/*
 * Polls the distance to a list of tanks gathered once in Start and switches the behaviours only
 * when the answer changes. Tanks created after Start are therefore not watched.
 */
#include "Game/Fortress/ProximityWake.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"

using namespace engine;

void ProximityWake::Start() {
    for (BaseTank* t : SceneObject::FindObjectsOfType<BaseTank>()) tanks_.emplace_back(t);
    if (behaviours.empty())
        Log::Warning("ProximityWake on '" + gameObject()->name() + "': no behaviours to wake");
    // Calling Update here with the timer at zero settles the state at once. As awake begins true,
    // the behaviours are switched off if no tank is near and left as they are otherwise.
    nextCheck_ = 0.0;
    Update();
}

void ProximityWake::Update() {
    const double now = Time::timeAsDouble();
    if (now < nextCheck_) return;
    nextCheck_ = now + period;
    const Vector3 here = transform()->position();
    const float r2 = radius * radius;
    bool near = false;
    for (const Ref<BaseTank>& ref : tanks_) {
        BaseTank* t = ref.TryGet();
        // Squared distances avoid a root: at radius 40 the limit is 1600, so a tank 30 away along
        // x and 20 along z (1300) is near.
        if (t && !t->isDead && (t->transform()->position() - here).sqrMagnitude() <= r2) {
            near = true;
            break;
        }
    }
    if (near != awake) Wake(near);
}

void ProximityWake::Wake(bool on) {
    awake = on;
    for (const Ref<Behaviour>& ref : behaviours)
        if (Behaviour* b = ref.TryGet()) b->set_enabled(on);
}

RTTR_REGISTRATION {
    engine::reflect::Class<ProximityWake>("ProximityWake")
        .Constructible()
        .Field("behaviours", &ProximityWake::behaviours)
        .Field("radius", &ProximityWake::radius)
        .Field("period", &ProximityWake::period)
        .Method("Wake", &ProximityWake::Wake);
}
