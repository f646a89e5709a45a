#pragma once
// Finds a registered type by its full name among the loaded code modules
// (engine::reflect::Modules), remembering the game's own module once met.
#include <rttr/type>

#include <optional>
#include <string>

namespace Tessor {

// Finds a registered type by full name among the loaded modules.
class AssemblyTool {
public:
    // The module holding the game's own classes.
    static inline std::string cacheAssemblyName = "Game";
    // That module, once a search has met it.
    static inline std::optional<std::string> cacheAssembly;

    // Invalid type when nothing has that name.
    static rttr::type SearchType(const std::string& className);
};

}  // namespace Tessor
