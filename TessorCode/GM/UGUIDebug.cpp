/*
 * Keeps one cloned marker per id in imageDic. DebugId creates or refreshes a marker and flags it
 * as shown, Clear lowers the flags, and Update carries them over to the scene objects. Calling
 * Clear and then DebugId for the ids still wanted hides the rest without destroying their clones.
 */
#include "TessorCode/GM/UGUIDebug.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::UGUIDebug>("Tessor.UGUIDebug")
        .Constructible()
        .Field("target", &Tessor::UGUIDebug::target)
        .Field("debugPre", &Tessor::UGUIDebug::debugPre)
        .Field("isDebug", &Tessor::UGUIDebug::isDebug);
}

namespace Tessor {

void UGUIDebug::Awake() { instance_ = engine::Ref<UGUIDebug>(this); }

void UGUIDebug::DebugId(int id, const std::string& val, const engine::Vector3& screenPos) {
    if (!isDebug) return;
    auto it = imageDic.find(id);
    if (it == imageDic.end()) {
        engine::SceneObject* pre = debugPre.TryGet();
        engine::RectTransform* parent = target.TryGet();
        if (!pre || !parent) return;
        engine::SceneObject* copy = engine::Instantiate(pre, parent, true);
        DebugImg img;
        img.back = engine::Ref<engine::Image>(copy->GetComponentInChildren<engine::Image>(true));
        img.text = engine::Ref<engine::Text>(copy->GetComponentInChildren<engine::Text>(true));
        // Both parts are needed below, so a clone lacking either is destroyed and not stored; the
        // next call for this id tries again.
        if (!img.back || !img.text) {
            engine::Object::Destroy(copy);
            return;
        }
        it = imageDic.emplace(id, img).first;
    }
    DebugImg& img = it->second;
    img.text->set_text(val);
    img.back->gameObject()->set_name(std::to_string(id));
    img.back->transform()->set_position(screenPos);
    // Only the flag is set here; Update activates the object.
    img.isShow = true;
}

void UGUIDebug::Update() {
    for (auto& [id, img] : imageDic) {
        engine::Image* back = img.back.TryGet();
        // A marker whose image is gone is skipped, but its entry stays in the map.
        if (!back) continue;
        engine::SceneObject* go = back->gameObject();
        // Turning isDebug off hides the markers but leaves isShow alone, so they return when it is
        // turned on again.
        if (!isDebug) {
            go->SetActive(false);
        } else if (go->activeInHierarchy() != img.isShow) {
            go->SetActive(img.isShow);
        }
    }
}

void UGUIDebug::Clear() {
    for (auto& [id, img] : imageDic) img.isShow = false;
}

}  // namespace Tessor
