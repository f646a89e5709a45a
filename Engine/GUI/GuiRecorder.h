#pragma once
// The headless GUI backend: records every call of an OnGUI pass. After a pass,
// lastPass() lists what was drawn; ScriptClick makes the matching Button of the
// next pass return true, ScriptText sets the text of a field in the next pass.
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Engine/GUI/GuiBackend.h"

namespace engine {

// One recorded GUI call.
struct GuiCall {
    enum class Kind {
        Label,
        Box,
        Button,
        TextField,
        TextArea,
        Toggle,
        BeginScrollView,
        EndScrollView,
        BeginGroup,
        EndGroup,
        Window
    };
    Kind kind = Kind::Label;
    Rect rect;
    std::string text;
    GUIStyle style;
    Color tint = Color::white;
    bool value = false;   // toggle state, or the button's result
    int fieldIndex = -1;  // order among text fields and areas of the pass
};

const char* ToString(GuiCall::Kind k);

// The headless GUI backend that records each pass for tests.
class GuiRecorder : public GuiBackend {
public:
    // The recorder the GUI uses when no other backend is set.
    static GuiRecorder& I();

    // Calls of the last completed pass.
    const std::vector<GuiCall>& lastPass() const { return last_; }
    // Calls of the pass in progress.
    const std::vector<GuiCall>& currentPass() const { return current_; }
    int passCount() const { return passes_; }
    // Texts of the last pass's calls of one kind.
    std::vector<std::string> Texts(GuiCall::Kind kind) const;
    // First call of the last pass with that text (null when none).
    const GuiCall* Find(const std::string& text) const;

    // The next pass's Button with that caption (or the n-th button of the pass
    // when given a number) returns true once.
    void ScriptClick(const std::string& buttonText);
    void ScriptClick(int buttonIndex);
    // The next pass's text field with that index (or whose previous text starts
    // with `label`) takes `text`.
    void ScriptText(int fieldIndex, const std::string& text);
    void ScriptText(const std::string& label, const std::string& text);
    void ScriptToggle(const std::string& caption);
    void Clear();

    void BeginPass() override;
    void EndPass() override;
    void Label(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override;
    void Box(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override;
    bool Button(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override;
    std::string TextField(const Rect& r, const std::string& text, const GUIStyle& s, const Color& tint,
                          bool multiline) override;
    bool Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s,
                const Color& tint) override;
    Vector2 BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect) override;
    void EndScrollView() override;
    void BeginGroup(const Rect& r) override;
    void EndGroup() override;
    void Window(int id, const Rect& r, const std::string& title) override;

private:
    std::vector<GuiCall> last_, current_;
    int passes_ = 0;
    int buttonIndex_ = 0, fieldIndex_ = 0;
    std::vector<std::string> clickTexts_, toggleTexts_;
    std::vector<int> clickIndices_;
    std::map<int, std::string> textByIndex_;
    std::map<std::string, std::string> textByLabel_;
};

}  // namespace engine
