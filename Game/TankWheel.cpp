/*
 * Runs the player's tank: a click becomes a push, the visible wheels follow the physical ones and
 * the tilt can be held in a window. Update does nothing until isOperation is set and stops again
 * at death; in between it takes the normal or the test step, then places the wheels and clamps the
 * tilt. Shoot records the launch position that the height clamp uses in later frames. Death and
 * Highlight recolour the same set of renderers, through different material colours.
 */
#include "Game/TankWheel.h"

#include <algorithm>
#include <memory>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Input/Input.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Tween/Tween.h"
#include "Game/UIResult.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCode/UI/UIBasicsMa.h"

using namespace engine;

void TankWheel::Awake() {
    // The window is centred on the tilt the tank has when it wakes, so a tank placed on a slope
    // keeps that slope as its middle.
    Vector3 e = transform()->eulerAngles();
    maxX = e.x + colAngle;
    minX = e.x - colAngle;
    maxZ = e.z + colAngle;
    minZ = e.z - colAngle;
    SetupColliders();
}

void TankWheel::Update() {
    if (isDead || !isOperation) return;
    if (!isTest)
        NormalStep();
    else
        TestStep();
    WheelPoses();
    TiltClamp();
}

void TankWheel::NormalStep() {
    // The turret turns first, so a shot in this frame uses the new aim.
    TurnTurret();
    if (Input::GetMouseButtonDown(0) && isFire) Shoot();
    AdvanceFireClock();
    // Before the first shot luanchPos holds no launch position, so the clamp also waits for
    // isLaunchHeight, which Shoot sets.
    if (isConstraintHeight && isLaunchHeight) ClampHeight(luanchPos);
}

void TankWheel::TestStep() {
    // isFire is neither read nor cleared, so each click pushes.
    if (Input::GetMouseButtonDown(0)) rigidBody->AddForce(ShotVector(), forceMode);
}

void TankWheel::Shoot() {
    isLaunchHeight = true;
    rigidBody->AddForce(ShotVector(), forceMode);
    // Closes the fire gate that NormalStep tests, so a second click can't fire at once.
    isFire = false;
    luanchPos = transform()->position();
    for (auto& wheel : wlSubAry)
        if (Transform* t = wheel.TryGet()) Tween::LocalRotateBy(t, Vector3(720.0f, 0.0f, 0.0f), 3.0f);
    SpawnCannonFX();
    Tessor::AudioMa::PlayAudio("Audio/4", false, 0.0f);
}

void TankWheel::WheelPoses() {
    for (size_t i = 0; i < wlAry.size(); ++i) {
        WheelCollider* wheel = wlAry[i].TryGet();
        // Empty entries are passed over before the length test, so spare empty slots at the end of
        // wlAry raise no error.
        if (!wheel) continue;
        // With 4 wheels and 3 visible ones, the first three are placed, then index 3 logs once and
        // ends the loop.
        if (i >= wlSubAry.size()) {
            if (!wheelListWarned_)
                Log::Error("TankWheel: wlSubAry has fewer entries than wlAry on " + gameObject()->name());
            wheelListWarned_ = true;
            return;
        }
        Vector3 pos;
        Quaternion rot;
        wheel->GetWorldPose(pos, rot);
        wlSubAry[i]->SetPositionAndRotation(pos, rot);
    }
}

void TankWheel::TiltClamp() {
    Vector3 e = transform()->eulerAngles();
    float x = Mathf::Clamp(e.x, minX, maxX);
    float z = Mathf::Clamp(e.z, minZ, maxZ);
    // Yaw is written back as it was read. Without isColAngle the clamped values are dropped.
    if (isColAngle) transform()->set_eulerAngles({x, e.y, z});
}

std::vector<Ref<MeshRenderer>> TankWheel::CollectRenderers() const {
    std::vector<Ref<MeshRenderer>> out;
    // Collected afresh on each call, and kept as Ref because Highlight holds the list over several
    // frames, in which a renderer may be destroyed.
    for (MeshRenderer* r : GetComponentsInChildren<MeshRenderer>()) out.emplace_back(r);
    return out;
}

void TankWheel::Death() {
    if (isDead) return;
    isDead = true;
    // Tinted before the fire effect is attached; afterwards the effect's own renderers would be
    // among the children and take the tint too.
    for (auto& r : CollectRenderers()) r->material()->SetColor("_Color", color);
    if (SceneObject* fxTemplate = fireFXPre.TryGet()) {
        SceneObject* fx = Instantiate(fxTemplate, transform());
        // Places the effect at the tank's origin, whatever offset the template has.
        if (fx) fx->transform()->set_localPosition(Vector3::zero);
    }
    Rigidbody* body = rigidBody.TryGet();
    // Falls back to a lookup when rigidBody is unset, so the tank is still frozen.
    if (!body) body = GetComponent<Rigidbody>();
    if (body) body->set_isKinematic(true);
    // Reached once per death thanks to the isDead test at the top, so the result screen isn't
    // asked for twice.
    Tessor::UIBasicsMa::ShowUI<UIResult>();
}

void TankWheel::Highlight() {
    // Shared, because paint is copied into both the update and the completion callback and both
    // should use one list.
    auto renderers = std::make_shared<std::vector<Ref<MeshRenderer>>>(CollectRenderers());
    shansuo = 0.0f;
    // The callbacks can outlive the tank; a Ref can be tested for that, where a plain this could
    // not.
    Ref<TankWheel> self(this);
    auto paint = [renderers](const Color& c) {
        for (auto& r : *renderers)
            if (MeshRenderer* m = r.TryGet()) m->material()->SetColor("_EmissionColor", c);
    };
    // The setter is empty because the work is done in the update callback, which paints white or
    // black in turn. The completion callback paints black, so the glow ends switched off whichever
    // colour came last.
    Tween::To([self]() { return self ? self->shansuo : 0.0f; }, [](float) {}, 1.0f, 0.5f)
        .SetTarget(this)
        .OnUpdateValue([self, paint](float value) {
            TankWheel* t = self.TryGet();
            if (!t) return;
            t->shansuo += value;
            paint(t->shansuoOn ? Color::white : Color::black);
            // The flag isn't reset when the tween ends, so the next highlight may begin with
            // either colour.
            t->shansuoOn = !t->shansuoOn;
        })
        .OnComplete([paint]() { paint(Color::black); });
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<TankWheel>("TankWheel")
        .Constructible()
        .Field("wlAry", &TankWheel::wlAry)
        .Field("wlSubAry", &TankWheel::wlSubAry)
        .Field("isTest", &TankWheel::isTest)
        .Field("forceMode", &TankWheel::forceMode)
        .Field("colAngle", &TankWheel::colAngle)
        .Field("isColAngle", &TankWheel::isColAngle)
        .Field("maxX", &TankWheel::maxX)
        .Field("minX", &TankWheel::minX)
        .Field("maxZ", &TankWheel::maxZ)
        .Field("minZ", &TankWheel::minZ)
        .Field("color", &TankWheel::color)
        .Field("fireFXPre", &TankWheel::fireFXPre)
        .Field("isLaunchHeight", &TankWheel::isLaunchHeight)
        .Field("isOperation", &TankWheel::isOperation)
        .Field("shansuo", &TankWheel::shansuo)
        .Field("shansuoOn", &TankWheel::shansuoOn);
}
