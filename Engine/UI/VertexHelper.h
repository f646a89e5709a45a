#pragma once
// The vertex and index lists a UI graphic fills, which mesh modifiers then edit.
#include <cstdint>
#include <vector>

#include "Engine/UI/UITypes.h"

namespace engine {

// The vertex and index lists a UI graphic fills.
class VertexHelper {
public:
    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(const Vector3& p, const Color32& c, const Vector2& uv) { verts_.push_back({p, c, uv}); }
    void AddTriangle(int a, int b, int c) {
        indices_.push_back(a);
        indices_.push_back(b);
        indices_.push_back(c);
    }
    // Four corners in order (bottom-left, top-left, top-right, bottom-right) as two triangles.
    void AddUIVertexQuad(const UIVertex (&quad)[4]) {
        int start = currentVertCount();
        for (const auto& v : quad) AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    UIVertex GetVert(int i) const { return verts_.at(i); }
    void SetVert(int i, const UIVertex& v) { verts_.at(i) = v; }
    std::vector<UIVertex>& vertices() { return verts_; }
    const std::vector<UIVertex>& vertices() const { return verts_; }
    std::vector<int>& indices() { return indices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

// Components on a graphic's object that edit its mesh after it is generated
// (outlines, shadows, gradients). Called in component order.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

}  // namespace engine
