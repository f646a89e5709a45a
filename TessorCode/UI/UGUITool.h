#pragma once
// Static helpers for UI code: filling row lists from data, property rows,
// re-parenting, a counting number and screen-to-canvas conversions.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Routine.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

namespace engine {
class Canvas;
class Camera;
class Text;
class ScrollRect;
}  // namespace engine

namespace Tessor {

// Static helpers for UI code.
class UGUITool {
public:
    // Makes `parent` show `dataCount` rows: existing children are reused, copies
    // of `row` (default: the first child) are added; each row is active exactly
    // when its index is below dataCount, and refresh(row, index) runs for every row.
    static void RefreshChild(int dataCount, engine::Transform* parent,
                             const std::function<void(engine::SceneObject*, int)>& refresh,
                             engine::SceneObject* row = nullptr);
    // Fills the row propertyList[index] (children "Origin", "Up", "ArrowImgUp", "ArrowImgDown").
    static void RefreshProperty(const std::vector<engine::SceneObject*>& propertyList, int index,
                                const std::string& attrName, float value, float nextValue, bool isMax);
    // Makes `ui` a child of `parent` (scale 1, no rotation, world position zero)
    // when it is not one already.
    static void AddChild(engine::SceneObject* parent, engine::SceneObject* ui);
    static void DoCenterChild(engine::ScrollRect* scroll, int index);
    // Counts the number in `t` from mOldScore to newScore over about `time` seconds
    // (updated every 0.01 s of game time, at least once a frame); it always ends showing newScore.
    static engine::Routine AnimationNum(engine::Text* t, int mOldScore, int newScore, float time);
    // The screen point as a local point of `ui` (zero when it misses the plane).
    static engine::Vector2 ConvertUIPos(engine::Canvas* canvas, engine::RectTransform* ui,
                                        const engine::Vector2& screenPos, engine::Camera* uiCamera);
    // The screen point as a world point on the plane of `ui` (zero when it misses).
    static engine::Vector3 ConvertUIWorldPos(engine::Canvas* canvas, engine::RectTransform* ui,
                                             const engine::Vector2& screenPos, engine::Camera* uiCamera);
};

}  // namespace Tessor
