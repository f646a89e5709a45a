/*
 * Drives one floating text through a run: SetInfo fills in the words, restarts the clock and fixes
 * the start and end points, Update places the text between them by elapsed time, and Finish
 * switches it off and hands it to UIPop. A node is reused for later texts, so SetInfo has to reset
 * whatever the last run left behind.
 */
#include "TessorCode/UI/UIPopText.h"

#include <algorithm>

#include "Engine/Core/Log.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "TessorCode/UI/UIMa.h"
#include "TessorCode/UI/UIPop.h"

namespace Tessor {

using engine::Vector2;

void UIPopText::Awake() {
    if (mText.IsNull()) mText = GetComponent<engine::Text>();
    if (mTransform.IsNull()) mTransform = dynamic_cast<engine::RectTransform*>(transform());
}

void UIPopText::SetInfo(const PopText& pop) {
    mPop = pop;
    if (engine::Text* t = mText.TryGet()) t->set_text(pop.text);
    mIsWorking = true;
    mTime.ResetCounter();
    float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (engine::SceneObject* root = UIMa::UIRoot())
        if (auto* rt = dynamic_cast<engine::RectTransform*>(root->transform())) {
            w = rt->rect().width;
            h = rt->rect().height;
        }
    if (!pop.IsBullet) {
        mStartPos = Vector2(0, 0);
        mEndPos = Vector2(0, 100);
    } else {
        // One random height is kept for the whole crossing: with h 1080 it lies between 0 and 510,
        // and the inner max keeps the range from turning negative when h is below 60.
        const float y = engine::Random::Range(0.0f, std::max(0.0f, h / 2 - 30));
        mStartPos = Vector2(w, y);
        mEndPos = Vector2(-w, y);
    }
    if (engine::RectTransform* rt = mTransform.TryGet()) rt->set_anchoredPosition(mStartPos);
}

void UIPopText::Finish() {
    mIsWorking = false;
    engine::Ref<UIPopText> self(this);
    gameObject()->SetActive(false);  // its components' OnDisable may destroy it
    if (self) UIPop::ReuseNode(this);
}

void UIPopText::Update() {
    if (!mIsWorking) return;
    mTime.timeCounter += engine::Time::deltaTime();
    const float t = mTime.timeCounter;
    engine::RectTransform* rt = mTransform.TryGet();
    if (!mPop.IsBullet) {
        if (t > popTime) {
            Finish();
            return;
        }
        if (rt) rt->set_anchoredPosition(mStartPos + (mEndPos - mStartPos) * std::min(t / popTime, 1.0f));
        return;
    }
    Vector2 p = mStartPos + (mEndPos - mStartPos) * std::min(t / bulletTime, 1.0f);
    if (rt) rt->set_anchoredPosition(p);
    // The fraction is capped at 1, so from bulletTime on p.x equals -w and the end is met even
    // after a long frame. With w 1920, x is 0 halfway through.
    if (p.x <= mEndPos.x) {
        Finish();
        engine::Log::Info("弹幕回收完毕");
    }
}

}  // namespace Tessor
