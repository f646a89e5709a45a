#pragma once
// Templates by resource path when no asset loader is installed:
// "<dataPath>/Resources/<path>.json", loaded once.
#include <string>

namespace engine {
class SceneObject;
}

namespace engine::serialize {

// Templates by resource path, loaded once.
class TemplateCache {
public:
    static SceneObject* Get(const std::string& resourcePath);
    static void Clear();
};

}  // namespace engine::serialize
