/*
 * Stores a mesh's vertex arrays and the index list of each sub-mesh, and computes bounds and
 * normals from them. Set vertices before triangles, because indices are checked against the vertex
 * count at that moment. Changes to vertex data and triangles go through MarkModified, while the
 * bounds can be set or recomputed without raising the version.
 */
#include "Engine/Render/Mesh.h"

#include "Engine/Reflect/RttrClass.h"

#include "Engine/Core/Log.h"

namespace engine {

Mesh::Mesh() : Object("Mesh") {}
Mesh::Mesh(std::string name) : Object(std::move(name)) {}

// builtin_ is not copied, so a copy of a built-in primitive counts as an ordinary, editable mesh.
// Its version starts again at 1.
Mesh* Mesh::Copy(const Mesh& source) {
    auto* m = new Mesh(source.name());
    m->vertices_ = source.vertices_;
    m->normals_ = source.normals_;
    m->uv_ = source.uv_;
    m->uv2_ = source.uv2_;
    m->colors_ = source.colors_;
    m->subMeshes_ = source.subMeshes_;
    m->bounds_ = source.bounds_;
    return m;
}

// Triangles and the other arrays stay as they are, so a new vertex count calls for new ones.
void Mesh::set_vertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    MarkModified();
}
void Mesh::set_normals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    MarkModified();
}
void Mesh::set_uv(std::vector<Vector2> uv) {
    uv_ = std::move(uv);
    MarkModified();
}
void Mesh::set_uv2(std::vector<Vector2> uv) {
    uv2_ = std::move(uv);
    MarkModified();
}
void Mesh::set_colors(std::vector<Color> c) {
    colors_ = std::move(c);
    MarkModified();
}
std::vector<Color32> Mesh::colors32() const { return {colors_.begin(), colors_.end()}; }
void Mesh::set_colors32(const std::vector<Color32>& c) { set_colors({c.begin(), c.end()}); }

// All sub-meshes index the same vertex array, so the lists can be joined without shifting any
// index.
std::vector<int> Mesh::triangles() const {
    std::vector<int> all;
    for (auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::set_triangles(const std::vector<int>& t) {
    // SetTriangles reports a refusal only in the log, so the old lists are kept for the comparison
    // below. With 3 vertices, {0, 1, 3} is refused, sub-mesh 0 stays empty, differs from t, and
    // the old lists return.
    std::vector<std::vector<int>> keep = subMeshes_;
    subMeshes_.assign(1, {});
    SetTriangles(t, 0);
    if (subMeshes_[0] != t) subMeshes_ = std::move(keep);  // refused
}

void Mesh::set_subMeshCount(int n) {
    // A mesh keeps at least one sub-mesh. Growing adds empty ones; shrinking drops the last ones
    // with their triangles.
    if (n < 1) n = 1;
    subMeshes_.resize(static_cast<size_t>(n));
    MarkModified();
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= subMeshCount())
        throw std::out_of_range("Failed getting triangles. Submesh index is out of bounds.");
    return subMeshes_[static_cast<size_t>(subMesh)];
}

// Every check comes before the first write, so a refused call leaves the mesh and its version
// untouched.
void Mesh::SetTriangles(const std::vector<int>& t, int subMesh, bool calculateBounds) {
    if (subMesh < 0 || subMesh >= subMeshCount()) {
        Log::Error("Failed setting triangles. Submesh index is out of bounds.");
        return;
    }
    if (t.size() % 3 != 0) {
        Log::Error(
            "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return;
    }
    for (int i : t) {
        if (i < 0 || i >= vertexCount()) {
            Log::Error("Failed setting triangles. Some indices are referencing out of bounds vertices.");
            return;
        }
    }
    subMeshes_[static_cast<size_t>(subMesh)] = t;
    // Pass false to keep bounds given through set_bounds.
    if (calculateBounds) RecalculateBounds();
    MarkModified();
}

// Covers all vertices, whether or not a triangle uses them. Does not raise the version;
// set_vertices and SetTriangles do that themselves.
void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    for (auto& s : subMeshes_) {
        // Written as i + 2 because size() - 2 would wrap around on an empty list.
        for (size_t i = 0; i + 2 < s.size(); i += 3) {
            // Indices are not checked again here: they must still fit the current vertices.
            const Vector3& a = vertices_[static_cast<size_t>(s[i])];
            const Vector3& b = vertices_[static_cast<size_t>(s[i + 1])];
            const Vector3& c = vertices_[static_cast<size_t>(s[i + 2])];
            // Left-handed: (b - a) x (c - a) points out of a clockwise face.
            Vector3 face = Vector3::Cross(b - a, c - a);
            // The cross product's length is twice the triangle's area, so adding it unnormalised
            // gives the weighting: legs 1 and 2 at a right angle add length 2. Vertices are
            // matched by index, so duplicates at one position keep separate normals and a hard
            // edge.
            for (int k = 0; k < 3; ++k) n[static_cast<size_t>(s[i + static_cast<size_t>(k)])] += face;
        }
    }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    MarkModified();
}

void Mesh::Clear(bool) {
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    // Leaves one empty sub-mesh, so that SetTriangles(t, 0) works straight away.
    subMeshes_.assign(1, {});
    bounds_ = Bounds();
    MarkModified();
}

Mesh* Mesh::ResolveBuiltin(const std::string& path) {
    static const std::string prefix = "builtin:";
    // Searching from position 0 backwards matches only at the start of the text; "builtin:Cube"
    // then passes on "Cube".
    if (path.rfind(prefix, 0) != 0) return nullptr;
    return Builtin(path.substr(prefix.size()));
}

}  // namespace engine

RTTR_REGISTRATION {
    engine::reflect::RttrClass<engine::Mesh>("Mesh")
        .property_readonly("vertexCount", &engine::Mesh::vertexCount)
        .property_readonly("subMeshCount", &engine::Mesh::subMeshCount);
}
