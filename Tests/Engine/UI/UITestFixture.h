/*
 * Gives each UI test a fresh canvas with a raycaster, on top of the engine fixture. Input and
 * event state are static, so they are reset before the canvas is made, and input again after
 * teardown.
 */
#pragma once
// A canvas on a 720 x 1280 screen for UI tests.
#include "Engine/Core/RectTransform.h"
#include "Engine/Core/Screen.h"
#include "Engine/Input/Input.h"
#include "Engine/Tween/TweenEngine.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/GraphicRaycaster.h"
#include "Tests/Support/EngineTest.h"

namespace engine::test {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::Reset();
        EventSystem::ResetState();
        Screen::SetSize(720, 1280);
        canvasObj = SceneObject::CreateUI("Canvas");
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<GraphicRaycaster>();
    }
    void TearDown() override {
        // Tweens go first, while the objects they animate still exist; the base teardown follows.
        TweenEngine::Clear();
        EngineTest::TearDown();
        Input::Reset();
    }
    static RectTransform* RT(SceneObject* o) { return static_cast<RectTransform*>(o->transform()); }
    // A null parent means the canvas itself, so widgets made without one are its direct children.
    RectTransform* Child(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {0, 0}) {
        auto* o = SceneObject::CreateUI(name, parent ? parent : canvasObj->transform());
        RectTransform* rt = RT(o);
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }
    // Log lines containing `part`.
    int CountLog(const std::string& part) const {
        int n = 0;
        // Counts matching lines, not matches: a line containing part twice adds one.
        for (auto& l : log->lines()) n += l.text.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace engine::test
