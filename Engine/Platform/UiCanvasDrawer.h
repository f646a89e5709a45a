#pragma once
// Draws the UI canvases over the cameras' picture: every enabled graphic of a
// screen-space canvas in canvas order (ascending render order, then depth),
// its vertex list mapped to screen pixels, textured with its sprite, raw
// texture or material texture, and clipped to its enclosing masks (scissor).
// Text is drawn from a glyph atlas rasterised with the font's stb_truetype
// faces at the canvas's pixel scale. World-space canvases are not drawn yet.
#include "Engine/Render/GL/GLApi.h"

#include <cstdint>
#include <map>
#include <tuple>

namespace engine::gl {
class GLBackend;
}

namespace engine {
class Font;
}

namespace engine::platform {

// Draws the UI canvases over the cameras' picture.
class UiCanvasDrawer {
public:
    ~UiCanvasDrawer();
    // True when this build has the UI area to draw.
    static bool available();
    void Draw(gl::GLBackend& gl);
    // Frees the atlas (needs the GL context that made it).
    void Release();
    int graphicsDrawn() const { return drawn_; }

private:
    struct Glyph {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int w = 0, h = 0, xoff = 0, yoff = 0;
    };
    const Glyph& GlyphFor(const Font* font, char32_t c, int pixelSize, int style);
    GLuint atlas_ = 0;
    int penX_ = 0, penY_ = 0, rowH_ = 0;
    std::map<std::tuple<const Font*, char32_t, int, int>, Glyph> glyphs_;
    int drawn_ = 0;
};

}  // namespace engine::platform
