#pragma once
// A registry of labelled values that any code can set, drawn as a list in the
// immediate-mode GUI: labels, text fields and buttons, by number or by title.
#include <rttr/variant.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/GUI/GUIStyle.h"

namespace Tessor {

enum class GUIType { TextField = 0, Label = 1, Button = 2 };

// A registry of labelled values drawn as an immediate-mode GUI list.
class VxGUITools : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    class GUIUIBase {
    public:
        GUIType type = GUIType::Label;
        rttr::variant parameter;
        std::string title;
        // A button's caption, kept apart from the click result stored in parameter.
        std::string caption;
    };

    // Entries in insertion order. A list, so an entry handed out by ShowUI stays
    // where it is while others are added or removed.
    template <typename K>
    class Registry {
    public:
        GUIUIBase* Find(const K& key) {
            for (auto& e : entries)
                if (e.first == key) return &e.second;
            return nullptr;
        }
        GUIUIBase& Add(const K& key) {
            entries.emplace_back(key, GUIUIBase());
            return entries.back().second;
        }
        bool Remove(const K& key) {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->first == key) {
                    entries.erase(it);
                    return true;
                }
            return false;
        }
        size_t size() const { return entries.size(); }
        void Clear() { entries.clear(); }
        std::list<std::pair<K, GUIUIBase>> entries;
    };

    static inline Registry<int> dic;
    static inline Registry<std::string> strDic;
    static inline int Count = 0;
    static inline engine::GUIStyle curStyle;

    int fontSize = 39;
    bool isShow = true;

    static int AddUI(GUIType type, const rttr::variant& o);
    static GUIUIBase* ShowUI(int id, GUIType type, const rttr::variant& o);
    static GUIUIBase* ShowUI(int id, const rttr::variant& o) { return ShowUI(id, GUIType::Label, o); }
    static GUIUIBase* ShowUI(const std::string& title, const rttr::variant& o);
    static int GetId();
    static void RemoveUI(int id);
    static rttr::variant GetParameter(int id, bool reset);
    static void SetParameter(int id, const rttr::variant& o);
    // Empties the registry and the numbering.
    static void ResetAll();

    void Awake() override;
    void OnGUI() override;

private:
    static void Draw(GUIUIBase& e);
    static void SetParameterOf(GUIUIBase& e, GUIType type, const rttr::variant& o);
};

}  // namespace Tessor
