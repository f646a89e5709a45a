#pragma once
// Styles and contents of the immediate-mode GUI.
#include <string>

#include "Engine/Math/Color.h"
#include "Engine/Math/Rect.h"

namespace engine {

enum class GuiTextAnchor {
    UpperLeft = 0,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The text colour of one state of a GUI style.
struct GUIStyleState {
    Color textColor = Color::white;
};

// How a GUI control looks: font size, colours, alignment and wrapping.
struct GUIStyle {
    std::string name;
    int fontSize = 0;  // 0: the skin's default (14)
    GUIStyleState normal;
    GUIStyleState hover;
    GUIStyleState active;
    GuiTextAnchor alignment = GuiTextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    bool stretchWidth = true;
    bool stretchHeight = false;
    float fixedWidth = 0;
    float fixedHeight = 0;

    GUIStyle() = default;
    explicit GUIStyle(std::string n) : name(std::move(n)) {}
    // Height of one line at this style's font size.
    float lineHeight() const;
    // Rough size of a text (average glyph width 0.55 em) for layout.
    float CalcWidth(const std::string& text) const;
    float CalcHeight(const std::string& text, float width) const;
};

// The text of a GUI control.
struct GUIContent {
    std::string text;
    std::string tooltip;
    GUIContent() = default;
    GUIContent(std::string t) : text(std::move(t)) {}
    GUIContent(const char* t) : text(t) {}
    GUIContent(std::string t, std::string tip) : text(std::move(t)), tooltip(std::move(tip)) {}
};

// The default styles (the skin of GUI::skin()).
struct GUISkin {
    GUIStyle label{"label"};
    GUIStyle box{"box"};
    GUIStyle button{"button"};
    GUIStyle textField{"textfield"};
    GUIStyle textArea{"textarea"};
    GUIStyle toggle{"toggle"};
    GUIStyle window{"window"};
    GUIStyle scrollView{"scrollview"};
    GUISkin();
};

}  // namespace engine
