#pragma once
// The pop-up window: floating texts notified through UIPopTextArgs are queued
// and shown one at a time, at most one per 0.4 s of game time, in order.
#include <deque>
#include <vector>

#include "Engine/UI/Canvas.h"
#include "TessorCode/Events/BaseEventArgs.h"
#include "TessorCode/Timer/FloatTimeCounter.h"
#include "TessorCode/UI/BaseUI.h"
#include "TessorCode/UI/PopText.h"
#include "TessorCode/UI/UIPopText.h"

namespace Tessor {

// The pop-up window: queues floating texts and shows them one at a time.
class UIPop : public BaseUI {
    RTTR_ENABLE(BaseUI)
public:
    engine::Ref<UIPopText> mNode;
    std::deque<PopText> mQueue;
    FloatTimeCounter mTimeCounter;
    engine::Ref<engine::Canvas> layerControl;
    bool isShowLoading = false;
    // Finished texts waiting for reuse; held by handle, destroyed ones are skipped.
    static inline std::vector<engine::Ref<UIPopText>> mNodeList;

    static constexpr float kSpacing = 0.4f;

    bool OnInit(std::any arg) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void Show(const BaseEventArgs& args);
    void OnLoadingShow(bool state) { isShowLoading = state; }
    // Deactivates the node and stores it for reuse (once; not when its
    // deactivation destroyed it).
    static void ReuseNode(UIPopText* node);

private:
    // The node for the next text, not yet switched on; null when there is none
    // (`noTemplate` tells that no node can be had at all).
    UIPopText* GetNode(bool& noTemplate);
    bool registered_ = false;
    bool warnedNoTemplate_ = false;
    bool updating_ = false;
};

}  // namespace Tessor
