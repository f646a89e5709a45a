#pragma once
// A loaded scene: an ordered list of root objects. SceneRegistry keeps the
// loaded scenes, the active one, and the scene of objects that survive loads.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A loaded scene: an ordered list of root objects.
class Scene {
public:
    explicit Scene(std::string name, std::string path = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    void set_buildIndex(int i) { buildIndex_ = i; }
    bool isLoaded() const { return loaded_; }
    int handle() const { return handle_; }

    const std::vector<SceneObject*>& GetRootGameObjects() const { return roots_; }
    size_t rootCount() const { return roots_.size(); }

    // A dormant scene holds templates: its objects never wake.
    bool dormant() const { return dormant_; }
    void set_dormant(bool d) { dormant_ = d; }

    // Destroys every object of the scene now.
    void DestroyAllObjects();

private:
    friend class SceneObject;
    friend class SceneRegistry;
    friend class Transform;
    void AddRoot(SceneObject* o, int index = -1);
    void RemoveRoot(SceneObject* o);

    std::string name_;
    std::string path_;
    int buildIndex_ = -1;
    int handle_;
    bool loaded_ = true;
    bool dormant_ = false;
    std::vector<SceneObject*> roots_;
};

// The loaded scenes, the active one and the scene of survivors.
class SceneRegistry {
public:
    // Loaded scenes in load order (the survivor scene is not among them).
    static const std::vector<std::unique_ptr<Scene>>& Loaded();
    static Scene* Active();
    static void SetActive(Scene* s);
    // Creates an empty loaded scene; the first one becomes active.
    static Scene* Create(const std::string& name, const std::string& path = {});
    // Removes a scene and destroys its objects: at the end of the frame when
    // called during one, at once otherwise.
    static void Unload(Scene* s);
    // Frees scenes unloaded during the frame (after deferred destruction).
    static void CollectUnloaded();
    // The scene that holds objects marked to survive scene loads.
    static Scene* Survivors();
    static Scene* FindByName(const std::string& name);
    // Destroys everything (tests and shutdown).
    static void Clear();
};

}  // namespace engine
