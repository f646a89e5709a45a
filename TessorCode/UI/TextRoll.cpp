/*
 * Shifts the listed items left by speed times the frame time and requeues those that reach the
 * band's edge. Awake takes the object's own rect and its direct children where range or rectList
 * is not set. Update does nothing for directions other than Left and skips items that no longer
 * exist.
 */
#include "TessorCode/UI/TextRoll.h"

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
    RectTransform* band = range.TryGet();
    if (!band) return;
    // The callback may destroy this component; self reveals that before the loop touches rectList
    // again.
    engine::Ref<TextRoll> self(this);
    const float step = speed * engine::Time::deltaTime();
    // By index: onNodeOne may change the list.
    for (size_t i = 0; i < rectList.size(); ++i) {
        RectTransform* item = rectList[i].TryGet();
        if (!item) continue;
        const float x = item->anchoredPosition().x - step;
        // With pivot 0.5, width 400 and position 0 the edge lies at -200.
        const float left = band->anchoredPosition().x - band->pivot().x * band->rect().width;
        if (x > left) {
            item->set_anchoredPosition(Vector2(x, item->anchoredPosition().y));
            continue;
        }
        // The search finds at least item itself, so right is not null afterwards.
        RectTransform* right = nullptr;
        for (auto& r : rectList)
            if (RectTransform* c = r.TryGet();
                c && (!right || c->anchoredPosition().x > right->anchoredPosition().x))
                right = c;
        item->set_anchoredPosition(Vector2(band->pivot().x * band->rect().width +
                                               right->anchoredPosition().x +
                                               right->pivot().x * right->rect().width,
                                           right->anchoredPosition().y));
        if (onNodeOne) onNodeOne(item);
        if (!self) return;
    }
}

}  // namespace Tessor
