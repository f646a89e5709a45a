#pragma once
// Builds the objects of one scene or template file (internal to SceneFile).
#include <string>
#include <unordered_map>
#include <vector>

#include "Engine/Core/Object.h"
#include "Engine/Serialize/ValueConvert.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
class Component;
}  // namespace engine

namespace engine::serialize {

// Builds the objects of one scene or template file.
class SceneLoader : public ValueContext {
public:
    explicit SceneLoader(std::string source) : source_(std::move(source)) {}

    // Parses `text`; one error line and null-json result on malformed input.
    bool Parse(const std::string& text, Json& out);
    // Builds every object of `doc["objects"]` into `scene` (kept dormant by the
    // caller) and resolves references. Returns the roots built.
    std::vector<SceneObject*> Build(const Json& doc, Scene* scene, bool templateFile);
    // The file cannot be used at all (no "objects", nesting too deep): the
    // caller discards what was built.
    bool failed() const { return failed_; }

    // ValueContext
    Object* ResolveRef(const Json& value, const rttr::type& wanted, const std::string& path) override;
    Object* ResolveAsset(const std::string& assetPath, const rttr::type& wanted,
                         const std::string& path) override;
    void Problem(const std::string& path, const std::string& message, bool warning) override;

    const std::string& source() const { return source_; }

    // Problems reported per file; the rest are counted in one closing line
    // ("N more problems not shown").
    static constexpr int kMaxProblemsShown = 100;

private:
    struct Deferred {
        Ref<Object> target;  // component (or transform) whose member is set
        Json values;         // {name: value} members holding references
        std::string path;
    };

    // `depth`: how many "children" levels lie above the object.
    SceneObject* BuildObject(const Json& o, Transform* parent, const std::string& path, int depth);
    SceneObject* PlaceTemplate(const Json& o, Transform* parent, const std::string& path, int depth);
    void ApplyCommon(SceneObject* obj, const Json& o, const std::string& path);
    void ApplyTransform(SceneObject* obj, const Json& t, const std::string& path);
    void AddComponents(SceneObject* obj, const Json& comps, const std::string& path);
    void BuildChildren(SceneObject* obj, const Json& o, const std::string& path, int depth);
    // Sets members now, or later (after every id is known) for those holding references.
    void SetMembers(Object* target, const Json& values, const std::string& path,
                    const std::vector<std::string>& skip);
    void RememberId(const Json& o, SceneObject* obj, const std::string& path);

    // The closing line for the problems past kMaxProblemsShown.
    void ReportHiddenProblems();

    std::string source_;
    int problems_ = 0;
    bool hiddenErrors_ = false;
    std::unordered_map<int64_t, SceneObject*> ids_;
    std::vector<Deferred> deferred_;
    Scene* scene_ = nullptr;
    bool failed_ = false;
};

}  // namespace engine::serialize
