#include "TessorCode/UI/UIPop.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/Time.h"
#include "Engine/Serialize/Instantiate.h"
#include "TessorCode/Events/EventMa.h"
#include "TessorCode/Events/FrameworkEvents.h"

namespace Tessor {

bool UIPop::OnInit(std::any) {
    mTimeCounter = FloatTimeCounter();
    return true;
}

void UIPop::OnEnable() {
    if (registered_) return;
    EventMa::Register(UIPopTextArgs::EventId, this, &UIPop::Show);
    registered_ = true;
}

void UIPop::OnDisable() {
    if (!registered_) return;
    EventMa::Unregister(UIPopTextArgs::EventId, this, &UIPop::Show);
    registered_ = false;
}

void UIPop::Show(const BaseEventArgs& args) {
    const auto* pop = dynamic_cast<const UIPopTextArgs*>(&args);
    if (!pop) return;
    mQueue.push_back({pop->isBulletPop, pop->text});
    if (layerControl.IsNull()) layerControl = GetComponent<engine::Canvas>();
    // Over every other window (a nested canvas sorts by its own order only when overriding).
    if (engine::Canvas* c = layerControl.TryGet()) {
        c->overrideSorting = true;
        c->set_sortingOrder(8000);
    }
}

void UIPop::ReuseNode(UIPopText* node) {
    if (!node) return;
    node->gameObject()->SetActive(false);
    // Given back twice, a node would be handed out to two texts at once.
    for (const auto& stored : mNodeList)
        if (stored.TryGet() == node) return;
    mNodeList.emplace_back(node);
}

UIPopText* UIPop::GetNode() {
    while (!mNodeList.empty()) {
        engine::Ref<UIPopText> top = mNodeList.back();
        mNodeList.pop_back();
        if (UIPopText* n = top.TryGet(); n && !n->destroyRequested()) {
            n->transform()->SetAsLastSibling();
            return n;
        }
    }
    UIPopText* tmpl = mNode.TryGet();
    if (!tmpl) return nullptr;
    UIPopText* n = engine::Instantiate(tmpl, transform());
    if (!n) return nullptr;
    n->gameObject()->SetActive(true);
    n->transform()->set_localScale(engine::Vector3(1, 1, 1));
    return n;
}

void UIPop::Update() {
    mTimeCounter.timeCounter += engine::Time::deltaTime();
    if (mQueue.empty() || isShowLoading || mTimeCounter.timeCounter <= kSpacing) return;
    engine::Ref<UIPop> self(this);
    UIPopText* node = GetNode();
    if (!self) return;
    if (!node) {
        // Nothing to show the texts with: said once, and the waiting texts are
        // dropped rather than kept (and reported) frame after frame.
        if (!warnedNoTemplate_)
            engine::Log::Error("UIPop: no floating-text template (mNode); " + std::to_string(mQueue.size()) +
                               " queued text(s) dropped");
        warnedNoTemplate_ = true;
        mQueue.clear();
        return;
    }
    warnedNoTemplate_ = false;
    PopText pop = mQueue.front();
    mQueue.pop_front();
    node->gameObject()->SetActive(true);
    node->SetInfo(pop);
    mTimeCounter.ResetCounter();
}

}  // namespace Tessor
