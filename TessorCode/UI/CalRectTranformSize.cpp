/*
 * Adds up the sizes of the listed rects, or of the direct children when the list is empty, and
 * writes the chosen totals into this object's own rect, on enable or on call.
 */
#include "TessorCode/UI/CalRectTranformSize.h"

#include "Engine/Core/SceneObject.h"

namespace Tessor {

using engine::RectTransform;

void CalRectTranformSize::OnEnable() {
    if (isEnableCal) CalSize();
}

void CalRectTranformSize::CalSize() {
    width = height = 0.0f;
    std::vector<RectTransform*> items;
    if (calRect.empty()) {
        for (size_t i = 0; i < transform()->childCount(); ++i)
            if (auto* c = dynamic_cast<RectTransform*>(transform()->GetChild(i))) items.push_back(c);
    } else {
        for (auto& r : calRect)
            if (RectTransform* c = r.TryGet()) items.push_back(c);
    }
    for (RectTransform* c : items) {
        if (ignoreInActive && !c->gameObject()->activeInHierarchy()) continue;
        if (isSizeWidth) width += c->sizeDelta().x;
        if (isSizeHeight) height += c->sizeDelta().y;
    }
    auto* own = dynamic_cast<RectTransform*>(transform());
    if (!own) return;
    engine::Vector2 size = own->sizeDelta();
    // An axis whose flag is off keeps its present size. With both flags on, items of 100 x 20 and
    // 50 x 30 give 150 x 50.
    if (isSizeWidth) size.x = width;
    if (isSizeHeight) size.y = height;
    own->set_sizeDelta(size);
}

}  // namespace Tessor
