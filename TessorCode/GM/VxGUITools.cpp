/*
 * Keeps GUI entries in two static registries, dic by number and strDic by title, and draws both in
 * OnGUI. Callers add or update entries through AddUI and ShowUI; text typed and button clicks are
 * written back into an entry's parameter, where GetParameter picks them up. The registries are
 * shared by all instances, while isShow and fontSize belong to each.
 */
#include "TessorCode/GM/VxGUITools.h"

#include "Engine/GUI/GUI.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/ValueText.h"

RTTR_REGISTRATION {
    engine::reflect::Class<Tessor::VxGUITools>("Tessor.VxGUITools")
        .Constructible()
        .Field("fontSize", &Tessor::VxGUITools::fontSize)
        .Field("isShow", &Tessor::VxGUITools::isShow);
}

namespace Tessor {

void VxGUITools::SetParameterOf(GUIUIBase& e, GUIType type, const rttr::variant& o) {
    e.type = type;
    e.parameter = o;
    if (type == GUIType::Button && o.is_type<std::string>()) e.caption = o.get_value<std::string>();
}

int VxGUITools::AddUI(GUIType type, const rttr::variant& o) {
    ++Count;
    // ShowUI may have taken this number already. Its entry is then reused, because a second one
    // with the same key would be drawn but not reachable through Find.
    GUIUIBase& e = dic.Find(Count) ? *dic.Find(Count) : dic.Add(Count);
    SetParameterOf(e, type, o);
    return Count;
}

VxGUITools::GUIUIBase* VxGUITools::ShowUI(int id, GUIType type, const rttr::variant& o) {
    GUIUIBase* e = dic.Find(id);
    if (!e) e = &dic.Add(id);
    SetParameterOf(*e, type, o);
    return e;
}

VxGUITools::GUIUIBase* VxGUITools::ShowUI(const std::string& title, const rttr::variant& o) {
    GUIUIBase* e = strDic.Find(title);
    // Type and title are set on creation only, so a type changed through the returned pointer
    // survives later calls.
    if (!e) {
        e = &strDic.Add(title);
        e->type = GUIType::Label;
        e->title = title;
    }
    e->parameter = o;
    return e;
}

int VxGUITools::GetId() { return Count++; }

void VxGUITools::RemoveUI(int id) { dic.Remove(id); }

rttr::variant VxGUITools::GetParameter(int id, bool reset) {
    GUIUIBase* e = dic.Find(id);
    if (!e) return {};
    // Copied before the reset, so the caller still receives the old value. Resetting lets a click
    // or text be consumed once.
    rttr::variant v = e->parameter;
    if (reset) e->parameter = rttr::variant();
    return v;
}

void VxGUITools::SetParameter(int id, const rttr::variant& o) {
    if (GUIUIBase* e = dic.Find(id)) e->parameter = o;
}

void VxGUITools::ResetAll() {
    dic.Clear();
    strDic.Clear();
    Count = 0;
}

void VxGUITools::Awake() {
    curStyle = engine::GUIStyle();
    curStyle.normal.textColor = engine::Color::black;
    curStyle.fontSize = 38;
}

void VxGUITools::Draw(GUIUIBase& e) {
    const std::string prefix = e.title + ": ";
    switch (e.type) {
        case GUIType::Label:
            engine::GUILayout::Label(prefix + ValueText(e.parameter), curStyle);
            break;
        case GUIType::TextField: {
            std::string text = engine::GUILayout::TextField(prefix + ValueText(e.parameter), curStyle);
            // Keep the value only: storing the title too would repeat it every pass.
            if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
            e.parameter = text;
            break;
        }
        case GUIType::Button:
            // The click result is replaced on each pass, so it has to be fetched before the next
            // one.
            e.parameter = engine::GUILayout::Button(e.caption, curStyle);
            break;
    }
}

void VxGUITools::OnGUI() {
    // curStyle is static, so this replaces the size set in Awake before anything is drawn.
    curStyle.fontSize = fontSize;
    if (!isShow) return;
    for (auto& entry : dic.entries) Draw(entry.second);
    for (auto& entry : strDic.entries) Draw(entry.second);
}

}  // namespace Tessor
