/*
 * Casts a ray ahead of the bullet each frame and, on a hit, passes the attack on as text, spawns
 * the effect and destroys the bullet's object. Direction and speed come from the OUBullet on the
 * same object, which Start looks up. Receivers run arbitrary code in the middle of this, so
 * objects are held through Ref and tested again after each call out.
 */
#include "TessorCodeTool/Behaviours/Shooting/BulletItem.h"

#include <unordered_set>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/LayerMask.h"
#include "Engine/Physics/Physics.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Physics/RayParentDelivery.h"
#include "TessorCodeTool/Behaviours/Shooting/IAttackItem.h"
#include "TessorCodeTool/Behaviours/Shooting/PackTransform.h"
#include "TessorCodeTool/Behaviours/Units/OUSelfDestroy.h"

using namespace engine;

namespace Tessor {

void BulletItem::Start() { bullet = GetComponent<OUBullet>(); }

void BulletItem::Update() {
    OUBullet* b = bullet.TryGet();
    if (!b) {
        warnNoBullet_.Warning("BulletItem on '" + gameObject()->name() + "': no OUBullet beside it");
        return;
    }
    if (b->direction.sqrMagnitude() < 1e-12f) return;
    // A missing layer gives a negative index, which must not be used as a shift count, so the mask
    // then covers all layers. Index 2 would give ~4, every layer but that one.
    int ignore = LayerMask::NameToLayer("Ignore Raycast");
    int mask = ignore >= 0 ? ~(1 << ignore) : Physics::AllLayers;
    RaycastHit hit;
    // The ray is as long as one frame's travel at `speed`: 10 units per second over 0.02 s reaches
    // 0.2 units.
    if (!Physics::Raycast(transform()->position(), b->direction, hit, b->speed * Time::deltaTime(), mask))
        return;
    Ref<SceneObject> self(gameObject());
    const Vector3 point = hit.point;
    Ref<SceneObject> struck(hit.collider ? hit.collider->gameObject() : nullptr);
    if (isExplode)
        Explode();
    else
        SingleEntity(struck.TryGet(), hit);
    // A receiver may have removed the bullet already.
    if (self.IsNull()) return;
    // HitFx reads the hitEffect member, so it may run only after the check that this bullet still
    // exists.
    HitFx(point);
    if (SceneObject* o = self.TryGet()) {
        o->SetActive(false);
        // This destroys the behaviour too, so no member may be touched afterwards.
        Object::DestroyImmediate(o);
    }
}

void BulletItem::SingleEntity(SceneObject* go) { Hurt(go, nullptr); }

void BulletItem::SingleEntity(SceneObject* go, const RaycastHit& hit) { Hurt(go, &hit); }

void BulletItem::Hurt(SceneObject* go, const RaycastHit* hit) {
    if (!go) return;
    const std::string text = std::to_string(attack);
    // A delivery on the struck object itself takes precedence, and IAttackItem is then not looked
    // for. A blast passes no hit record, which leaves hit3D as it was.
    if (auto* d = go->GetComponent<RayParentDelivery>()) {
        // The receiver reads where it was struck from the delivery's hit record.
        if (hit) d->hit3D = *hit;
        d->rayArgs = text;
        d->Execute();
        return;
    }
    if (auto* item = go->GetComponentInParent<IAttackItem>()) item->OnAttackSelf(text);
}

void BulletItem::Explode() {
    std::vector<Collider*> found = Physics::OverlapSphere(transform()->position(), radius);
    // The cap counts colliders before they are grouped, so 200 parts of one pack still make a
    // single target.
    if (found.size() > 200) found.resize(200);
    // One target per pack (the first of its colliders), one per loose collider.
    std::vector<Ref<SceneObject>> targets;
    std::unordered_set<PackTransform*> packs;
    for (Collider* c : found) {
        if (auto* pack = c->GetComponentInParent<PackTransform>()) {
            // insert reports false for a pack already seen. Three colliders of one pack and two
            // loose ones therefore give three targets.
            if (!packs.insert(pack).second) continue;
            pack->delivery = c->transform();
        }
        targets.emplace_back(c->gameObject());
    }
    Ref<BulletItem> self(this);
    // Hurting one target may destroy others or this bullet, so each is checked just before use.
    for (const Ref<SceneObject>& t : targets) {
        if (self.IsNull()) return;
        if (SceneObject* o = t.TryGet()) SingleEntity(o);
    }
}

void BulletItem::HitFx(const Vector3& point) {
    SceneObject* fx = hitEffect.TryGet();
    if (!fx) return;
    SceneObject* copy = Instantiate(fx, point, Quaternion::identity);
    if (!copy) return;
    copy->SetActive(true);
    copy->AddComponent<OUSelfDestroy>();
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::BulletItem;
    engine::reflect::Class<BulletItem>("Tessor.BulletItem")
        .Constructible()
        .Field("hitEffect", &BulletItem::hitEffect)
        .Field("isExplode", &BulletItem::isExplode)
        .Field("radius", &BulletItem::radius)
        .Field("attack", &BulletItem::attack)
        .Method("Explode", &BulletItem::Explode);
}
