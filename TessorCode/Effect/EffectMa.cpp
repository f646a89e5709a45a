#include "TessorCode/Effect/EffectMa.h"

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
std::string PoolName(const std::string& path) { return "Effect:" + path; }
}  // namespace

engine::SceneObject* EffectMa::LoadTemplate(const std::string& path) {
    // ResourcesMa logs the missing path.
    return ResourcesMa::Load<engine::SceneObject>(path);
}

void EffectMa::PutOnEffectLayer(engine::SceneObject* copy) {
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
    engine::SceneObject* copy = engine::Instantiate(tpl, parent, false);
    if (!copy) return nullptr;
    PutOnEffectLayer(copy);
    return copy;
}

engine::SceneObject* EffectMa::PlayEffect(const std::string& path, const engine::Vector3& position) {
    engine::Ref<engine::SceneObject> copy = PlayEffect(path, static_cast<engine::Transform*>(nullptr));
    if (engine::SceneObject* c = copy.TryGet()) {
        c->transform()->set_position(position);
        return c;
    }
    return nullptr;
}

engine::SceneObject* EffectMa::SpawnEffect(const std::string& path, const engine::Vector3& position,
                                           engine::Transform* parent) {
    const std::string pool = PoolName(path);
    engine::SceneObject* tpl = nullptr;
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
    if (!item) item = o->AddComponent<EffectPoolItem>();
    item->poolName = pool;
    PutOnEffectLayer(o);
    o->transform()->SetParent(parent, true);
    o->transform()->set_position(position);
    o->SetActive(true);  // wakes it: animators restart, effect units reset
    if (!go) return nullptr;
    if (auto* play = o->GetComponent<EffectPlayMB>()) {
        if (!item->listening) {
            item->listening = true;
            engine::Ref<engine::SceneObject> self(o);
            play->AddOnPlayComplete([self] {
                if (engine::SceneObject* s = self.TryGet(); s && s->activeSelf()) RecycleEffect(s);
            });
        }
        play->AllPlay();
    }
    return go.TryGet();
}

void EffectMa::RecycleEffect(engine::SceneObject* effect) {
    if (!effect) return;
    auto* item = effect->GetComponent<EffectPoolItem>();
    if (!item) {
        engine::Object::Destroy(effect);
        return;
    }
    for (auto* ps : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        ps->Stop(false);
        ps->Clear(false);
    }
    if (auto* play = effect->GetComponent<EffectPlayMB>()) play->isPlay = false;
    PoolMa::RecycleObj(item->poolName, effect);
}

void EffectMa::PreCreate(const std::string& path, int count) {
    const std::string pool = PoolName(path);
    if (PoolMa::dic.find(pool) == PoolMa::dic.end()) {
        engine::SceneObject* tpl = LoadTemplate(path);
        if (!tpl) return;
        PoolMa::PrepareObj(pool, tpl);
    }
    PoolMa::PreCreate(pool, count);
}

int EffectMa::PooledCount(const std::string& path) { return PoolMa::HasCount(PoolName(path)); }

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::EffectMa>("Tessor.EffectMa").Constructible().StaticField("layer", &Tessor::EffectMa::layer);
    Class<Tessor::EffectPoolItem>("Tessor.EffectPoolItem")
        .Constructible()
        .Field("poolName", &Tessor::EffectPoolItem::poolName)
        .Field("listening", &Tessor::EffectPoolItem::listening);
}
