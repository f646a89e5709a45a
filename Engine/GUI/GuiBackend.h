#pragma once
// Where the immediate-mode GUI's calls go. The recorder (headless) keeps
// them for inspection and scripted interaction; the window's backend draws them.
#include <string>

#include "Engine/GUI/GUIStyle.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// Where the immediate-mode GUI's calls go.
class GuiBackend {
public:
    virtual ~GuiBackend() = default;
    virtual void BeginPass() {}
    virtual void EndPass() {}
    virtual void Label(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) = 0;
    virtual void Box(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) = 0;
    // True when clicked in this pass.
    virtual bool Button(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) = 0;
    // Returns the (possibly edited) text.
    virtual std::string TextField(const Rect& r, const std::string& text, const GUIStyle& s,
                                  const Color& tint, bool multiline) = 0;
    virtual bool Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s,
                        const Color& tint) = 0;
    // Returns the scroll position after this pass.
    virtual Vector2 BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect) = 0;
    virtual void EndScrollView() = 0;
    virtual void BeginGroup(const Rect& r) { (void)r; }
    virtual void EndGroup() {}
    virtual void Window(int id, const Rect& r, const std::string& title) {
        (void)id;
        (void)r;
        (void)title;
    }
};

}  // namespace engine
