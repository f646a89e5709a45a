/*
 * Counts down hit points and, when they run out, replaces the whole model with its pieces and
 * throws them. Attacks arrive as a number through SetHurt or as text through OnAttackSelf, and
 * both lead to Broken, which can also be called directly. Broken hides the origin, wakes the
 * pieces, gives each one physics and optional extras, then tells the listener and plays the sound.
 * isBroken makes the change happen once, and nothing here sets it back.
 */
#include "TessorCodeTool/Behaviours/Breakables/BrokenConstruction.h"

#include <charconv>
#include <vector>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/MeshCollider.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/MeshFilter.h"
#include "TessorCode/Audio/AudioMa.h"
#include "TessorCodeTool/Behaviours/Breakables/OUChipDestroy.h"

using namespace engine;

namespace Tessor::World {

void BrokenConstruction::Awake() {
    // Unless isSetLayer is on, a brokenLayer value set beforehand is overwritten here.
    if (!isSetLayer) brokenLayer = LayerMask::GetMask({"Default"});
    if (SceneObject* b = broken.TryGet()) b->SetActive(false);
    if (SceneObject* o = origin.TryGet()) o->SetActive(true);
    if (broken.IsNull() || origin.IsNull())
        Log::Warning("BrokenConstruction on '" + gameObject()->name() + "': broken or origin is not set");
}

void BrokenConstruction::SetHurt(int attack) {
    if (isBroken) return;
    hp -= attack;
    if (hp <= 0) Broken();
}

void BrokenConstruction::OnAttackSelf(const std::string& args) {
    int attack = 0;
    // Both tests are needed: from_chars stops quietly at the first odd character, so "12x" parses
    // as 12 with end short of the text. Empty text, a leading space or a number too big for int
    // fails through ec.
    auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), attack);
    if (ec != std::errc() || end != args.data() + args.size()) {
        Log::Error("BrokenConstruction on '" + gameObject()->name() + "': attack '" + args +
                   "' is not a whole number");
        return;
    }
    SetHurt(attack);
}

float BrokenConstruction::RandomVal() {
    // The sign and the size come from separate draws, so the result lies between -50 and 50.
    const float sign = Random::value() > 0.5f ? 1.0f : -1.0f;
    return sign * 50.0f * Random::value();
}

void BrokenConstruction::Broken() {
    // Once: it is reflected, so a console command or a listener may call it again.
    if (isBroken) return;
    // Set before anything else runs, so a call back into Broken from the steps below returns at
    // once.
    isBroken = true;
    if (auto* c = GetComponent<Collider>()) c->set_enabled(false);
    if (SceneObject* o = origin.TryGet()) o->SetActive(false);
    SceneObject* pieces = broken.TryGet();
    if (pieces) pieces->SetActive(true);

    // brokenLayer is a bit mask, but an object sits on one layer, so the lowest set bit is taken:
    // mask 40 (bits 3 and 5) gives layer 3. A mask of 0 leaves -1, and the pieces keep their own
    // layers.
    int layer = -1;
    for (int i = 0; i < 32; ++i)
        if ((static_cast<unsigned>(brokenLayer) >> i) & 1u) {
            layer = i;
            break;
        }
    if (pieces) {
        // The pieces are gathered as handles before any is changed, so the tree is not altered
        // during the visit and a piece destroyed meanwhile is skipped.
        std::vector<Ref<SceneObject>> list;
        pieces->VisitTree(false, [&](SceneObject* o) {
            if (o != pieces) list.emplace_back(o);
            return true;
        });
        const Vector3 centre = transform()->position();
        for (const Ref<SceneObject>& ref : list) {
            SceneObject* piece = ref.TryGet();
            if (!piece) continue;
            auto* rb = piece->GetComponent<Rigidbody>();
            if (!rb) rb = piece->AddComponent<Rigidbody>();
            rb->set_useGravity(true);
            rb->set_isKinematic(false);
            // Normalizing drops the distance: with forceSpeed 50, a piece 3 units to the right of
            // the centre gets a push of (50, 0, 0), the same as one 1 unit away. In the other mode
            // the pieces share one push, scaled by the length of brokenForce.
            Vector3 push = isCenterBroken ? (rb->position() - centre).normalized() * forceSpeed
                                          : brokenForce * forceSpeed;
            rb->AddForce(push, ForceMode::Impulse);
            rb->AddTorque(Vector3(RandomVal(), RandomVal(), RandomVal()), ForceMode::Force);
            if (isAddCollider && !piece->GetComponent<MeshCollider>()) {
                auto* mc = piece->AddComponent<MeshCollider>();
                mc->set_convex(true);
            }
            if (isDisappear) {
                auto* chip = piece->AddComponent<OUChipDestroy>();
                chip->speed = 2;
                chip->delay = 1;
            }
            if (layer >= 0) piece->set_layer(layer);
        }
    }
    // The listener may destroy this component, so the handle is checked before effect, a member,
    // is read.
    Ref<BrokenConstruction> self(this);
    if (onBroken) engine::CallOut::Run("BrokenConstruction.onBroken", onBroken);
    if (self.IsNull()) return;
    if (AudioClip* clip = effect.TryGet()) AudioMa::Play(clip, false, 0.0f);
}

}  // namespace Tessor::World

// onBroken is not registered, so a listener has to be attached from code.
RTTR_REGISTRATION {
    using Tessor::World::BrokenConstruction;
    engine::reflect::Class<BrokenConstruction>("Tessor.World.BrokenConstruction")
        .Constructible()
        .Field("hp", &BrokenConstruction::hp)
        .Field("broken", &BrokenConstruction::broken)
        .Field("origin", &BrokenConstruction::origin)
        .Field("isAddCollider", &BrokenConstruction::isAddCollider)
        .Field("isCenterBroken", &BrokenConstruction::isCenterBroken)
        .Field("brokenForce", &BrokenConstruction::brokenForce)
        .Field("forceSpeed", &BrokenConstruction::forceSpeed)
        .Field("isSetLayer", &BrokenConstruction::isSetLayer)
        .Field("brokenLayer", &BrokenConstruction::brokenLayer)
        .Field("isDisappear", &BrokenConstruction::isDisappear)
        .Field("effect", &BrokenConstruction::effect)
        .Method("SetHurt", &BrokenConstruction::SetHurt)
        .Method("Broken", &BrokenConstruction::Broken);
}
