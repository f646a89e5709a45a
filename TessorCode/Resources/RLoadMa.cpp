/*
 * Supplies the steps of the RLoadMa templates that need no template type: key suffixes, the
 * missing-asset line and copying.
 */
#include "TessorCode/Resources/RLoadMa.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeNameTable.h"
#include "Engine/Serialize/Instantiate.h"

namespace Tessor {

namespace {

// True when `t` is, or derives from, the registered class `name`.
bool IsKind(const rttr::type& t, const char* name) {
    // An unregistered name gives an invalid type, which matches nothing.
    rttr::type kind = engine::reflect::TypeByName(name);
    return kind.is_valid() && (t == kind || t.is_derived_from(kind));
}

}  // namespace

std::string RLoadMa::SuffixFor(const std::string& path, const rttr::type& t) {
    // A dot anywhere counts, folder names and the prefix included: "ui.v2/icon" stays as it is.
    if (path.find('.') != std::string::npos) return path;
    if (t == rttr::type::get<engine::SceneObject>()) return path + ".prefab";
    if (IsKind(t, "Sprite")) return path + ".png";
    if (IsKind(t, "AudioClip")) return path + ".wav";
    if (IsKind(t, "TextAsset")) return path + ".txt";
    return path;
}

void RLoadMa::LogMissing(const std::string& path) { engine::Log::Info("不存在: " + path); }

engine::Object* RLoadMa::Copy(engine::Object* o) {
    // Scene objects and components have copy routines of their own, so they are tested before the
    // general one.
    if (auto* so = dynamic_cast<engine::SceneObject*>(o)) return engine::Instantiate(so);
    if (auto* c = dynamic_cast<engine::Component*>(o)) return engine::InstantiateComponent(c);
    return engine::InstantiateObject(o);
}

}  // namespace Tessor
