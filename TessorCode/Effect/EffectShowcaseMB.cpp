/*
 * Runs a demonstration loop on its own clock and hands the effects it spawns over to EffectUnitMB.
 * Update moves the three scene transforms first, so a round starting in the same frame spawns at
 * their new places. PlayRound asks EffectMa for each copy and sets its play type, and Fly gives a
 * bolt its path and the callback that sends it back to the pool. The event callbacks stand apart
 * from this loop and only record what they are told.
 */
#include "TessorCode/Effect/EffectShowcaseMB.h"

#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Effect/EffectMa.h"
#include "TessorCode/Effect/EffectUnitMB.h"

namespace Tessor {

using engine::Vector3;

void EffectShowcaseMB::OnAnimaEvent(const std::string& args) {
    ++animaEvents;
    lastAnimaEvent = args;
    engine::Log::Info("EffectsShowcase: clip event '" + args + "'");
}

// EventSMB's search through the animator's object and its ancestors ends here if this is the first
// receiver it meets.
void EffectShowcaseMB::OnAnimaStateEvent(const std::string& args) {
    ++stateEvents;
    lastStateEvent = args;
    engine::Log::Info("EffectsShowcase: state event '" + args + "'");
}

void EffectShowcaseMB::Update() {
    // Summed as a double, so small frame steps still count after a long run.
    clock_ += engine::Time::deltaTime();
    const float t = static_cast<float>(clock_);
    // A circle of radius 2, once round in about 6.28 seconds; an unset or destroyed transform is
    // skipped.
    if (engine::Transform* c = caster.TryGet())
        c->set_position(Vector3(2.0f * std::cos(t), 0.5f, 2.0f * std::sin(t)));
    // A quarter turn per second: at t = 5 the angle is 450, wrapped to 90.
    if (engine::Transform* b = bone.TryGet())
        b->set_localEulerAngles(Vector3(0, std::fmod(90.0f * t, 360.0f), 0));
    if (engine::Transform* g = target.TryGet()) g->set_position(Vector3(3.0f * std::sin(0.7f * t), 0, 4));
    // nextRound_ starts at 0, so the first Update plays a round. Missed rounds are not made up:
    // with interval 1 and clock_ at 3.4, the next is due at 4.4.
    if (clock_ >= nextRound_) {
        nextRound_ = clock_ + interval;
        PlayRound();
    }
}

void EffectShowcaseMB::PlayRound() {
    ++rounds;
    engine::Ref<EffectShowcaseMB> self(this);
    // Normal: left where it is. (Pooled copies keep their last play type: set it every time.)
    if (auto* fx = EffectMa::SpawnEffect(burstPath, normalPoint))
        if (auto* unit = fx->GetComponent<EffectUnitMB>()) unit->playType = EEffectPlayType::Normal;
    // Bind: a child of the spinning bone.
    if (engine::Transform* b = bone.TryGet())
        if (auto* fx = EffectMa::SpawnEffect(burstPath, b->position()))
            if (auto* unit = fx->GetComponent<EffectUnitMB>()) {
                // BindBone leaves playType alone, unlike SetBindPosition and SetMove, so it is set
                // by hand.
                unit->playType = EEffectPlayType::Bind;
                unit->BindBone(b, 1.5f);
            }
    // BindPosition: follows the caster with an offset turned by its rotation.
    if (engine::Transform* c = caster.TryGet())
        if (auto* fx = EffectMa::SpawnEffect(burstPath, c->position()))
            if (auto* unit = fx->GetComponent<EffectUnitMB>())
                unit->SetBindPosition(c, Vector3(0, 1, 0), engine::Quaternion::identity, c->rotation());
    // The spawns above may have ended this component; its members are read again below.
    if (!self) return;
    // Track and Motion: bolts that fly and go back to their pool on arrival.
    if (target) Fly(EffectMa::SpawnEffect(boltPath, Vector3(0, 0.5f, -2)), true);
    Fly(EffectMa::SpawnEffect(boltPath, Vector3(-2, 0.5f, -2)), false);
}

void EffectShowcaseMB::Fly(engine::SceneObject* bolt, bool track) {
    if (!bolt) return;
    auto* unit = bolt->GetComponent<EffectUnitMB>();
    if (!unit) {
        engine::Log::Error("EffectsShowcase: '" + boltPath + "' has no EffectUnitMB");
        // No flight means no arrival callback, so the copy has to go back here.
        EffectMa::RecycleEffect(bolt);
        return;
    }
    engine::Ref<EffectShowcaseMB> self(this);
    engine::Ref<engine::SceneObject> boltRef(bolt);
    auto arrive = [self, boltRef] {
        engine::SceneObject* b = boltRef.TryGet();
        // The unit calls its action on every update once the flight time is up; a copy already
        // inactive must not be counted or recycled twice.
        if (!b || !b->activeSelf()) return;
        // The bolt is recycled even when the showcase itself is gone.
        if (EffectShowcaseMB* s = self.TryGet()) ++s->arrivals;
        EffectMa::RecycleEffect(b);
    };
    const auto curve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    if (track) {
        unit->SetMove(target.TryGet(), Vector3(), flightTime, engine::Quaternion::identity, curve, arrive,
                      nullptr);
    } else {
        unit->SetMove(motionPoint, Vector3(), flightTime, engine::Quaternion::identity, curve, arrive,
                      nullptr);
        // The second curve lifts the bolt by 1 halfway, at 0.4 of 0.8 seconds, and brings it back
        // to 0 at the end.
        unit->SetMoveOffset(1.5f, 1.0f, engine::AnimationCurve::EaseInOut(0, 0, 1, 0),
                            engine::AnimationCurve(std::vector<engine::Keyframe>{{0, 0}, {0.5f, 1}, {1, 0}}));
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    using Tessor::EffectShowcaseMB;
    Class<EffectShowcaseMB>("Tessor.EffectShowcaseMB")
        .Constructible()
        .Field("burstPath", &EffectShowcaseMB::burstPath)
        .Field("boltPath", &EffectShowcaseMB::boltPath)
        .Field("interval", &EffectShowcaseMB::interval)
        .Field("flightTime", &EffectShowcaseMB::flightTime)
        .Field("caster", &EffectShowcaseMB::caster)
        .Field("bone", &EffectShowcaseMB::bone)
        .Field("target", &EffectShowcaseMB::target)
        .Field("normalPoint", &EffectShowcaseMB::normalPoint)
        .Field("motionPoint", &EffectShowcaseMB::motionPoint);
}
