/*
 * Draws random positions inside an area whose corners are the transforms in points. Create is the
 * core: it checks the count, has Corners turn the transforms into plain positions and passes those
 * to RandomTool, while CreateOne and TestCreate go through it and so share its error handling.
 * Corners are read afresh on each call, so moving a point object moves the area. Preview cubes are
 * remembered in pointGOs until Clear; the spheres of CreatePoint are corners kept in points, which
 * Clear leaves alone.
 */
#include "TessorCodeTool/Behaviours/ProducelArea.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Primitive.h"
#include "Engine/Reflect/Register.h"
#include "Engine/Render/DebugDraw.h"
#include "TessorCode/Utility/RandomTool.h"

using namespace engine;

namespace Tessor {

namespace {
constexpr const char* kSquareError = "生成四边形,必须四个点";
constexpr const char* kTriangleError = "生成三角,必须四个点";
constexpr const char* kPolygonError = "多边形,必须四个点以上";

// Shared by the preview cubes and the corner spheres. The caller must store what it returns, since
// nothing here remembers the object.
SceneObject* Marker(PrimitiveType type, const Vector3& at, float size) {
    SceneObject* m = CreatePrimitive(type);
    m->transform()->set_position(at);
    m->transform()->set_localScale({size, size, size});
    // Previews are not part of the level's physics.
    if (auto* c = m->GetComponent<Collider>()) Object::DestroyImmediate(c);
    return m;
}
}  // namespace

void ProducelArea::Awake() {
    if (points.size() > 3) return;
    switch (areaType) {
        case EAreaType::Square:
            Log::Error(kSquareError);
            break;
        case EAreaType::Triangle:
            Log::Error(kTriangleError);
            break;
        case EAreaType::Polygon:
            Log::Error(kPolygonError);
            break;
    }
}

// Reads the first `needed` points in order and ignores extra ones. On false, `out` may hold a
// partial list (needing 4 with the third reference empty leaves 2 entries), so use it only after
// true.
bool ProducelArea::Corners(size_t needed, std::vector<Vector3>& out) const {
    out.clear();
    if (points.size() < needed) return false;
    for (size_t i = 0; i < needed; ++i) {
        Transform* t = points[i].TryGet();
        if (!t) return false;
        out.push_back(t->position());
    }
    return true;
}

std::vector<Vector3> ProducelArea::Create(int n) {
    std::vector<Vector3> out;
    if (n < 0) {
        Log::Error("ProducelArea '" + gameObject()->name() + "': negative count " + std::to_string(n));
        return out;
    }
    // Zero is a valid request: it returns before the corner check, so nothing is logged even when
    // points are missing.
    if (n == 0) return out;
    std::vector<Vector3> c;
    switch (areaType) {
        case EAreaType::Square:
            if (!Corners(4, c)) {
                Log::Error(kSquareError);
                return out;
            }
            // The corners were copied once before the loop, so all n positions come from the same
            // shape.
            out.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) out.push_back(RandomTool::InSquarePoint(c[0], c[1], c[2], c[3]));
            break;
        case EAreaType::Triangle:
            if (!Corners(3, c)) {
                Log::Error(kTriangleError);
                return out;
            }
            out.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) out.push_back(RandomTool::InTrianglePoint(c[0], c[1], c[2]));
            break;
        case EAreaType::Polygon:
            Log::Error("暂不支持四边形生成");
            out.assign(static_cast<size_t>(n), Vector3::zero);
            break;
    }
    return out;
}

// Failure also yields the zero vector, so a caller that must tell it from a real point at the
// origin uses Create(1) and tests for empty.
Vector3 ProducelArea::CreateOne() {
    std::vector<Vector3> one = Create(1);
    return one.empty() ? Vector3::zero : one.front();
}

// Adds to the cubes already there: with count 10, two calls leave 20 until Clear.
void ProducelArea::TestCreate() {
    for (const Vector3& p : Create(count)) pointGOs.emplace_back(Marker(PrimitiveType::Cube, p, 0.2f));
}

void ProducelArea::Clear() {
    std::vector<Ref<SceneObject>> markers;
    // Emptying the member first means that nothing run by a destruction can disturb the list being
    // walked. Cubes already gone are skipped by TryGet.
    markers.swap(pointGOs);
    for (const Ref<SceneObject>& m : markers)
        if (SceneObject* o = m.TryGet()) Object::DestroyImmediate(o);
}

void ProducelArea::CreatePoint(const Vector3& pos) {
    SceneObject* m = Marker(PrimitiveType::Sphere, pos, 0.3f);
    // The number is the size before the append: with four points the new one is "Point_4". Square
    // still samples only the first four.
    m->set_name("Point_" + std::to_string(points.size()));
    points.emplace_back(m->transform());
    m->transform()->SetParent(transform(), true);
}

void ProducelArea::LateUpdate() {
    if (!DebugDraw::enabled() || points.size() < 2) return;
    for (size_t i = 0; i < points.size(); ++i) {
        Transform* a = points[i].TryGet();
        // The modulo closes the outline: four points give 0-1, 1-2, 2-3 and 3-0. An empty
        // reference drops just the edges that touch it.
        Transform* b = points[(i + 1) % points.size()].TryGet();
        if (a && b) DebugDraw::DrawLine(a->position(), b->position(), Color::green);
    }
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using Tessor::ProducelArea;
    rttr::registration::enumeration<ProducelArea::EAreaType>("Tessor.ProducelArea.EAreaType")(
        rttr::value("Square", ProducelArea::EAreaType::Square),
        rttr::value("Triangle", ProducelArea::EAreaType::Triangle),
        rttr::value("Polygon", ProducelArea::EAreaType::Polygon));
    engine::reflect::Class<ProducelArea>("Tessor.ProducelArea")
        .Constructible()
        .Field("areaType", &ProducelArea::areaType)
        .Field("count", &ProducelArea::count)
        .Field("points", &ProducelArea::points)
        .Method("CreateOne", &ProducelArea::CreateOne)
        .Method("Create", &ProducelArea::Create)
        .Method("TestCreate", &ProducelArea::TestCreate)
        .Method("Clear", &ProducelArea::Clear)
        .Method("CreatePoint", &ProducelArea::CreatePoint);
}
