/*
 * Builds the vertices for sprite and texture widgets. Setters store a value and mark the graphic
 * dirty; the next rebuild calls OnPopulateMesh, which picks a path by image type. An image first
 * shrinks its rectangle if the aspect is to be kept, then emits nine slices, a cropped quad, a
 * radial fan or, when none of these applies, one plain quad. Positions and texture coordinates are
 * always derived together, so a partial fill crops the sprite instead of squeezing it.
 */
#include "Engine/UI/Image.h"

#include <algorithm>
#include <cmath>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"

namespace engine {

void Image::set_sprite(Sprite* s) {
    sprite_ = s;
    SetAllDirty();
}
void Image::set_type(Type t) {
    type_ = t;
    SetVerticesDirty();
}
void Image::set_fillAmount(float f) {
    fillAmount_ = std::clamp(f, 0.0f, 1.0f);
    SetVerticesDirty();
}
void Image::set_fillMethod(FillMethod m) {
    fillMethod_ = m;
    SetVerticesDirty();
}
void Image::set_fillOrigin(int o) {
    fillOrigin_ = o;
    SetVerticesDirty();
}
void Image::set_preserveAspect(bool p) {
    preserveAspect_ = p;
    SetVerticesDirty();
}

bool Image::LoadSprite(const std::string& path) {
    Sprite* s = Resources::Load<Sprite>(path);
    if (!s) {
        Log::Error("Image: sprite not found: " + path + " (" + (gameObject() ? gameObject()->name() : "") +
                   ")");
        return false;
    }
    set_sprite(s);
    return true;
}

void Image::SetNativeSize() {
    Sprite* s = sprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    rt->set_sizeDelta(Vector2(s->rect().width, s->rect().height));
}

float Image::preferredWidth() const {
    Sprite* s = sprite();
    return s ? s->rect().width : 0.0f;
}
float Image::preferredHeight() const {
    Sprite* s = sprite();
    return s ? s->rect().height : 0.0f;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color32 c(color_);
    Sprite* s = sprite();
    Vector4 uv = s ? s->uvRect() : Vector4(0, 0, 1, 1);
    // Sliced and tiled images ignore the aspect setting.
    if (s && preserveAspect_ && (type_ == Type::Simple || type_ == Type::Filled)) {
        float aspect = s->rect().width / std::max(1.0f, s->rect().height);
        Vector2 pivot = rt->pivot();
        // The rectangle is too wide for the sprite, so the width shrinks and the pivot decides
        // where the slack goes: 200 x 100 with a square sprite becomes 100 wide, and a pivot of
        // 0.5 moves x by 50.
        if (r.width / std::max(1e-6f, r.height) > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        } else {
            // Too tall: 100 x 200 with an aspect of 2 becomes 50 high, and y moves by 150 times
            // pivot.y.
            float h = r.width / aspect;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        }
    }
    // A sliced image whose sprite has no border falls through to the plain quad at the end.
    if (type_ == Type::Sliced && s &&
        (s->border().x > 0 || s->border().y > 0 || s->border().z > 0 || s->border().w > 0)) {
        Vector4 b = s->border();  // left, bottom, right, top in texels
        Rect sr = s->rect();
        // Border texels are used one to one as local units, while the texture cuts are fractions
        // of the sprite. With 10-texel borders, a 100-wide rect is cut at 0, 10, 90, 100; a
        // 40-wide sprite with u from 0 to 1 is cut at 0, 0.25, 0.75, 1.
        float xs[4] = {r.xMin(), r.xMin() + b.x, r.xMax() - b.z, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + b.y, r.yMax() - b.w, r.yMax()};
        float us[4] = {uv.x, uv.x + (uv.z - uv.x) * b.x / sr.width, uv.z - (uv.z - uv.x) * b.z / sr.width,
                       uv.z};
        float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * b.y / sr.height, uv.w - (uv.w - uv.y) * b.w / sr.height,
                       uv.w};
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi) {
                Rect q = Rect::MinMaxRect(xs[xi], ys[yi], xs[xi + 1], ys[yi + 1]);
                // A border of zero, or a rect no larger than its two borders, leaves empty cells
                // that need no quad.
                if (q.width <= 0 || q.height <= 0) continue;
                AddQuad(vh, q, c, Vector4(us[xi], vs[yi], us[xi + 1], vs[yi + 1]));
            }
        return;
    }
    if (type_ == Type::Filled) {
        if (fillAmount_ <= 0) return;
        if (fillMethod_ == FillMethod::Horizontal || fillMethod_ == FillMethod::Vertical) {
            bool hor = fillMethod_ == FillMethod::Horizontal;
            Rect q = r;
            Vector4 quv = uv;
            if (hor) {
                // The same fraction cuts rect and texture. A fill of 0.25 on a 200-wide rect is 50
                // wide; with origin 1 it starts 150 in and, for u from 0 to 1, samples from 0.75.
                float w = r.width * fillAmount_, du = (uv.z - uv.x) * fillAmount_;
                if (fillOrigin_ == 1) {
                    q.x = r.xMax() - w;
                    quv.x = uv.z - du;
                } else {
                    quv.z = uv.x + du;
                }
                q.width = w;
            } else {
                float h = r.height * fillAmount_, dv = (uv.w - uv.y) * fillAmount_;
                if (fillOrigin_ == 1) {
                    q.y = r.yMax() - h;
                    quv.y = uv.w - dv;
                } else {
                    quv.w = uv.y + dv;
                }
                q.height = h;
            }
            AddQuad(vh, q, c, quv);
            return;
        }
        // Radial: a fan from the centre, clockwise from the top.
        Vector2 centre = r.center();
        // A full turn uses 32 segments and a quarter uses 8; the minimum of one keeps a tiny fill
        // visible.
        int segments = std::max(1, static_cast<int>(std::ceil(fillAmount_ * 32)));
        // Triangle indices are offset by the vertices already in the helper.
        int start = vh.currentVertCount();
        auto at = [&](float a) {
            Vector2 d(std::sin(a), std::cos(a));
            // Dividing by the larger component pushes the direction out to the rectangle's edge.
            // At 45 degrees both are about 0.707, k is about 1.414 and the point lands on the
            // upper right corner. Sine and cosine are never both zero, so the divisor is not zero.
            float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
            Vector2 p(centre.x + d.x * k * r.width / 2, centre.y + d.y * k * r.height / 2);
            Vector2 t((p.x - r.x) / r.width, (p.y - r.y) / r.height);
            return UIVertex{Vector3(p.x, p.y, 0), c,
                            Vector2(uv.x + (uv.z - uv.x) * t.x, uv.y + (uv.w - uv.y) * t.y)};
        };
        vh.AddVert(Vector3(centre.x, centre.y, 0), c, Vector2((uv.x + uv.z) / 2, (uv.y + uv.w) / 2));
        float total = fillAmount_ * 6.2831853f;
        for (int i = 0; i <= segments; ++i) vh.AddVert(at(total * i / segments));
        // The centre is followed by segments + 1 rim points: 8 segments make 10 vertices, and the
        // last triangle uses start, start + 8 and start + 9.
        for (int i = 0; i < segments; ++i) vh.AddTriangle(start, start + 1 + i, start + 2 + i);
        return;
    }
    AddQuad(vh, r, c, uv);
}

void RawImage::set_texture(Texture* t) {
    texture_ = t;
    SetVerticesDirty();
}
void RawImage::set_uvRect(const Rect& r) {
    uvRect_ = r;
    SetVerticesDirty();
}
void RawImage::SetNativeSize() {
    Texture* t = texture();
    RectTransform* rt = rectTransform();
    if (!t || !rt) return;
    // Counts only the part of the texture shown: 256 texels with a uv width of 0.5 give 128.
    rt->set_sizeDelta(Vector2(t->width() * uvRect_.width, t->height() * uvRect_.height));
}
void RawImage::OnPopulateMesh(VertexHelper& vh) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    AddQuad(vh, rt->rect(), Color32(color_),
            Vector4(uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax()));
}

}  // namespace engine
