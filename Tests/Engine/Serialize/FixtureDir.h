#pragma once
// The scene fixtures of the source tree, found above the test executable
// (<root>/build/<preset>/bin): the compiler cache makes __FILE__ relative to the
// build folder, so it cannot locate them from every working folder.
#include <filesystem>
#include <string>

#include "Engine/Core/Application.h"

namespace engine::test {

inline std::string SceneFixtureDir() {
    std::filesystem::path dir = Application::executableDir();
    for (int up = 0; up < 6 && !dir.empty(); ++up, dir = dir.parent_path()) {
        std::filesystem::path candidate = dir / "Tests" / "fixtures" / "scenes";
        if (std::filesystem::is_directory(candidate)) return candidate.string();
    }
    return (std::filesystem::path(__FILE__).parent_path() / "../../fixtures/scenes")
        .lexically_normal()
        .string();
}

}  // namespace engine::test
