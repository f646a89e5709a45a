/*
 * Scrolls items left each frame and moves those that reach the band's left edge to the back of the
 * row. Awake fills an unset band and an empty list from the object's own transform and its
 * children, and Update relies on both. Nothing moves unless the direction is Left and a band is
 * set.
 */
#include "TessorCode/UI/TextRoll.h"

#include <algorithm>

#include "Engine/Core/CallOut.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"

namespace Tessor {

using engine::RectTransform;
using engine::Vector2;

void TextRoll::Awake() {
    if (range.IsNull()) range = dynamic_cast<RectTransform*>(transform());
    if (rectList.empty()) {
        for (size_t i = 0; i < transform()->childCount(); ++i)
            if (auto* rt = dynamic_cast<RectTransform*>(transform()->GetChild(i))) rectList.emplace_back(rt);
    }
}

void TextRoll::Update() {
    if (dir != Direction::Left) return;
    if (range.IsNull()) return;
    engine::Ref<TextRoll> self(this);
    const float step = speed * engine::Time::deltaTime();
    // The items there were when the pass began: onNodeOne may add, remove or
    // clear items (one taken out is not moved any more), destroy them or the band.
    const std::vector<engine::Ref<RectTransform>> items = rectList;
    for (const auto& ref : items) {
        RectTransform* item = ref.TryGet();
        RectTransform* band = range.TryGet();
        if (!band) return;
        if (!item || std::none_of(rectList.begin(), rectList.end(),
                                  [item](const engine::Ref<RectTransform>& r) { return r.TryGet() == item; }))
            continue;
        const float x = item->anchoredPosition().x - step;
        // The band's left edge comes from its pivot: at x 0 with pivot 0.5 and width 400 it is
        // -200, so an item stepping from -199.9 to -200.1 wraps.
        const float left = band->anchoredPosition().x - band->pivot().x * band->rect().width;
        if (x > left) {
            item->set_anchoredPosition(Vector2(x, item->anchoredPosition().y));
            continue;
        }
        // The item is itself in rectList, as checked above, so this search always finds something;
        // a lone item is measured against its own position.
        RectTransform* right = nullptr;
        for (auto& r : rectList)
            if (RectTransform* c = r.TryGet();
                c && (!right || c->anchoredPosition().x > right->anchoredPosition().x))
                right = c;
        item->set_anchoredPosition(Vector2(band->pivot().x * band->rect().width +
                                               right->anchoredPosition().x +
                                               right->pivot().x * right->rect().width,
                                           right->anchoredPosition().y));
        engine::CallOut::Run("TextRoll.onNodeOne", onNodeOne, item);
        if (!self) return;
    }
}

}  // namespace Tessor
