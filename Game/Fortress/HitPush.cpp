/*
 * Turns an attack given as text into at most one hit. OnAttackSelf only decides whether the attack
 * counts, and Hit does the counting, the push and the effect, so calling Hit directly skips the
 * text check but not the check for a dead tank.
 */
#include "Game/Fortress/HitPush.h"

#include <charconv>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Game/BaseTank.h"
#include "TessorCode/Effect/EffectMa.h"

using namespace engine;

void HitPush::OnAttackSelf(const std::string& args) {
    int attack = 0;
    auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), attack);
    // The whole text must be consumed: "1.5", "1 " and the empty text are refused. "-3" parses but
    // causes no hit, and "5" causes one, the same as "1".
    if (ec != std::errc() || end != args.data() + args.size()) {
        Log::Error("HitPush on '" + gameObject()->name() + "': attack '" + args + "' is not a whole number");
        return;
    }
    if (attack > 0) Hit();
}

void HitPush::Hit() {
    auto* tank = GetComponent<BaseTank>();
    if (tank && tank->isDead) return;
    ++hits;
    Rigidbody* rb = tank ? tank->body() : GetComponent<Rigidbody>();
    if (rb && !rb->isKinematic()) {
        Vector3 heading = rb->velocity();
        heading.y = 0;
        // Below 0.1 units per second the velocity gives no usable direction, so the facing is
        // used. Driving along +z at 6 with the default speeds, the tank ends at 4.5 forward and
        // 1.5 up, whatever its mass.
        if (heading.sqrMagnitude() < 0.01f) heading = transform()->forward();
        heading.y = 0;
        Vector3 back = heading.sqrMagnitude() > 1e-6f ? -heading.normalized() : Vector3::zero;
        rb->AddForce(Vector3::up * upSpeed + back * backSpeed, ForceMode::VelocityChange);
    }
    if (!hitEffect.empty()) Tessor::EffectMa::SpawnEffect(hitEffect, transform()->position() + Vector3::up);
}

RTTR_REGISTRATION {
    engine::reflect::Class<HitPush>("HitPush")
        .Constructible()
        .Field("upSpeed", &HitPush::upSpeed)
        .Field("backSpeed", &HitPush::backSpeed)
        .Field("hitEffect", &HitPush::hitEffect)
        .Method("Hit", &HitPush::Hit);
}
