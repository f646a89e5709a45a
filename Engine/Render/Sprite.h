#pragma once
// A sprite: a rectangle of a texture with a pivot, drawn pixelsPerUnit texels
// per world unit. Sprite atlases group sprites by name.
#include <string>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector4.h"
#include "Engine/Render/Texture.h"

namespace engine {

// A rectangle of a texture drawn as a sprite.
class Sprite : public Object {
    RTTR_ENABLE(Object)
public:
    Sprite() = default;
    // `rect` in texels of `texture`; `pivot` normalised within the rect (0.5, 0.5 = centre);
    // `border` (left, bottom, right, top) in texels for sliced drawing.
    // Null (and an error line) when the texture is null or the rect lies outside it.
    static Sprite* Create(Texture2D* texture, const Rect& rect, const Vector2& pivot = {0.5f, 0.5f},
                          float pixelsPerUnit = 100.0f, const Vector4& border = {});

    Texture2D* texture() const { return texture_.TryGet(); }
    const Rect& rect() const { return rect_; }
    const Rect& textureRect() const { return rect_; }
    // The pivot in texels from the rect's lower-left corner.
    Vector2 pivot() const { return {pivotNormalized_.x * rect_.width, pivotNormalized_.y * rect_.height}; }
    const Vector2& pivotNormalized() const { return pivotNormalized_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    const Vector4& border() const { return border_; }
    // Local bounds in world units around the pivot (z extent 0).
    Bounds bounds() const;
    // Texture coordinates of the rect: (uMin, vMin, uMax, vMax).
    Vector4 uvRect() const;

private:
    Ref<Texture2D> texture_;
    Rect rect_;
    Vector2 pivotNormalized_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    Vector4 border_;
};

// A group of sprites by name.
class SpriteAtlas : public Object {
    RTTR_ENABLE(Object)
public:
    SpriteAtlas() = default;
    explicit SpriteAtlas(std::string name) : Object(std::move(name)) {}

    void Add(Sprite* sprite);
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    // Null when no sprite has the name.
    Sprite* GetSprite(const std::string& name) const;
    std::vector<Sprite*> GetSprites() const;
    bool CanBindTo(const Sprite* sprite) const;

private:
    std::vector<Ref<Sprite>> sprites_;
};

}  // namespace engine
