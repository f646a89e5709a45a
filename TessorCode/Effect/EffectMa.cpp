/*
 * Plays effects from resource templates, as single copies or from pools. PlayEffect makes a fresh
 * copy and leaves its end to the caller. SpawnEffect takes a copy from PoolMa, restores and wakes
 * it and starts its EffectPlayMB, whose afterComplete leads to AfterPlay; that gives the copy back
 * through RecycleEffect unless it plays on. The EffectPoolItem on a pooled copy carries the pool
 * name and the spawned flag between these calls.
 */
#include "TessorCode/Effect/EffectMa.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/ProjectLayers.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/ParticleSystem.h"
#include "Engine/Render/SortingLayer.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Effect/EffectPlayMB.h"
#include "TessorCode/Effect/EffectPoolItem.h"
#include "TessorCode/Pool/PoolMa.h"
#include "TessorCode/Resources/ResourcesMa.h"

namespace Tessor {
namespace {
// The prefix keeps effect pools apart from other pools in PoolMa::dic: "Fire" becomes
// "Effect:Fire".
std::string PoolName(const std::string& path) { return "Effect:" + path; }
}  // namespace

engine::SceneObject* EffectMa::LoadTemplate(const std::string& path) {
    // ResourcesMa logs the missing path.
    return ResourcesMa::Load<engine::SceneObject>(path);
}

void EffectMa::PutOnEffectLayer(engine::SceneObject* copy) {
    // An unknown layer is only logged: the copy keeps the layer it has and still plays.
    int id = engine::LayerNames::NameToLayer(layer);
    if (id < 0) {
        engine::Log::Error("EffectMa: unknown layer '" + layer + "' for '" + copy->name() + "'");
    } else {
        copy->set_layer(id);
    }
    if (auto* sprite = copy->GetComponent<engine::SpriteRenderer>())
        sprite->set_sortingOrder(engine::SortingLayer::GetLayerValueFromName(layer));
}

engine::SceneObject* EffectMa::PlayEffect(const std::string& path, engine::Transform* parent) {
    engine::SceneObject* tpl = LoadTemplate(path);
    if (!tpl) return nullptr;
    engine::DestroyBarrier barrier;  // the copy's own moments run while it is made
    engine::Ref<engine::SceneObject> copy = engine::Instantiate(tpl, parent, false);
    engine::SceneObject* c = copy.TryGet();
    if (!c) return nullptr;
    PutOnEffectLayer(c);
    return c;
}

engine::SceneObject* EffectMa::PlayEffect(const std::string& path, const engine::Vector3& position) {
    engine::Ref<engine::SceneObject> copy = PlayEffect(path, static_cast<engine::Transform*>(nullptr));
    if (engine::SceneObject* c = copy.TryGet()) {
        c->transform()->set_position(position);
        return c;
    }
    return nullptr;
}

namespace {
// True when the effect plays on by itself: a looping particle system, or an
// animator whose current state loops.
bool EffectMaPlaysOn(const EffectPlayMB* play) {
    for (const auto& ref : play->systemList)
        if (const engine::ParticleSystem* ps = ref.TryGet(); ps && ps->main().loop) return true;
    // An animator that is off or has no states is passed over before its current state is asked
    // for.
    for (const auto& ref : play->animatorList)
        if (engine::Animator* a = ref.TryGet();
            a && a->enabled() && !a->states.empty() && a->GetCurrentAnimatorStateInfo(0).loop)
            return true;
    return false;
}
}  // namespace

engine::SceneObject* EffectMa::SpawnEffect(const std::string& path, const engine::Vector3& position,
                                           engine::Transform* parent) {
    // Waking the copy runs its own code, which may destroy it or spawn again.
    engine::DestroyBarrier barrier;
    // Waking an effect that spawns effects leads back here; the scope tracks the nesting in
    // spawnDepth_, and once it refuses, the spawn returns null.
    engine::CallOutScope pass(spawnDepth_, "EffectMa.SpawnEffect");
    if (!pass) return nullptr;
    const std::string pool = PoolName(path);
    engine::SceneObject* tpl = nullptr;
    // The template is loaded only to set up a missing pool; for a known pool tpl stays null and
    // SpawnObj has just the name.
    if (PoolMa::dic.find(pool) == PoolMa::dic.end()) {
        tpl = LoadTemplate(path);
        if (!tpl) return nullptr;
        PoolMa::PrepareObj(pool, tpl);
    }
    engine::Ref<engine::SceneObject> go = PoolMa::SpawnObj(pool, tpl);
    engine::SceneObject* o = go.TryGet();
    if (!o) {
        engine::Log::Error("EffectMa: the pool of '" + path + "' gave nothing");
        return nullptr;
    }
    auto* item = o->GetComponent<EffectPoolItem>();
    // On a copy's first spawn the children now active are recorded, before any play can hide them.
    // With Flash active and Smoke inactive, only Flash is listed, so later spawns show Flash again
    // and leave Smoke alone.
    if (!item) {
        item = o->AddComponent<EffectPoolItem>();
        for (engine::Transform* t : o->GetComponentsInChildren<engine::Transform>(true))
            if (t != o->transform() && t->gameObject()->activeSelf())
                item->shownChildren.emplace_back(t->gameObject());
    } else {
        // What a hook hid during the last play shows again.
        for (auto& child : item->shownChildren)
            if (engine::SceneObject* c = child.TryGet(); c && !c->activeSelf()) c->SetActive(true);
        // Showing a child runs its code, which may destroy the copy, so go is checked before o and
        // item are used again.
        if (!go) return nullptr;
    }
    item->poolName = pool;
    // Set before the copy wakes, because AfterPlay ignores a copy that is not marked spawned, even
    // one that finishes at once.
    item->spawned = true;
    PutOnEffectLayer(o);
    o->transform()->SetParent(parent, true);
    // Placed after the parent is set, so the change of parent cannot shift the copy from the
    // requested position.
    o->transform()->set_position(position);
    if (auto* play = o->GetComponent<EffectPlayMB>()) {
        // The listeners of the last user of this copy are not this one's.
        play->ClearListeners();
        play->isPlay = false;
        // Assigned rather than added, so a reused copy has one such callback however often it is
        // spawned. It holds a Ref, which reads null if the copy is destroyed first.
        play->afterComplete = [self = go] { AfterPlay(self); };
    }
    o->SetActive(true);  // wakes it: animators restart, effect units reset
    if (!go) return nullptr;
    if (auto* play = o->GetComponent<EffectPlayMB>()) play->AllPlay();
    // Read through the Ref again, since AllPlay may have ended with the copy destroyed.
    return go.TryGet();
}

void EffectMa::AfterPlay(const engine::Ref<engine::SceneObject>& copy) {
    engine::SceneObject* o = copy.TryGet();
    if (!o) return;
    auto* item = o->GetComponent<EffectPoolItem>();
    if (!item || !item->spawned) return;  // already given back
    // An inactive copy is given back even if it loops. An active one stays out while a listener
    // has started it again or it loops; a looping effect thus waits for a RecycleEffect call.
    if (o->activeSelf()) {
        auto* play = o->GetComponent<EffectPlayMB>();
        if (play && (play->isPlay || EffectMaPlaysOn(play))) return;  // played again, or loops
    }
    RecycleEffect(o);
}

void EffectMa::RecycleEffect(engine::SceneObject* effect) {
    if (!effect) return;
    engine::DestroyBarrier barrier;  // stopping and storing it runs its own code
    engine::Ref<engine::SceneObject> ref(effect);
    auto* item = effect->GetComponent<EffectPoolItem>();
    // PlayEffect adds no EffectPoolItem, so a copy without one has no pool to return to and is
    // destroyed.
    if (!item) {
        engine::Object::Destroy(effect);
        return;
    }
    // Cleared before anything is stopped, so a completion raised by the stopping finds the copy
    // already given back and AfterPlay does not recycle it twice.
    item->spawned = false;
    if (auto* play = effect->GetComponent<EffectPlayMB>()) play->isPlay = false;
    for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->Stop(false);
        // Drops the particles still alive, so the next spawn does not begin with those of this
        // play.
        ps->Clear(false);
    }
    // item lives on the effect, so its pool name may be read only if the effect outlived the
    // stopping.
    if (!ref) return;
    PoolMa::RecycleObj(item->poolName, effect);
}

void EffectMa::PreCreate(const std::string& path, int count) {
    const std::string pool = PoolName(path);
    // Sets the pool up just as SpawnEffect would, so a later spawn finds it and skips the load. A
    // missing template leaves no pool behind.
    if (PoolMa::dic.find(pool) == PoolMa::dic.end()) {
        engine::SceneObject* tpl = LoadTemplate(path);
        if (!tpl) return;
        PoolMa::PrepareObj(pool, tpl);
    }
    PoolMa::PreCreate(pool, count);
}

int EffectMa::PooledCount(const std::string& path) { return PoolMa::HasCount(PoolName(path)); }

}  // namespace Tessor

// shownChildren is not among the registered fields; SpawnEffect fills it at run time.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::EffectMa>("Tessor.EffectMa").Constructible().StaticField("layer", &Tessor::EffectMa::layer);
    Class<Tessor::EffectPoolItem>("Tessor.EffectPoolItem")
        .Constructible()
        .Field("poolName", &Tessor::EffectPoolItem::poolName)
        .Field("spawned", &Tessor::EffectPoolItem::spawned);
}
