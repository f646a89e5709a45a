#include "TessorCode/UI/UIPop.h"

#include "Engine/Core/DestroyBarrier.h"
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

// registered_ keeps Register and Unregister in pairs, so a repeated enable can't make one event
// queue its text twice.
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
    engine::Ref<UIPopText> ref(node);
    if (!ref) return;
    node->gameObject()->SetActive(false);  // its components' OnDisable may destroy it
    if (!ref || node->destroyRequested()) return;
    // Given back twice, a node would be handed out to two texts at once.
    for (const auto& stored : mNodeList)
        if (stored.TryGet() == node) return;
    mNodeList.emplace_back(node);
}

UIPopText* UIPop::GetNode(bool& noTemplate) {
    noTemplate = false;
    while (!mNodeList.empty()) {
        engine::Ref<UIPopText> top = mNodeList.back();
        mNodeList.pop_back();
        if (UIPopText* n = top.TryGet(); n && !n->destroyRequested()) {
            n->transform()->SetAsLastSibling();
            return n;
        }
    }
    UIPopText* tmpl = mNode.TryGet();
    if (!tmpl) {
        noTemplate = true;
        return nullptr;
    }
    // A copy of an active template wakes here, and may go at once.
    engine::Ref<UIPopText> n(engine::Instantiate(tmpl, transform()));
    if (!n) return nullptr;
    n->transform()->set_localScale(engine::Vector3(1, 1, 1));
    return n.TryGet();
}

void UIPop::Update() {
    // Run again from a node's moments below, it has nothing to add: the frame's
    // time is counted once and one text is taken per frame.
    if (updating_) return;
    mTimeCounter.timeCounter += engine::Time::deltaTime();
    if (mQueue.empty() || isShowLoading || mTimeCounter.timeCounter <= kSpacing) return;
    engine::DestroyBarrier barrier;  // the nodes' own moments below may destroy anything
    engine::Ref<UIPop> self(this);
    struct Updating {
        bool& flag;
        explicit Updating(bool& f) : flag(f) { flag = true; }
        ~Updating() { flag = false; }  // the barrier keeps the window's memory until after this
    } updating(updating_);
    bool noTemplate = false;
    UIPopText* found = GetNode(noTemplate);
    if (!self) return;
    if (noTemplate) {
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
    // The text is taken and the spacing restarts before the node's components
    // wake: they may show texts, empty the queue or run this again.
    PopText pop = std::move(mQueue.front());
    mQueue.pop_front();
    mTimeCounter.ResetCounter();
    engine::Ref<UIPopText> node(found);
    if (!node) return;  // the copy went as it woke: its text with it
    node->gameObject()->SetActive(true);
    if (!node) return;  // destroyed by its own OnEnable, or with the window
    node->SetInfo(pop);
}

}  // namespace Tessor
