/*
 * Does all its work once, in Start: the two references and the area's corner count are checked
 * first, then each position from Create becomes an active, numbered copy of the template whose
 * handle is kept in placed.
 */
#include "Game/Fortress/AreaDrop.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Transform.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCodeTool/Behaviours/ProducelArea.h"

using namespace engine;

void AreaDrop::Start() {
    Tessor::ProducelArea* a = area.TryGet();
    SceneObject* tmpl = item.TryGet();
    if (!a || !tmpl) {
        Log::Error("AreaDrop on '" + gameObject()->name() + "': " + (a ? "item" : "area") +
                   " not set, nothing is placed");
        return;
    }
    // Too few corners: the area said so when it woke.
    const size_t needed = a->areaType == Tessor::ProducelArea::EAreaType::Triangle ? 3 : 4;
    if (a->points.size() < needed) return;
    const Quaternion rot = tmpl->transform()->rotation();
    int n = 0;
    for (const Vector3& p : a->Create(count)) {
        // The copy has its place and name before SetActive, so whatever activation starts finds
        // both settled. n grows only when a copy was made: a template named Mine gives Mine_0,
        // Mine_1 without gaps.
        SceneObject* copy = Instantiate(tmpl, p + Vector3(0, height, 0), rot);
        if (!copy) continue;
        copy->set_name(tmpl->name() + "_" + std::to_string(n++));
        copy->SetActive(true);
        placed.emplace_back(copy);
    }
}

RTTR_REGISTRATION {
    engine::reflect::Class<AreaDrop>("AreaDrop")
        .Constructible()
        .Field("area", &AreaDrop::area)
        .Field("item", &AreaDrop::item)
        .Field("count", &AreaDrop::count)
        .Field("height", &AreaDrop::height);
}
