/*
 * Builds the level rows by copying a template and filling each copy from the level list and the
 * stored progress. Start calls Refresh, which clears the rows of an earlier pass and makes new
 * ones, so it can be run again after progress changes. An open row's button leads to Play, which
 * unloads the active scene and asks for the chosen one by name.
 */
#include "Game/UILevels.h"

#include <cstdio>
#include <vector>

#include "Engine/Core/Log.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Scene.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/Serialize/SceneManager.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/LevelList.h"
#include "Game/LevelProgress.h"

using namespace engine;

namespace {
std::string LevelPlaceName(int place) {
    switch (place) {
        case 1:
            return "1st";
        case 2:
            return "2nd";
        case 3:
            return "3rd";
        default:
            return std::to_string(place) + "th";
    }
}

void SetLevelRowText(Transform* row, const char* child, const std::string& text) {
    Transform* t = row->Find(child);
    // A row without this child, or a child without a Text, is passed over silently, so a template
    // may leave labels out.
    if (auto* label = t ? t->GetComponent<Text>() : nullptr) label->set_text(text);
}
}  // namespace

void UILevels::Start() { Refresh(); }

std::string UILevels::BestText(const std::string& scene) {
    int place = LevelProgress::BestPlace(scene);
    // 0 stands for no stored finish. Otherwise a place of 2 and a time of 74.52 give "Best: 2nd,
    // 74.5 s".
    if (place <= 0) return "Not finished yet";
    char buf[64];
    std::snprintf(buf, sizeof buf, "Best: %s, %.1f s", LevelPlaceName(place).c_str(),
                  LevelProgress::BestTime(scene));
    return buf;
}

void UILevels::Refresh() {
    SceneObject* tmpl = rowTemplate.TryGet();
    RectTransform* parent = list.TryGet();
    if (!tmpl || !parent) {
        Log::Error("UILevels on '" + gameObject()->name() + "': rowTemplate or list is not set");
        return;
    }
    tmpl->SetActive(false);
    // Rows of an earlier pass go.
    for (size_t i = parent->childCount(); i-- > 0;) {
        SceneObject* child = parent->GetChild(i)->gameObject();
        // The name prefix marks the rows made below, so the template and other children of the
        // list stay. Renaming the rows without changing this test would pile up duplicates. The
        // index runs down so that a removal cannot shift children still to be visited.
        if (child != tmpl && child->name().rfind("Level ", 0) == 0) Object::Destroy(child);
    }
    std::vector<LevelEntry> levels = LevelList::Load();
    rows_ = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        SceneObject* row = Instantiate(tmpl, parent);
        // A failed copy leaves a gap, since positions follow i, and is not counted in rows_.
        if (!row) continue;
        row->set_name("Level " + levels[i].scene);
        row->SetActive(true);
        if (auto* rt = dynamic_cast<RectTransform*>(row->transform())) {
            Vector2 p = rt->anchoredPosition();
            // Offsets start from the template's own position: with y at -100 and a spacing of 150,
            // the third row lands at -400.
            rt->set_anchoredPosition({p.x, p.y - rowSpacing * static_cast<float>(i)});
        }
        const bool open = LevelList::Unlocked(levels, i);
        SetLevelRowText(
            row->transform(), "Title",
            std::to_string(i + 1) + ". " + (levels[i].title.empty() ? levels[i].scene : levels[i].title));
        // The i - 1 in the locked branch cannot wrap: Unlocked is true for index 0, so a locked
        // row has a level before it.
        SetLevelRowText(row->transform(), "Best",
                        open ? BestText(levels[i].scene)
                             : "Finish " +
                                   (levels[i - 1].title.empty() ? levels[i - 1].scene : levels[i - 1].title) +
                                   " to open");
        if (Transform* lock = row->transform()->Find("Lock")) lock->gameObject()->SetActive(!open);
        if (auto* button = row->GetComponent<Button>()) {
            button->set_interactable(open);
            // The listener keeps its own copy of the name, because levels is gone by the time the
            // button is clicked.
            std::string scene = levels[i].scene;
            button->onClick.AddListener([scene] { Play(scene); });
        }
        // Halves the colour but keeps alpha. Each pass starts from fresh copies of the template,
        // so the darkening does not add up over refreshes.
        if (auto* image = row->GetComponent<Image>(); image && !open) {
            Color c = image->color();
            image->set_color(Color(c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a));
        }
        ++rows_;
    }
}

void UILevels::Play(const std::string& scene) {
    std::string name = scene;  // the screen and its rows go with the old scene
    if (Scene* active = SceneManager::GetActiveScene()) SceneManager::UnloadScene(active);
    SceneManager::LoadSceneAsync(name);
}

RTTR_REGISTRATION {
    engine::reflect::Class<UILevels>("UILevels")
        .Constructible()
        .Field("rowTemplate", &UILevels::rowTemplate)
        .Field("list", &UILevels::list)
        .Field("rowSpacing", &UILevels::rowSpacing)
        .Method("Refresh", &UILevels::Refresh);
}
