#pragma once
// Sizes a layout (groups, fitters) asks of an element. -1 means "no opinion".
#include "Engine/Core/Behaviour.h"

namespace engine {

// The sizes a layout asks of an element.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0; }
    virtual float minHeight() const { return 0; }
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    // Higher priority overrides lower on the same object.
    virtual int layoutPriority() const { return 0; }
};

// Designer overrides of an object's layout sizes.
class LayoutElement : public Behaviour, public ILayoutElement {
    RTTR_ENABLE(Behaviour)
public:
    bool ignoreLayout = false;
    float minWidth_ = -1, minHeight_ = -1;
    float preferredWidth_ = -1, preferredHeight_ = -1;
    float flexibleWidth_ = -1, flexibleHeight_ = -1;

    float minWidth() const override { return minWidth_; }
    float minHeight() const override { return minHeight_; }
    float preferredWidth() const override { return preferredWidth_; }
    float preferredHeight() const override { return preferredHeight_; }
    float flexibleWidth() const override { return flexibleWidth_; }
    float flexibleHeight() const override { return flexibleHeight_; }
    int layoutPriority() const override { return 1; }
};

class SceneObject;
class RectTransform;

namespace layout {
// The object's layout size along `axis` (0 width, 1 height): the highest-priority
// non-negative answer of its layout elements; `kind` 0 min, 1 preferred, 2 flexible.
// Without an answer: min 0, preferred the current rect size, flexible 0.
float GetSize(const RectTransform* rt, int axis, int kind);
inline float GetPreferredSize(const RectTransform* rt, int axis) { return GetSize(rt, axis, 1); }
inline float GetMinSize(const RectTransform* rt, int axis) { return GetSize(rt, axis, 0); }
}  // namespace layout

}  // namespace engine
