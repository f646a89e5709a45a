#pragma once
// A sprite drawn in a rectangle: simple (stretched, optionally keeping the
// sprite's aspect), sliced (borders kept, centre stretched) or filled (a part
// of the rect by fillAmount). Without a sprite it is a plain coloured quad.
#include <string>

#include "Engine/Render/Sprite.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/LayoutElement.h"

namespace engine {

// A sprite drawn in a rectangle: simple, sliced or filled.
class Image : public Graphic, public ILayoutElement {
    RTTR_ENABLE(Graphic)
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    Sprite* sprite() const { return sprite_.TryGet(); }
    void set_sprite(Sprite* s);
    Type type() const { return type_; }
    void set_type(Type t);
    float fillAmount() const { return fillAmount_; }
    // Clamped to [0, 1].
    void set_fillAmount(float f);
    FillMethod fillMethod() const { return fillMethod_; }
    void set_fillMethod(FillMethod m);
    // 0: from the left / bottom; 1: from the right / top.
    int fillOrigin() const { return fillOrigin_; }
    void set_fillOrigin(int o);
    bool preserveAspect() const { return preserveAspect_; }
    void set_preserveAspect(bool p);

    // Loads a sprite from the resources folder; an error line (and the old
    // sprite kept) when there is none.
    bool LoadSprite(const std::string& path);
    // Sets the sprite's pixel size as the rect size.
    void SetNativeSize();

    // Layout: the sprite's size (0 without a sprite).
    float preferredWidth() const override;
    float preferredHeight() const override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Sprite> sprite_;
    Type type_ = Type::Simple;
    float fillAmount_ = 1.0f;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    int fillOrigin_ = 0;
    bool preserveAspect_ = false;
};

// A texture drawn in a rectangle.
class RawImage : public Graphic {
    RTTR_ENABLE(Graphic)
public:
    Texture* texture() const { return texture_.TryGet(); }
    void set_texture(Texture* t);
    const Rect& uvRect() const { return uvRect_; }
    void set_uvRect(const Rect& r);
    void SetNativeSize();

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<Texture> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
