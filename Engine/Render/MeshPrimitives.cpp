// The built-in primitive meshes. Every triangle is wound clockwise seen from
// outside (the engine's front face); normals point outwards.
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "Engine/Math/Mathf.h"
#include "Engine/Render/Mesh.h"

namespace engine {

// Each shape function fills a Builder with vertices and faces and turns it into a new Mesh;
// Mesh::Builtin below picks the function by name and caches its result.
class MeshPrimitives {
public:
    struct Builder {
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<int> tris;
        int Add(const Vector3& p, const Vector3& normal, const Vector2& t) {
            v.push_back(p);
            n.push_back(normal);
            uv.push_back(t);
            return static_cast<int>(v.size()) - 1;
        }
        // Adds a triangle, flipped when needed so that it faces along `outward`.
        // Degenerate triangles (at poles) are dropped.
        void Tri(int a, int b, int c, const Vector3& outward) {
            // The sign of this cross product against outward tells whether b and c must change
            // places, so callers may go round a face either way.
            Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
            // The squared length is tested against a threshold, not zero, because the sine of a
            // float pi is not exactly 0, which leaves bottom-pole triangles minutely open.
            if (face.sqrMagnitude() < 1e-12f) return;
            if (Vector3::Dot(face, outward) < 0) std::swap(b, c);
            tris.insert(tris.end(), {a, b, c});
        }
        // Corners must follow the outline, since the split runs along a-c. Where two neighbours
        // coincide, as at a pole, one half is dropped and the other still covers the cell.
        void Quad(int a, int b, int c, int d, const Vector3& outward) {
            Tri(a, b, c, outward);
            Tri(a, c, d, outward);
        }
        Mesh* Build(const std::string& name) {
            auto* m = new Mesh(name);
            m->vertices_ = v;
            m->normals_ = n;
            m->uv_ = uv;
            m->subMeshes_.assign(1, tris);
            m->RecalculateBounds();
            m->builtin_ = true;
            return m;
        }
    };

    static Mesh* Cube() {
        Builder b;
        const Vector3 axes[3] = {Vector3::right, Vector3::up, Vector3::forward};
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {1.0f, -1.0f}) {
                Vector3 nrm = axes[axis] * sign;
                // The other two axes span the face. They do not flip with sign, so opposite faces
                // come out mirrored and Tri turns one of them. Corners are not shared between
                // faces, giving 24 vertices, because each face needs its own normal.
                Vector3 u = axes[(axis + 1) % 3] * 0.5f, w = axes[(axis + 2) % 3] * 0.5f;
                Vector3 c = nrm * 0.5f;
                int i0 = b.Add(c - u - w, nrm, {0, 0});
                int i1 = b.Add(c - u + w, nrm, {0, 1});
                int i2 = b.Add(c + u + w, nrm, {1, 1});
                int i3 = b.Add(c + u - w, nrm, {1, 0});
                b.Quad(i0, i1, i2, i3, nrm);
            }
        }
        return b.Build("Cube");
    }

    // Latitude rows from the top pole down; `offsetY(row)` shifts a row (capsule halves).
    static void LatLong(Builder& b, int slices, const std::vector<float>& polar,
                        const std::vector<float>& rowOffset,
                        const std::function<Vector3(const Vector3&)>& outward) {
        // One extra column repeats the seam position with u = 1, so the last cell does not run its
        // texture back to 0. rowOffset needs an entry for each polar row, and polar at least two
        // rows, since v divides by size - 1.
        int cols = slices + 1;
        int first = static_cast<int>(b.v.size());
        for (size_t r = 0; r < polar.size(); ++r) {
            float th = polar[r];
            for (int s = 0; s <= slices; ++s) {
                float ph = 2.0f * Mathf::PI * static_cast<float>(s) / static_cast<float>(slices);
                Vector3 dir(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
                Vector3 p = dir * 0.5f + Vector3(0, rowOffset[r], 0);
                b.Add(p, dir,
                      {static_cast<float>(s) / static_cast<float>(slices),
                       1.0f - static_cast<float>(r) / static_cast<float>(polar.size() - 1)});
            }
        }
        for (int r = 0; r + 1 < static_cast<int>(polar.size()); ++r) {
            for (int s = 0; s < slices; ++s) {
                // a is the upper row's vertex and c the one below it: with 24 slices and first =
                // 0, r = 1 and s = 2 give a = 27 and c = 52.
                int a = first + r * cols + s, c = a + cols;
                Vector3 mid = (b.v[a] + b.v[a + 1] + b.v[c] + b.v[c + 1]) * 0.25f;
                b.Quad(a, a + 1, c + 1, c, outward(mid));
            }
        }
    }

    static Mesh* Sphere() {
        Builder b;
        const int stacks = 16, slices = 24;
        std::vector<float> polar, off;
        for (int r = 0; r <= stacks; ++r) {
            polar.push_back(Mathf::PI * static_cast<float>(r) / stacks);
            off.push_back(0.0f);
        }
        LatLong(b, slices, polar, off, [](const Vector3& p) { return p; });
        return b.Build("Sphere");
    }

    static Mesh* Capsule() {
        Builder b;
        const int half = 8, slices = 24;
        std::vector<float> polar, off;
        // The equator row is made twice, at +0.5 by this loop and at -0.5 by the next; the cells
        // between the two copies form the straight side. With the radius of 0.5 the capsule spans
        // -1 to 1 in y.
        for (int r = 0; r <= half; ++r) {
            polar.push_back(0.5f * Mathf::PI * static_cast<float>(r) / half);
            off.push_back(0.5f);
        }
        for (int r = 0; r <= half; ++r) {
            polar.push_back(0.5f * Mathf::PI + 0.5f * Mathf::PI * static_cast<float>(r) / half);
            off.push_back(-0.5f);
        }
        // Subtracting the nearest point of the core segment leaves the outward direction: a cap
        // point at y = 0.9 keeps 0.4, a side point keeps 0.
        LatLong(b, slices, polar, off,
                [](const Vector3& p) { return p - Vector3(0, Mathf::Clamp(p.y, -0.5f, 0.5f), 0); });
        return b.Build("Capsule");
    }

    static Mesh* Cylinder() {
        Builder b;
        const int slices = 24;
        // Side and cap get separate rings at the same positions because the rim needs radial
        // normals for one and a vertical normal for the other.
        auto ring = [&](float y, bool side, const Vector3& capNormal) {
            int first = static_cast<int>(b.v.size());
            for (int s = 0; s <= slices; ++s) {
                float ph = 2.0f * Mathf::PI * static_cast<float>(s) / slices;
                Vector3 dir(std::cos(ph), 0, std::sin(ph));
                Vector3 p = dir * 0.5f + Vector3(0, y, 0);
                b.Add(p, side ? dir : capNormal,
                      side ? Vector2(static_cast<float>(s) / slices, (y + 1.0f) * 0.5f)
                           : Vector2(dir.x * 0.5f + 0.5f, dir.z * 0.5f + 0.5f));
            }
            return first;
        };
        int top = ring(1.0f, true, {}), bottom = ring(-1.0f, true, {});
        for (int s = 0; s < slices; ++s) {
            Vector3 mid = (b.v[top + s] + b.v[bottom + s + 1]) * 0.5f;
            b.Quad(top + s, top + s + 1, bottom + s + 1, bottom + s, Vector3(mid.x, 0, mid.z));
        }
        for (float y : {1.0f, -1.0f}) {
            Vector3 nrm(0, y, 0);
            int centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
            int first = ring(y, false, nrm);
            for (int s = 0; s < slices; ++s) b.Tri(centre, first + s, first + s + 1, nrm);
        }
        return b.Build("Cylinder");
    }

    static Mesh* Plane() {
        Builder b;
        const int cells = 10;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                b.Add({5.0f - static_cast<float>(x), 0, 5.0f - static_cast<float>(z)}, Vector3::up,
                      {static_cast<float>(x) / cells, static_cast<float>(z) / cells});
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                // Rows hold 11 vertices: z = 1, x = 2 gives a = 13, with 14 beside it and 24 and
                // 25 in the next row.
                int a = z * (cells + 1) + x;
                b.Quad(a, a + 1, a + cells + 2, a + cells + 1, Vector3::up);
            }
        return b.Build("Plane");
    }

    static Mesh* Quad() {
        Builder b;
        Vector3 n = Vector3::back;
        int i0 = b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
        int i1 = b.Add({0.5f, -0.5f, 0}, n, {1, 0});
        int i2 = b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
        int i3 = b.Add({0.5f, 0.5f, 0}, n, {1, 1});
        // Vertices were added row by row, so the order here is changed to follow the outline.
        b.Quad(i0, i2, i3, i1, n);
        return b.Build("Quad");
    }
};

Mesh* Mesh::Builtin(const std::string& name) {
    // Never freed (the meshes live for the whole run); rebuilt if someone destroyed one.
    static auto& cache = *new std::map<std::string, Ref<Mesh>>();
    static const std::map<std::string, Mesh* (*)()> makers = {
        {"Cube", &MeshPrimitives::Cube},         {"Sphere", &MeshPrimitives::Sphere},
        {"Cylinder", &MeshPrimitives::Cylinder}, {"Capsule", &MeshPrimitives::Capsule},
        {"Plane", &MeshPrimitives::Plane},       {"Quad", &MeshPrimitives::Quad},
    };
    auto it = cache.find(name);
    if (it != cache.end() && it->second) return it->second.get();
    auto mk = makers.find(name);
    // An unknown name returns null and leaves no cache entry.
    if (mk == makers.end()) return nullptr;
    Mesh* m = mk->second();
    cache[name] = Ref<Mesh>(m);
    return m;
}

}  // namespace engine
