/*
 * Builds sprites from a checked rectangle of a texture, derives their world size and texture
 * coordinates, and looks them up by name in atlases. Sprites and atlases refer to their textures
 * and sprites through Ref and read them with TryGet, so each use allows for a null result.
 */
#include "Engine/Render/Sprite.h"

#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/Log.h"

namespace engine {

Sprite* Sprite::Create(Texture2D* texture, const Rect& rect, const Vector2& pivot, float pixelsPerUnit,
                       const Vector4& border) {
    if (!texture) {
        Log::Error("Sprite.Create: the texture is null");
        return nullptr;
    }
    // Edges may touch the border: in a texture 64 wide, x = 48 with width 16 gives xMax 64 and
    // passes, while width 17 is refused. A zero width or height passes too.
    if (rect.x < 0 || rect.y < 0 || rect.width < 0 || rect.height < 0 ||
        rect.xMax() > static_cast<float>(texture->width()) ||
        rect.yMax() > static_cast<float>(texture->height())) {
        Log::Error("Sprite.Create: the rectangle lies outside the texture " + texture->name());
        return nullptr;
    }
    // Written as a negation so that NaN is refused as well; bounds() divides by this value.
    if (!(pixelsPerUnit > 0.0f)) {
        Log::Error("Sprite.Create: pixelsPerUnit must be positive");
        return nullptr;
    }
    auto* s = new Sprite();
    s->set_name(texture->name());
    s->texture_ = Ref<Texture2D>(texture);
    s->rect_ = rect;
    s->pivotNormalized_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    return s;
}

Bounds Sprite::bounds() const {
    Vector3 size(rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_, 0.0f);
    // The centre is measured from the pivot. A 32x16 rect at 100 pixels per unit is 0.32 x 0.16;
    // pivot (0, 0) puts the centre at (0.16, 0.08), and pivot (0.5, 0.5) at the origin.
    Vector3 centre((0.5f - pivotNormalized_.x) * size.x, (0.5f - pivotNormalized_.y) * size.y, 0.0f);
    return Bounds(centre, size);
}

Vector4 Sprite::uvRect() const {
    Texture2D* t = texture();
    // Without a usable texture the full range is returned, which also avoids dividing by zero.
    if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    return {rect_.xMin() / w, rect_.yMin() / h, rect_.xMax() / w, rect_.yMax() / h};
}

void SpriteAtlas::Add(Sprite* sprite) {
    if (sprite) sprites_.emplace_back(sprite);
}

Sprite* SpriteAtlas::GetSprite(const std::string& name) const {
    // With duplicate names the sprite added first wins.
    for (auto& s : sprites_)
        if (Sprite* p = s.TryGet(); p && p->name() == name) return p;
    return nullptr;
}

std::vector<Sprite*> SpriteAtlas::GetSprites() const {
    std::vector<Sprite*> out;
    for (auto& s : sprites_)
        if (Sprite* p = s.TryGet()) out.push_back(p);
    return out;
}

bool SpriteAtlas::CanBindTo(const Sprite* sprite) const {
    // The extra test on sprite matters: a null argument would otherwise match an entry whose
    // TryGet gives null.
    for (auto& s : sprites_)
        if (s.TryGet() == sprite && sprite) return true;
    return false;
}

}  // namespace engine

RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::Sprite>("Sprite").property_readonly("pixelsPerUnit",
                                                                           &engine::Sprite::pixelsPerUnit);
    engine::reflect::RttrClass<engine::SpriteAtlas>("SpriteAtlas")
        .property_readonly("spriteCount", &engine::SpriteAtlas::spriteCount);
}
