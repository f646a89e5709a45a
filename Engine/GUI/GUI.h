#pragma once
// The immediate-mode GUI, called from OnGUI. GUI places controls at explicit
// rectangles (pixels, y down from the top-left of the screen); GUILayout places
// them one after another in the current area (vertical by default). Every call
// goes to the current GuiBackend (the recorder unless the window set another).
// A pass begins and ends around the frame loop's OnGUI stage.
#include <functional>
#include <string>
#include <vector>

#include "Engine/GUI/GUIStyle.h"
#include "Engine/GUI/GuiBackend.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"
#include "Engine/Math/Vector2.h"

namespace engine {

// The immediate-mode GUI at explicit rectangles.
class GUI {
public:
    // Tint of the following controls.
    static inline Color color = Color::white;
    static inline bool enabled = true;
    static inline int depth = 0;

    static GUISkin& skin();
    static GuiBackend& backend();
    // Null goes back to the recorder.
    static void SetBackend(GuiBackend* b);

    static void Label(const Rect& r, const GUIContent& c);
    static void Label(const Rect& r, const GUIContent& c, const GUIStyle& s);
    static void Box(const Rect& r, const GUIContent& c);
    static void Box(const Rect& r, const GUIContent& c, const GUIStyle& s);
    static bool Button(const Rect& r, const GUIContent& c);
    static bool Button(const Rect& r, const GUIContent& c, const GUIStyle& s);
    static std::string TextField(const Rect& r, const std::string& text);
    static std::string TextField(const Rect& r, const std::string& text, const GUIStyle& s);
    static std::string TextArea(const Rect& r, const std::string& text);
    static std::string TextArea(const Rect& r, const std::string& text, const GUIStyle& s);
    static bool Toggle(const Rect& r, bool value, const GUIContent& c);
    static bool Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s);
    static Vector2 BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect);
    static void EndScrollView();
    static void BeginGroup(const Rect& r);
    static void EndGroup();
    // Calls `fn(id)` to fill the window; returns the window's rect.
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& fn, const std::string& title);

    // Frame hooks (the frame loop calls them through BeforeGUI/AfterGUI).
    static void BeginPass();
    static void EndPass();
    static void EnsureHooked();
};

// A size option of an automatically placed GUI control.
struct GUILayoutOption {
    enum class Type { Width, Height, MinWidth, MaxWidth, MinHeight, MaxHeight, ExpandWidth, ExpandHeight };
    Type type;
    float value;
};

// The immediate-mode GUI placed one control after another.
class GUILayout {
public:
    using Options = std::vector<GUILayoutOption>;
    static GUILayoutOption Width(float w) { return {GUILayoutOption::Type::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Type::Height, h}; }
    static GUILayoutOption MinWidth(float w) { return {GUILayoutOption::Type::MinWidth, w}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Type::MaxWidth, w}; }
    static GUILayoutOption MinHeight(float h) { return {GUILayoutOption::Type::MinHeight, h}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Type::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool e) {
        return {GUILayoutOption::Type::ExpandWidth, e ? 1.0f : 0.0f};
    }
    static GUILayoutOption ExpandHeight(bool e) {
        return {GUILayoutOption::Type::ExpandHeight, e ? 1.0f : 0.0f};
    }

    static void Label(const GUIContent& c, const Options& o = {});
    static void Label(const GUIContent& c, const GUIStyle& s, const Options& o = {});
    static void Box(const GUIContent& c, const Options& o = {});
    static void Box(const GUIContent& c, const GUIStyle& s, const Options& o = {});
    static bool Button(const GUIContent& c, const Options& o = {});
    static bool Button(const GUIContent& c, const GUIStyle& s, const Options& o = {});
    static std::string TextField(const std::string& text, const Options& o = {});
    static std::string TextField(const std::string& text, const GUIStyle& s, const Options& o = {});
    static std::string TextArea(const std::string& text, const Options& o = {});
    static std::string TextArea(const std::string& text, const GUIStyle& s, const Options& o = {});
    static bool Toggle(bool value, const GUIContent& c, const Options& o = {});
    static Vector2 BeginScrollView(const Vector2& scroll, const Options& o = {});
    static void EndScrollView();
    static void BeginArea(const Rect& r);
    static void EndArea();
    static void BeginHorizontal(const Options& o = {});
    static void EndHorizontal();
    static void BeginVertical(const Options& o = {});
    static void EndVertical();
    static void Space(float pixels);
    static void FlexibleSpace();

    // Resets the layout state (start of a pass).
    static void ResetPass();
    // Reserves the next rectangle in the current group.
    static Rect GetRect(float width, float height, const Options& o = {});
};

}  // namespace engine
