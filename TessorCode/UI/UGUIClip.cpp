/*
 * Moves materials to clipping shaders found by name. Awake resolves replaceShaderNames before
 * clipping targetNode, because Clip searches only replaceShader. OnEnable clips the component's
 * own object a single time, recorded in isOne, while other callers may run Clip again for newly
 * added renderers.
 */
#include "TessorCode/UI/UGUIClip.h"

#include "Engine/Core/Log.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"

namespace Tessor {

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void UGUIClip::Awake() {
    if (content.IsNull()) content = dynamic_cast<engine::RectTransform*>(transform());
    for (const std::string& n : replaceShaderNames) {
        if (engine::Shader* s = engine::Shader::Find(n))
            replaceShader.emplace_back(s);
        else
            engine::Log::Warning("UGUIClip: no shader named '" + n + "'");
    }
    if (engine::SceneObject* t = targetNode.TryGet()) Clip(t);
}

void UGUIClip::OnEnable() {
    if (!isEnable || isOne) return;
    isOne = true;
    Clip(nullptr);
}

int UGUIClip::Clip(engine::SceneObject* target) {
    engine::RectTransform* panel = content.TryGet();
    if (!panel) {
        engine::Log::Warning("UGUIClip: no clip panel (content)");
        return 0;
    }
    engine::Vector3 corners[4];
    panel->GetWorldCorners(corners);
    // Two opposite corners serve as minimum and maximum of the rectangle.
    const float minX = corners[0].x, minY = corners[0].y, maxX = corners[2].x, maxY = corners[2].y;
    engine::SceneObject* root = target ? target : gameObject();
    int switched = 0;
    for (engine::Renderer* r : root->GetComponentsInChildren<engine::Renderer>(true)) {
        for (const auto& ref : r->sharedMaterials()) {
            engine::Material* m = ref.TryGet();
            engine::Shader* cur = m ? m->shader() : nullptr;
            // A material shared by two renderers is switched and counted once, since its new
            // shader already carries the suffix.
            if (!cur || EndsWith(cur->name(), "_Clip")) continue;
            // A shader "A" needs an entry named "A_Clip"; without one the material stays as it
            // was.
            const std::string want = cur->name() + "_Clip";
            engine::Shader* clip = nullptr;
            for (const auto& s : replaceShader)
                if (s && s->name() == want) clip = s.TryGet();
            if (!clip) continue;
            m->set_shader(clip);
            ++switched;
            // The rectangle is written only at the switch; "_MinX" stands in the check for all
            // four properties.
            if (m->HasProperty("_MinX")) {
                m->SetFloat("_MinX", minX);
                m->SetFloat("_MinY", minY);
                m->SetFloat("_MaxX", maxX);
                m->SetFloat("_MaxY", maxY);
            }
        }
    }
    return switched;
}

}  // namespace Tessor
