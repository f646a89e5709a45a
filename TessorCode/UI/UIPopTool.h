#pragma once
// Entry points for short texts over the game: floating texts through the pop-up
// window (UIPop) and system pop-ups drawn straight on the first canvas.
#include <string>

namespace engine {
class SceneObject;
}

namespace Tessor {

// Entry points for floating texts and system pop-ups.
class UIPopTool {
public:
    static inline int fontSize = 45;

    static void ShowPop(const std::string& text);
    static void ShowBulletPop(const std::string& text);
    // A large black text rising on the first canvas of the scene; null without a canvas.
    static engine::SceneObject* SystemPop(const std::string& text);
};

}  // namespace Tessor
