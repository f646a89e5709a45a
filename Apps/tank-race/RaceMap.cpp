/*
 * Draws race results as a top-down PNG with a legend below. The bounds of the tank paths and the
 * track set one scale, and two small functions turn world positions into pixels: z runs to the
 * right and x upward. The track comes from the first result that ran, while paths and deaths come
 * from all results. MapCanvas paints straight over what is there, so the order of the calls
 * decides what stays visible: ground, walls, pieces, rivals, players, labels, deaths, then the
 * legend. WritePng encodes the finished picture.
 */
#include "Apps/tank-race/RaceMap.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>

#include "Engine/Math/Color.h"
#include "Engine/Render/Texture.h"
#include "Engine/UI/Font.h"

using namespace engine;

namespace {

// The map and its legend take their colours from the same fields, so a change here keeps them in
// step.
struct MapColours {
    Color grass{0.56f, 0.68f, 0.5f, 1.0f};
    Color ground{0.91f, 0.89f, 0.82f, 1.0f};
    Color wall{0.33f, 0.33f, 0.36f, 1.0f};
    Color path{0.45f, 0.42f, 0.36f, 1.0f};
    Color player{0.1f, 0.3f, 0.9f, 1.0f};
    Color rival{0.5f, 0.5f, 0.5f, 1.0f};
    Color death{0.9f, 0.05f, 0.05f, 1.0f};
    Color start{0.1f, 0.65f, 0.2f, 1.0f};
    Color ink{0.1f, 0.1f, 0.1f, 1.0f};
    Color white{1.0f, 1.0f, 1.0f, 1.0f};
};

Color KindColour(const std::string& kind) {
    static const std::map<std::string, Color> colours = {
        {"mine", Color(0.85f, 0.2f, 0.1f, 1.0f)},       {"water", Color(0.45f, 0.7f, 0.97f, 1.0f)},
        {"tornado", Color(0.6f, 0.35f, 0.85f, 1.0f)},   {"bouncer", Color(0.2f, 0.75f, 0.35f, 1.0f)},
        {"conveyor", Color(0.95f, 0.8f, 0.15f, 1.0f)},  {"speed strip", Color(0.1f, 0.8f, 0.85f, 1.0f)},
        {"item box", Color(1.0f, 0.6f, 0.85f, 1.0f)},   {"crate", Color(0.6f, 0.4f, 0.2f, 1.0f)},
        {"laser gate", Color(0.95f, 0.2f, 0.7f, 1.0f)}, {"watch tower", Color(0.25f, 0.3f, 0.45f, 1.0f)},
        {"chaser", Color(0.15f, 0.15f, 0.15f, 1.0f)},
    };
    auto it = colours.find(kind);
    // A kind without an entry is drawn in light grey, in the map and in the legend alike.
    return it != colours.end() ? it->second : Color(0.7f, 0.7f, 0.7f, 1.0f);
}

// A top-down RGBA picture with the few shapes the map needs.
class MapCanvas {
public:
    MapCanvas(int w, int h, const Color& fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
    int width() const { return w_; }
    int height() const { return h_; }

    void Blend(int x, int y, const Color& c, float a = 1.0f) {
        // Pixels outside the picture are dropped here, so lines, crosses and text may run over the
        // edge without clipping of their own.
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        Color& d = px_[static_cast<size_t>(y) * w_ + x];
        // Moves each channel the fraction a of the way to the new colour: from 0.5 towards 1.0
        // with a = 0.7 gives 0.85.
        d = Color(d.r + (c.r - d.r) * a, d.g + (c.g - d.g) * a, d.b + (c.b - d.b) * a, 1.0f);
    }
    void FillRect(int x0, int y0, int x1, int y1, const Color& c, float a = 1.0f) {
        // Both corners are included, so x0 = 3, x1 = 5 fills three columns. Clamping keeps a huge
        // box from looping far outside the picture.
        for (int y = std::max(0, y0); y <= std::min(h_ - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(w_ - 1, x1); ++x) Blend(x, y, c, a);
    }
    void OutlineRect(int x0, int y0, int x1, int y1, const Color& c) {
        FillRect(x0, y0, x1, y0, c), FillRect(x0, y1, x1, y1, c);
        FillRect(x0, y0, x0, y1, c), FillRect(x1, y0, x1, y1, c);
    }
    void Line(float x0, float y0, float x1, float y1, const Color& c, float thickness, float dash = 0.0f) {
        float len = std::hypot(x1 - x0, y1 - y0);
        // Two steps per pixel of length leave no gaps. The minimum of one keeps the division below
        // valid and makes a zero-length line a dot.
        int n = std::max(1, static_cast<int>(len * 2.0f));
        int r = static_cast<int>(std::ceil(thickness * 0.5f));
        for (int k = 0; k <= n; ++k) {
            float t = static_cast<float>(k) / n;
            // With dash 8 the pattern repeats every 16 pixels: the first 8 are drawn, the next 8
            // skipped. It starts anew with each call, hence at each corner of a path.
            if (dash > 0.0f && std::fmod(t * len, dash * 2.0f) > dash) continue;
            float x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
            // Stamps a small disc at each step. For thickness 3 the limit is 9 / 4 + 0.25 = 2.5,
            // so the offset (1, 1) is painted and (2, 0) is not; for thickness 1 only the centre
            // remains.
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (dx * dx + dy * dy <= thickness * thickness * 0.25f + 0.25f)
                        Blend(static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy,
                              c);
        }
    }
    void Cross(float x, float y, float size, const Color& c, const Color& outline) {
        // Both wide strokes go first, so the outline of one arm does not cut through the colour of
        // the other.
        Line(x - size, y - size, x + size, y + size, outline, 5.0f);
        Line(x - size, y + size, x + size, y - size, outline, 5.0f);
        Line(x - size, y - size, x + size, y + size, c, 3.0f);
        Line(x - size, y + size, x + size, y - size, c, 3.0f);
    }
    // Text with its top left at (x, y); the width drawn.
    int Text(int x, int y, const std::string& text, const Color& c, int size) {
        Font* font = Font::GetBuiltin();
        if (!font) return 0;
        // Glyph offsets count from the baseline, so the ascent is added to turn the caller's top
        // edge into one.
        int baseline = y + static_cast<int>(std::lround(font->Ascent(size)));
        int pen = x;
        for (char ch : text) {
            int gw = 0, gh = 0, xoff = 0, yoff = 0;
            // The glyph is gw by gh coverage bytes; each serves as the blend weight, which gives
            // the letters soft edges.
            std::vector<uint8_t> glyph = font->RenderGlyph(static_cast<unsigned char>(ch), size,
                                                           FontStyle::Normal, gw, gh, xoff, yoff);
            for (int j = 0; j < gh; ++j)
                for (int i = 0; i < gw; ++i)
                    if (uint8_t cov = glyph[static_cast<size_t>(j) * gw + i])
                        Blend(pen + xoff + i, baseline + yoff + j, c, cov / 255.0f);
            pen += font->CharacterAdvance(static_cast<unsigned char>(ch), size);
        }
        return pen - x;
    }
    int TextWidth(const std::string& text, int size) const {
        Font* font = Font::GetBuiltin();
        int w = 0;
        // Adds up the same advances as Text, so a box measured here fits what Text draws. Without
        // a built-in font both give 0.
        if (font)
            for (char ch : text) w += font->CharacterAdvance(static_cast<unsigned char>(ch), size);
        return w;
    }

    bool WritePng(const std::string& path) const {
        Texture2D tex(w_, h_);
        // The texture's rows run bottom up.
        std::vector<Color> rows(px_.size());
        // Row 0, the top of the picture, goes to row h_ - 1 of the texture; without the swap the
        // map would be upside down.
        for (int y = 0; y < h_; ++y)
            std::copy_n(px_.begin() + static_cast<std::ptrdiff_t>(y) * w_, w_,
                        rows.begin() + static_cast<std::ptrdiff_t>(h_ - 1 - y) * w_);
        tex.SetPixels(rows);
        std::vector<std::uint8_t> png = tex.EncodeToPNG();
        std::ofstream f(path, std::ios::binary);
        f.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // A stream that failed to open also fails the write, so this one test covers a bad path as
        // well as an empty encoding.
        return !png.empty() && static_cast<bool>(f);
    }

private:
    int w_, h_;
    std::vector<Color> px_;
};

struct MapRect {
    int x0, y0, x1, y1;
    // Edges belong to the rectangles, so two that merely share an edge count as overlapping.
    bool Overlaps(const MapRect& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

}  // namespace

bool WriteRaceMap(const std::vector<RaceResult>& results, const std::string& path) {
    const MapColours col;
    // The bounds start inside out, so the first point sets all four. If minX is still above maxX
    // after the loops, nothing was added.
    float minX = std::numeric_limits<float>::max(), maxX = -minX, minZ = minX, maxZ = -minX;
    auto grow = [&](float x, float z) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minZ = std::min(minZ, z), maxZ = std::max(maxZ, z);
    };
    auto growBox = [&](const TraceBox& b) { grow(b.minX, b.minZ), grow(b.maxX, b.maxZ); };
    const RaceResult* level = nullptr;
    for (const auto& r : results) {
        // Only the first result that ran supplies the track; the paths of every result still widen
        // the bounds.
        if (r.ran && !level) level = &r;
        for (const auto& t : r.tanks)
            for (auto [x, z] : t.path) grow(x, z);
    }
    if (level) {
        for (const auto& p : level->pieces) growBox(p.box);
        // The walls bound the track; a ground plane may reach far beyond it.
        for (const auto& b : level->walls) growBox(b);
        if (level->walls.empty())
            for (const auto& b : level->ground) growBox(b);
    }
    // With nothing to show, a fixed area gives the canvas a usable size.
    if (minX > maxX) minX = -10, maxX = 10, minZ = 0, maxZ = 100;
    // The margin also keeps both spans at 4 or more, so the scale never divides by zero.
    minX -= 2, maxX += 2, minZ -= 2, maxZ += 2;
    // Wide enough to read the labels across the track, at most 4000 pixels long.
    float scale =
        std::min(std::max(1600.0f / (maxZ - minZ), 420.0f / (maxX - minX)), 4000.0f / (maxZ - minZ));
    // For spans of 200 along z and 20 across x, the candidates are 8 and 21; the larger is cut to
    // the cap of 20, giving a map of 4000 by 400 pixels.
    const int mapW = static_cast<int>((maxZ - minZ) * scale), mapH = static_cast<int>((maxX - minX) * scale);
    const int legendH = 90;
    MapCanvas c(mapW, mapH + legendH, col.grass);
    auto px = [&](float z) { return (z - minZ) * scale; };
    auto py = [&](float x) { return (maxX - x) * scale; };  // x upward
    auto boxRect = [&](const TraceBox& b) {
        // The largest x becomes the top edge because py turns the axis over; swapping the two
        // would give y0 > y1, and FillRect would draw nothing.
        return MapRect{static_cast<int>(px(b.minZ)), static_cast<int>(py(b.maxX)),
                       static_cast<int>(px(b.maxZ)), static_cast<int>(py(b.minX))};
    };
    std::vector<MapRect> labels;
    // A label near `at`, above it, below it or beside it: the first place free of other labels.
    auto label = [&](const MapRect& at, const std::string& text, const Color& ink) {
        // The 4 extra pixels are a margin of 2 on each side of the text.
        const int size = 13, w = c.TextWidth(text, size) + 4, h = size + 3;
        const int cx = (at.x0 + at.x1) / 2 - w / 2;
        const MapRect tries[] = {
            {cx, at.y0 - h - 2, cx + w, at.y0 - 2},
            {cx, at.y1 + 2, cx + w, at.y1 + h + 2},
            {at.x1 + 3, (at.y0 + at.y1) / 2 - h / 2, at.x1 + 3 + w, (at.y0 + at.y1) / 2 + h / 2},
            {at.x0 - w - 3, (at.y0 + at.y1) / 2 - h / 2, at.x0 - 3, (at.y0 + at.y1) / 2 + h / 2}};
        for (const MapRect& r : tries) {
            // A place that leaves the map is passed over, which also keeps labels out of the
            // legend. When all four places fail, the label is not drawn.
            if (r.x0 < 0 || r.y0 < 0 || r.x1 >= mapW || r.y1 >= mapH) continue;
            bool free =
                std::none_of(labels.begin(), labels.end(), [&](const MapRect& o) { return o.Overlaps(r); });
            if (!free) continue;
            c.FillRect(r.x0, r.y0, r.x1, r.y1, col.white, 0.7f);
            c.Text(r.x0 + 2, r.y0 + 1, text, ink, size);
            // Later labels must avoid this one, so the order of the calls is the order of
            // preference.
            labels.push_back(r);
            return;
        }
    };

    if (level) {
        for (const auto& b : level->ground) {
            MapRect r = boxRect(b);
            c.FillRect(r.x0, r.y0, r.x1, r.y1, col.ground);
        }
        for (const auto& b : level->walls) {
            MapRect r = boxRect(b);
            c.FillRect(r.x0, r.y0, r.x1, r.y1, col.wall);
        }
        // Each step joins a point to the one before it, so a path of fewer than two points draws
        // nothing.
        for (size_t i = 1; i < level->racePath.size(); ++i) {
            auto [x0, z0] = level->racePath[i - 1];
            auto [x1, z1] = level->racePath[i];
            c.Line(px(z0), py(x0), px(z1), py(x1), col.path, 2.0f, 8.0f);
        }
        for (const auto& p : level->pieces) {
            MapRect r = boxRect(p.box);
            c.FillRect(r.x0, r.y0, r.x1, r.y1, KindColour(p.kind), 0.85f);
            c.OutlineRect(r.x0, r.y0, r.x1, r.y1, col.ink);
        }
        if (level->hasFinish) {
            MapRect r = boxRect(level->finish);
            // Chequered across the track.
            const int cell = std::max(4, static_cast<int>(scale * 0.8f));
            // A cell is at least 4 pixels, so the step cannot be zero, and cells at the far edges
            // are cut to the box. The parity of column plus row picks the colour.
            for (int y = r.y0; y <= r.y1; y += cell)
                for (int x = r.x0; x <= r.x1; x += cell)
                    c.FillRect(x, y, std::min(x + cell - 1, r.x1), std::min(y + cell - 1, r.y1),
                               ((x - r.x0) / cell + (y - r.y0) / cell) % 2 ? col.ink : col.white);
        }
        if (!level->start.empty()) {
            // Finds the start position with the smallest z and the span of all positions across
            // the track.
            float startZ = std::numeric_limits<float>::max(), lo = startZ, hi = -startZ;
            for (auto [x, z] : level->start)
                startZ = std::min(startZ, z), lo = std::min(lo, x), hi = std::max(hi, x);
            // The line stands 6 pixels to the left of that position and reaches 1.5 world units
            // past the outermost ones on both sides.
            c.Line(px(startZ) - 6, py(hi + 1.5f), px(startZ) - 6, py(lo - 1.5f), col.start, 4.0f);
        }
    }
    // Rivals of all results come before any player, so no later race can cover a player's path;
    // this is why the results are walked twice.
    for (const auto& r : results)
        for (const auto& t : r.tanks) {
            if (t.isPlayer) continue;
            for (size_t i = 1; i < t.path.size(); ++i)
                c.Line(px(t.path[i - 1].second), py(t.path[i - 1].first), px(t.path[i].second),
                       py(t.path[i].first), col.rival, 1.0f);
        }
    for (const auto& r : results)
        for (const auto& t : r.tanks) {
            if (!t.isPlayer) continue;
            for (size_t i = 1; i < t.path.size(); ++i)
                c.Line(px(t.path[i - 1].second), py(t.path[i - 1].first), px(t.path[i].second),
                       py(t.path[i].first), col.player, 1.5f);
        }
    // The labels last, over the paths.
    if (level) {
        // FINISH and START ask first and so get the best places; the pieces share what is left.
        if (level->hasFinish) label(boxRect(level->finish), "FINISH", col.ink);
        if (!level->start.empty()) {
            float startZ = std::numeric_limits<float>::max(), hi = -startZ;
            for (auto [x, z] : level->start) startZ = std::min(startZ, z), hi = std::max(hi, x);
            int x = static_cast<int>(px(startZ));
            // A rectangle without size, at the upper end of the start line, serves as the anchor.
            label(MapRect{x - 6, static_cast<int>(py(hi + 1.5f)), x - 6, static_cast<int>(py(hi + 1.5f))},
                  "START", col.start);
        }
        for (const auto& p : level->pieces) label(boxRect(p.box), p.name, col.ink);
    }
    // Deaths over everything.
    for (const auto& r : results)
        for (const auto& t : r.tanks)
            if (t.outcome == "dead") c.Cross(px(t.z), py(t.x), 6.0f, col.death, col.white);

    // The legend under the map.
    c.FillRect(0, mapH, mapW - 1, mapH + legendH - 1, col.white);
    // The legend's white ground has just covered whatever ran below the map; this one-pixel line
    // separates the two.
    c.FillRect(0, mapH, mapW - 1, mapH, col.ink);
    int x = 10, y = mapH + 8;
    auto entry = [&](const std::string& text, auto&& swatch) {
        int w = c.TextWidth(text, 14);
        // Starts a new row, 26 pixels down, when the entry would come within 10 pixels of the
        // right edge.
        if (x + 30 + w > mapW - 10) x = 10, y += 26;
        swatch(x, y);
        c.Text(x + 24, y, text, col.ink, 14);
        // Moves past the swatch, the text and a gap: a text 40 pixels wide takes x from 10 to 96.
        x += 24 + w + 22;
    };
    auto box = [&](const Color& k) {
        return [&c, k, &col](int x0, int y0) {
            c.FillRect(x0, y0 + 1, x0 + 17, y0 + 15, k);
            c.OutlineRect(x0, y0 + 1, x0 + 17, y0 + 15, col.ink);
        };
    };
    auto line = [&](const Color& k, float t) {
        // k and t are captured by value because t is a parameter of `line` and is gone when entry
        // calls the swatch.
        return [&c, k, t](int x0, int y0) { c.Line(x0, y0 + 8, x0 + 17, y0 + 8, k, t); };
    };
    entry("ground", box(col.ground));
    entry("wall", box(col.wall));
    // The dash is half the map's: in 17 pixels a dash of 8 would show one long stroke, while 4
    // shows the pattern.
    entry("race path", [&](int x0, int y0) { c.Line(x0, y0 + 8, x0 + 17, y0 + 8, col.path, 2.0f, 4.0f); });
    entry("start", line(col.start, 4.0f));
    entry("finish", [&](int x0, int y0) {
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                c.FillRect(x0 + i * 4, y0 + 1 + j * 4, x0 + i * 4 + 3, y0 + 4 + j * 4,
                           (i + j) % 2 ? col.ink : col.white);
    });
    // A vector keeps the kinds in order of first appearance, and the search admits each once, so
    // only kinds on this track get an entry.
    std::vector<std::string> kinds;
    if (level)
        for (const auto& p : level->pieces)
            if (std::find(kinds.begin(), kinds.end(), p.kind) == kinds.end()) kinds.push_back(p.kind);
    for (const auto& k : kinds) entry(k, box(KindColour(k)));
    entry("player's paths", line(col.player, 2.0f));
    entry("rivals' paths", line(col.rival, 2.0f));
    entry("death (where the fatal contact was)",
          [&](int x0, int y0) { c.Cross(x0 + 8, y0 + 8, 5.0f, col.death, col.white); });
    return c.WritePng(path);
}
