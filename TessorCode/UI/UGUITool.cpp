/*
 * Helpers for UI code that fill lists from a template row, write attribute rows, attach children,
 * animate a number and convert screen points. They share no state. RefreshChild and AnimationNum
 * hold their objects in engine::Ref, because a callback or a wait gives other code the chance to
 * destroy them. Both conversions get their camera from CameraFor and return a zero vector when
 * there is no canvas or the conversion fails.
 */
#include "TessorCode/UI/UGUITool.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Log.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/Time.h"
#include "Engine/Serialize/Instantiate.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/RectTransformUtility.h"
#include "Engine/UI/Text.h"

namespace Tessor {

using engine::SceneObject;
using engine::Transform;

// Reuses the existing children in order, copies the template for missing ones and deactivates
// surplus ones instead of destroying them. With two children, a dataCount of 5 adds three copies,
// while a dataCount of 1 hides the second child.
void UGUITool::RefreshChild(int dataCount, Transform* parent,
                            const std::function<void(SceneObject*, int)>& refresh, SceneObject* row) {
    if (!parent) {
        engine::Log::Error("UGUITool.RefreshChild: no parent");
        return;
    }
    if (dataCount < 0) {
        engine::Log::Warning("UGUITool.RefreshChild: a row count below 0 counts as 0");
        dataCount = 0;
    }
    // The first child is the default template, so an empty parent needs an explicit row.
    if (!row && parent->childCount() > 0) row = parent->GetChild(0)->gameObject();
    engine::Ref<SceneObject> tmpl(row);
    engine::Ref<Transform> host(parent);
    const int total = std::max(dataCount, static_cast<int>(parent->childCount()));
    for (int i = 0; i < total; ++i) {
        Transform* p = host.TryGet();
        if (!p) return;  // a refresh callback destroyed the list
        SceneObject* item = nullptr;
        if (i < static_cast<int>(p->childCount())) {
            item = p->GetChild(static_cast<size_t>(i))->gameObject();
        } else {
            if (tmpl.IsNull()) {
                engine::Log::Error("UGUITool.RefreshChild: no row to copy");
                return;
            }
            item = engine::Instantiate(tmpl.TryGet(), p);
            item->transform()->set_localScale(engine::Vector3(1, 1, 1));
        }
        item->SetActive(i < dataCount);
        // The callback also runs for the deactivated rows, so it must cope with an index of
        // dataCount or more.
        if (refresh) refresh(item, i);
    }
}

namespace {
engine::Text* TextOfInUGUITool(SceneObject* row, const char* name) {
    Transform* t = row->transform()->Find(name);
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}
void SetActive(SceneObject* row, const char* name, bool on) {
    if (Transform* t = row->transform()->Find(name)) t->gameObject()->SetActive(on);
}
}  // namespace

void UGUITool::RefreshProperty(const std::vector<SceneObject*>& propertyList, int index,
                               const std::string& attrName, float value, float nextValue, bool isMax) {
    if (index < 0 || index >= static_cast<int>(propertyList.size()) ||
        !propertyList[static_cast<size_t>(index)]) {
        engine::Log::Error("UGUITool.RefreshProperty: no property row " + std::to_string(index));
        return;
    }
    SceneObject* row = propertyList[static_cast<size_t>(index)];
    // Both arrows go off first, so a row that is refreshed again does not keep its earlier arrow.
    // Equal values then count as up.
    SetActive(row, "ArrowImgUp", false);
    SetActive(row, "ArrowImgDown", false);
    SetActive(row, value <= nextValue ? "ArrowImgUp" : "ArrowImgDown", true);
    engine::Text* origin = TextOfInUGUITool(row, "Origin");
    engine::Text* up = TextOfInUGUITool(row, "Up");
    if (!origin || !up)
        engine::Log::Error("UGUITool.RefreshProperty: row '" + row->name() + "' lacks its texts");
    // The values are fractions: 0.25 is shown as 25 percent.
    if (origin) origin->set_text(attrName + engine::text::FormatSingle(value * 100.0f) + "%");
    // At the maximum there is no next value to show, so the arrow chosen above is taken away
    // again.
    if (isMax) {
        if (up) up->set_text("满级");
        SetActive(row, "ArrowImgUp", false);
        SetActive(row, "ArrowImgDown", false);
    } else if (up) {
        up->set_text(engine::text::FormatSingle(nextValue * 100.0f) + "%");
    }
}

void UGUITool::AddChild(SceneObject* parent, SceneObject* ui) {
    // A ui already under this parent is left alone, so its scale, rotation and position are not
    // reset.
    if (!parent || !ui || ui->transform()->parent() == parent->transform()) return;
    ui->transform()->SetParent(parent->transform(), true);
    ui->transform()->set_localScale(engine::Vector3(1, 1, 1));
    ui->transform()->set_rotation(engine::Quaternion::identity);
    ui->transform()->set_position(engine::Vector3(0, 0, 0));
}

void UGUITool::DoCenterChild(engine::ScrollRect*, int) {}

// Coroutine that counts the shown number from mOldScore to newScore. From 0 to 100 in 2 seconds,
// it shows 25 after half a second.
engine::Routine UGUITool::AnimationNum(engine::Text* t, int mOldScore, int newScore, float time) {
    engine::Ref<engine::Text> text(t);
    // The check on time also keeps the division below from dividing by zero.
    if (time > 0.0f && mOldScore != newScore) {
        // The shown value follows the game time since the start, so the count
        // takes about `time` seconds whatever the frame rate.
        const double start = engine::Time::time();
        while (true) {
            const double f = (engine::Time::time() - start) / time;
            if (f >= 1.0) break;
            // The difference is taken in double, since subtracting two distant ints could
            // overflow.
            const double value = mOldScore + (static_cast<double>(newScore) - mOldScore) * f;
            engine::Text* shown = text.TryGet();
            // The text may have been destroyed during the wait, which ends the animation.
            if (!shown) co_return;
            shown->set_text(std::to_string(static_cast<long long>(std::floor(value))));
            co_await engine::WaitSeconds{0.01f};
        }
    }
    // Sets the exact final value, and is the only step when there is nothing to animate.
    if (engine::Text* shown = text.TryGet()) shown->set_text(std::to_string(newScore));
}

namespace {
// A null cam is a valid result for an overlay canvas, so success is reported separately through
// the return value.
bool CameraFor(engine::Canvas* canvas, engine::Camera* uiCamera, engine::Camera*& cam) {
    if (!canvas) return false;
    switch (canvas->renderMode) {
        case engine::RenderMode::ScreenSpaceOverlay:
            cam = nullptr;
            return true;
        case engine::RenderMode::ScreenSpaceCamera:
        case engine::RenderMode::WorldSpace:
            cam = uiCamera;
            return true;
    }
    return false;
}
}  // namespace

engine::Vector2 UGUITool::ConvertUIPos(engine::Canvas* canvas, engine::RectTransform* ui,
                                       const engine::Vector2& screenPos, engine::Camera* uiCamera) {
    engine::Vector2 out(0, 0);
    engine::Camera* cam = nullptr;
    if (!CameraFor(canvas, uiCamera, cam)) return out;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(ui, screenPos, cam, out))
        return engine::Vector2(0, 0);
    return out;
}

engine::Vector3 UGUITool::ConvertUIWorldPos(engine::Canvas* canvas, engine::RectTransform* ui,
                                            const engine::Vector2& screenPos, engine::Camera* uiCamera) {
    engine::Vector3 out(0, 0, 0);
    engine::Camera* cam = nullptr;
    if (!CameraFor(canvas, uiCamera, cam)) return out;
    if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(ui, screenPos, cam, out))
        return engine::Vector3(0, 0, 0);
    return out;
}

}  // namespace Tessor
