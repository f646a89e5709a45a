/*
 * Lines up the rect children of a box through their anchored positions. Sort first totals sizes
 * and gaps, which centring needs, then walks the children with a running offset. Awake only fills
 * in rt, so callers run Sort themselves.
 */
#include "TessorCode/UI/UGUISortChild.h"

#include <vector>

namespace Tessor {

using engine::RectTransform;
using engine::Vector2;

void UGUISortChild::Awake() {
    if (rt.IsNull()) rt = dynamic_cast<RectTransform*>(transform());
}

void UGUISortChild::Sort() {
    RectTransform* box = rt.TryGet();
    if (!box) box = dynamic_cast<RectTransform*>(transform());
    if (!box) return;
    std::vector<RectTransform*> kids;
    for (size_t i = 0; i < box->childCount(); ++i)
        if (auto* c = dynamic_cast<RectTransform*>(box->GetChild(i))) kids.push_back(c);
    maxWidth = maxHeight = maxSpace = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        maxWidth += kids[i]->rect().width;
        maxHeight += kids[i]->rect().height;
        // Gaps count only between children: three of width 100 with space 10 total 320.
        if (i + 1 < kids.size()) {
            maxWidth += space;
            maxHeight += space;
            maxSpace += space;
        }
    }
    const bool center = layoutType == LayoutType::Center;
    float w = 0.0f, h = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
        RectTransform* c = kids[i];
        if (direction == LayoutDirection::Horizontal) {
            c->set_anchoredPosition(Vector2(center ? w - maxWidth / 2 + space : w + space, 0));
            w += c->rect().width;
        } else {
            const float ch = c->rect().height;
            // Centred, three children of height 100 with space 10 land at 110, 0 and -110.
            const float y =
                center ? maxHeight / 2 + h - ch / 2 - space * static_cast<float>(i) : h - ch / 2 - space / 2;
            c->set_anchoredPosition(Vector2(0, y));
            h -= ch;
        }
    }
}

}  // namespace Tessor
