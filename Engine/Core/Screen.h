#pragma once
// The screen (window or virtual screen) size in pixels.

namespace engine {

// The screen size in pixels.
class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpi() { return dpi_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }
    static void set_dpi(float d) { dpi_ = d; }

private:
    // Portrait phone screen by default.
    static inline int width_ = 720;
    static inline int height_ = 1280;
    static inline float dpi_ = 320.0f;
};

}  // namespace engine
