#pragma once
// A small second loader: the resources folder, or the addressable catalog
// with a key prefix and a file suffix chosen by asset kind.
#include <string>

#include <rttr/type>

#include "Engine/Assets/Addressables.h"
#include "Engine/Assets/Resources.h"
#include "Engine/Core/Object.h"

namespace Tessor {

// A second loader over the resources folder or the addressable catalog.
class RLoadMa {
public:
    // True selects the addressable catalog.
    static inline bool isAddress = false;
    // Key prefix for the addressable catalog (empty counts as none).
    static inline std::string prefix;

    // `path` unchanged when it contains a "."; else the suffix of T's kind:
    // ".prefab" templates, ".png" sprites, ".wav" sound clips, ".txt" text assets.
    template <typename T>
    static std::string Suffix(const std::string& path) {
        return SuffixFor(path, rttr::type::get<T>());
    }
    static std::string SuffixFor(const std::string& path, const rttr::type& t);

    template <typename T>
    static T* Load(const std::string& path) {
        if (isAddress) {
            T* result = engine::Addressables::LoadAsset<T>(Suffix<T>(prefix + path));
            if (result) engine::Addressables::Release(result);
            return result;
        }
        T* result = engine::Resources::Load<T>(path);
        if (!result) LogMissing(path);
        return result;
    }

    // A copy of what Load gives; null when nothing was loaded.
    template <typename T>
    static T* LoadInstance(const std::string& path) {
        T* loaded = Load<T>(path);
        return loaded ? dynamic_cast<T*>(Copy(loaded)) : nullptr;
    }

    static void LogMissing(const std::string& path);
    static engine::Object* Copy(engine::Object* o);
};

}  // namespace Tessor
