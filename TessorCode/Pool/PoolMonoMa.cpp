/*
 * Builds pools from the prepare list on waking: each usable entry first gets its pool and
 * template, then its advance copies.
 */
#include "TessorCode/Pool/PoolMonoMa.h"

#include "Engine/Reflect/Register.h"
#include "TessorCode/Pool/PoolMa.h"

namespace Tessor {

void PoolMonoMa::Awake() {
    for (const PoolDic& entry : prepare) {
        engine::SceneObject* go = entry.go.TryGet();
        // Entries without a live template or a name are skipped.
        if (!go || entry.name.empty()) continue;
        PoolMa::PrepareObj(entry.name, go);
        // Must follow PrepareObj, since PreCreate ignores unknown names and copies the template
        // set there. A count of 0 leaves the pool empty.
        PoolMa::PreCreate(entry.name, entry.createPreCount);
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::PoolDic>("Tessor.PoolDic")
        .Constructible()
        .Field("name", &Tessor::PoolDic::name)
        .Field("go", &Tessor::PoolDic::go)
        .Field("createPreCount", &Tessor::PoolDic::createPreCount);
    Class<Tessor::PoolMonoMa>("Tessor.PoolMonoMa")
        .Constructible()
        .Field("prepare", &Tessor::PoolMonoMa::prepare);
}
