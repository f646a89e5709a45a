/*
 * Draws the engine's GUI calls as Dear ImGui widgets, or does nothing when the GUI is compiled
 * out. A pass opens one window, places each widget at an absolute screen position and closes the
 * window again; outside an active frame the calls hand back their input unchanged. Groups and
 * scroll views push origins onto a stack, and coordinates are relative to its top. Install hands
 * the drawer to GUI by pointer, so it must be withdrawn before the drawer is destroyed.
 */
#include "Engine/Platform/ImGuiBackend.h"

#ifdef TANK_HAVE_GUI
#include <imgui.h>

#include <algorithm>
#include <vector>

#include "Engine/GUI/GUI.h"
#include "Engine/GUI/GuiBackend.h"
#endif

namespace engine::platform {
namespace {
bool g_frameActive = false;
}

void ImGuiBackend::SetFrameActive(bool active) { g_frameActive = active; }
bool ImGuiBackend::frameActive() { return g_frameActive; }

#ifndef TANK_HAVE_GUI

struct ImGuiBackend::Impl {};
ImGuiBackend::ImGuiBackend() : impl_(new Impl) {}
ImGuiBackend::~ImGuiBackend() { delete impl_; }
bool ImGuiBackend::available() { return false; }
void ImGuiBackend::Install() {}
void ImGuiBackend::Uninstall() {}

#else

namespace {

ImVec4 ToImGui(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// GUI calls as ImGui widgets. Rectangles are relative to the innermost group
// or scroll view, whose screen origins are kept on a stack.
class Drawer : public GuiBackend {
public:
    void BeginPass() override {
        // Leaves open_ false when there is no context or frame, and the widget methods test that
        // before touching ImGui.
        if (!ImGui::GetCurrentContext() || !ImGuiBackend::frameActive()) return;
        ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##engine-gui", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                         ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
        open_ = true;
        origins_.assign(1, {0, 0});
        // Numbering restarts with each pass, so a widget drawn in the same order gets the same id,
        // which ImGui needs to track focus and presses across frames.
        id_ = 0;
    }
    void EndPass() override {
        if (!open_) return;
        while (origins_.size() > 1) EndGroup();
        ImGui::End();
        open_ = false;
    }

    void Label(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override {
        if (!Place(r)) return;
        Text(r, c.text, s, tint);
    }
    void Box(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override {
        if (!Place(r)) return;
        ImVec2 a = Abs(r.x, r.y), b = Abs(r.x + r.width, r.y + r.height);
        ImGui::GetWindowDrawList()->AddRectFilled(
            a, b, ImGui::GetColorU32(ToImGui(Color(0.1f, 0.1f, 0.1f, 0.6f) * tint)), 3.0f);
        // The alignment is changed on a copy, leaving the caller's style as it was.
        GUIStyle centred = s;
        centred.alignment = GuiTextAnchor::UpperCenter;
        Text(r, c.text, centred, tint);
    }
    bool Button(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) override {
        if (!Place(r)) return false;
        // The counter keeps two buttons with the same text apart, as ImGui would otherwise derive
        // one id for both.
        ImGui::PushID(id_++);
        Scale(s);
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(s.normal.textColor * tint));
        bool clicked = ImGui::Button(c.text.c_str(), {r.width, r.height});
        ImGui::PopStyleColor();
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopID();
        // A disabled button is still drawn and submitted, but its click is discarded.
        return clicked && GUI::enabled;
    }
    std::string TextField(const Rect& r, const std::string& text, const GUIStyle& s, const Color& tint,
                          bool multiline) override {
        if (!Place(r)) return text;
        ImGui::PushID(id_++);
        Scale(s);
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(s.normal.textColor * tint));
        std::vector<char> buf(text.begin(), text.end());
        // ImGui edits in place within a fixed size, so the buffer gets 1024 spare bytes: a
        // 5-character text has 1029, the last kept for the terminator.
        buf.resize(text.size() + 1024, '\0');
        // The single-line widget takes no size argument, so its width is set just before the call.
        bool changed =
            multiline ? ImGui::InputTextMultiline("##t", buf.data(), buf.size(), {r.width, r.height})
                      : (ImGui::SetNextItemWidth(r.width), ImGui::InputText("##t", buf.data(), buf.size()));
        ImGui::PopStyleColor();
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopID();
        return changed && GUI::enabled ? std::string(buf.data()) : text;
    }
    bool Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s,
                const Color& tint) override {
        if (!Place(r)) return value;
        ImGui::PushID(id_++);
        Scale(s);
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(s.normal.textColor * tint));
        // ImGui toggles this copy, so a disabled GUI can return the original value.
        bool v = value;
        ImGui::Checkbox(c.text.c_str(), &v);
        ImGui::PopStyleColor();
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopID();
        return GUI::enabled ? v : value;
    }
    Vector2 BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect) override {
        if (!open_) return scroll;
        Place(r);
        ImGui::PushID(id_++);
        ImGui::BeginChild("##scroll", {r.width, r.height}, false, ImGuiWindowFlags_HorizontalScrollbar);
        ImGui::SetScrollX(scroll.x);
        ImGui::SetScrollY(scroll.y);
        ImVec2 o = ImGui::GetCursorScreenPos();
        // The empty item claims the full content area, which gives the child window its scroll
        // range.
        ImGui::Dummy({viewRect.width, viewRect.height});
        Vector2 now{ImGui::GetScrollX(), ImGui::GetScrollY()};
        // The cursor position already includes scrolling, and subtracting the view's corner maps
        // that corner onto it. With o.x at 10 and viewRect.x at 5 the origin is 5, so a widget at
        // x 5 lands on 10.
        origins_.push_back({o.x - viewRect.x, o.y - viewRect.y});
        scrolls_.push_back(true);
        return now;
    }
    void EndScrollView() override {
        if (!open_ || scrolls_.empty()) return;
        // Undoes BeginScrollView in reverse order: the child window closes before the id pushed
        // ahead of it is popped.
        ImGui::EndChild();
        ImGui::PopID();
        origins_.pop_back();
        scrolls_.pop_back();
    }
    void BeginGroup(const Rect& r) override {
        // Adding to the enclosing origin makes nested groups accumulate: groups at x 10 and then
        // 20 put the inner origin at 30.
        ImVec2 o = origins_.back();
        origins_.push_back({o.x + r.x, o.y + r.y});
    }
    void EndGroup() override {
        // The stack holds a base entry plus one for each open group or scroll view. The base is
        // never popped, and nothing is popped unless there are more open levels than scroll views.
        if (origins_.size() > 1 && (scrolls_.empty() || origins_.size() - 1 > scrolls_.size()))
            origins_.pop_back();
    }

private:
    ImVec2 Abs(float x, float y) const { return {origins_.back().x + x, origins_.back().y + y}; }
    bool Place(const Rect& r) {
        if (!open_) return false;
        ImGui::SetCursorScreenPos(Abs(r.x, r.y));
        return true;
    }
    // Sets the window's font scale as a ratio to 13: a font size of 26 gives 2, and an unset size
    // falls back to 14, about 1.08. The scale stays on the window, so callers reset it to 1
    // afterwards.
    static void Scale(const GUIStyle& s) {
        float px = s.fontSize > 0 ? static_cast<float>(s.fontSize) : 14.0f;
        ImGui::SetWindowFontScale(px / 13.0f);
    }
    void Text(const Rect& r, const std::string& text, const GUIStyle& s, const Color& tint) {
        Scale(s);
        ImVec2 a = Abs(r.x, r.y), b = Abs(r.x + r.width, r.y + r.height);
        ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, s.wordWrap ? r.width : -1.0f);
        // Reads the alignment as a cell in a 3 by 3 grid, so 5 means column 2, row 1. The column
        // then takes 0, half or all of the free width: a 40-wide text in a 100-wide rectangle
        // starts at 0, 30 or 60.
        int col = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
        float x = a.x + (r.width - size.x) * 0.5f * static_cast<float>(col);
        float y = a.y + (r.height - size.y) * 0.5f * static_cast<float>(row);
        // Text larger than its rectangle is cut at the edges instead of running over its
        // neighbours.
        ImGui::PushClipRect(a, b, true);
        ImGui::SetCursorScreenPos({x, y});
        ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(s.normal.textColor * tint));
        // ImGui measures the wrap position from the window's left edge, so the window's x is taken
        // off the screen coordinate.
        if (s.wordWrap) ImGui::PushTextWrapPos(a.x + r.width - ImGui::GetWindowPos().x);
        ImGui::TextUnformatted(text.c_str());
        if (s.wordWrap) ImGui::PopTextWrapPos();
        ImGui::PopStyleColor();
        ImGui::PopClipRect();
        ImGui::SetWindowFontScale(1.0f);
    }

    bool open_ = false;
    std::vector<ImVec2> origins_{{0, 0}};
    std::vector<bool> scrolls_;
    int id_ = 0;
};

}  // namespace

struct ImGuiBackend::Impl {
    Drawer drawer;
    bool installed = false;
};

ImGuiBackend::ImGuiBackend() : impl_(new Impl) {}
ImGuiBackend::~ImGuiBackend() {
    // Must come before the delete, or GUI would keep a pointer to a destroyed drawer.
    Uninstall();
    delete impl_;
}
bool ImGuiBackend::available() { return true; }
void ImGuiBackend::Install() {
    GUI::SetBackend(&impl_->drawer);
    impl_->installed = true;
}
void ImGuiBackend::Uninstall() {
    // Clears the backend only if it is still this drawer, so one installed later by someone else
    // stays in place.
    if (impl_->installed && &GUI::backend() == &impl_->drawer) GUI::SetBackend(nullptr);
    impl_->installed = false;
}

#endif

}  // namespace engine::platform
