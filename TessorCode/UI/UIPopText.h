#pragma once
// One floating text: a plain text rises 100 units in popTime seconds and
// vanishes; a scrolling text crosses the UI root from right to left in
// bulletTime seconds. Finished texts go back to UIPop's node stack.
#include "Engine/Core/Behaviour.h"
#include "Engine/Core/RectTransform.h"
#include "Engine/UI/Text.h"
#include "TessorCode/Timer/FloatTimeCounter.h"
#include "TessorCode/UI/PopText.h"

namespace Tessor {

// One floating text, rising or scrolling across.
class UIPopText : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    engine::Ref<engine::Text> mText;
    engine::Ref<engine::RectTransform> mTransform;
    bool mIsWorking = false;
    FloatTimeCounter mTime;
    engine::Vector2 mStartPos;
    engine::Vector2 mEndPos;
    PopText mPop;
    static inline float popTime = 1.0f;
    static inline float bulletTime = 8.0f;

    void Awake() override;
    void SetInfo(const PopText& pop);
    void Update() override;

private:
    void Finish();
};

}  // namespace Tessor
