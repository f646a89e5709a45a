/*
 * Starts the list, the score count and the first floating texts, then repeats the pop-ups on a
 * clock. Start sets everything going once; Update adds up frame time and uses systemSent_ to send
 * a single system pop-up per round.
 */
#include "Game/Showcase/UiShowcaseDemo.h"

#include <string>

#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/UI/UGUITool.h"
#include "TessorCode/UI/UIPopTool.h"

void UiShowcaseDemo::Start() {
    if (Tessor::InfinityGridLayoutGroup* g = grid.TryGet()) {
        // Set before Init, so the callback is in place when the list is built. Indices start at 0,
        // so index 0 reads "Item 1".
        g->onUpdateBack = [](int index, engine::Transform* child) {
            if (auto* t = child->gameObject()->GetComponentInChildren<engine::Text>(true))
                t->set_text("Item " + std::to_string(index + 1));
        };
        g->Init(items);
    }
    if (engine::Text* t = score.TryGet())
        t->StartRoutine(Tessor::UGUITool::AnimationNum(t, 0, targetScore, 3.0f));
    Tessor::UIPopTool::ShowPop("POP!");
    Tessor::UIPopTool::ShowBulletPop("scrolling text");
}

void UiShowcaseDemo::Update() {
    clock_ += engine::Time::deltaTime();
    // With loopSeconds at 4, the system pop-up comes at 2 seconds and the floating text at 4.
    // Without the flag it would be sent on every frame of the second half.
    if (!systemSent_ && clock_ >= loopSeconds / 2) {
        systemSent_ = true;
        Tessor::UIPopTool::SystemPop("SYSTEM POP");
    }
    if (clock_ >= loopSeconds) {
        // Clock and flag are reset together; otherwise the next round would have no system pop-up.
        clock_ = 0.0;
        systemSent_ = false;
        Tessor::UIPopTool::ShowPop("POP!");
    }
}

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<UiShowcaseDemo>("UiShowcaseDemo")
        .Constructible()
        .Field("score", &UiShowcaseDemo::score)
        .Field("grid", &UiShowcaseDemo::grid)
        .Field("items", &UiShowcaseDemo::items)
        .Field("targetScore", &UiShowcaseDemo::targetScore)
        .Field("loopSeconds", &UiShowcaseDemo::loopSeconds);
}
