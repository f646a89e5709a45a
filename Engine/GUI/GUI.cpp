/*
 * Immediate-mode controls that forward to a replaceable backend. Each call shifts its rect by the
 * innermost open group, scroll view or window and adds a tint. Begin calls push an origin and End
 * calls pop it, so they must pair up. While GUI::enabled is false, controls still reach the
 * backend, but clicks and edits are dropped. Loop hooks bracket each GUI pass.
 */
#include "Engine/GUI/GUI.h"

#include "Engine/Core/PlayerLoop.h"
#include "Engine/GUI/GuiRecorder.h"

namespace engine {

namespace {
GuiBackend* current = nullptr;
bool hooked = false;
// Offsets of open groups and scroll views: rects are relative to them.
std::vector<Vector2> origins;

// Stored origins are already absolute, so the last one is enough: a group at (5,5) inside one at
// (10,20) pushes (15,25), and a control at (1,2) lands at (16,27).
Rect Place(const Rect& r) {
    Vector2 o = origins.empty() ? Vector2(0, 0) : origins.back();
    return Rect(r.x + o.x, r.y + o.y, r.width, r.height);
}
Color Tint() {
    return GUI::enabled ? GUI::color : Color(GUI::color.r, GUI::color.g, GUI::color.b, GUI::color.a * 0.5f);
}
}  // namespace

GUISkin& GUI::skin() {
    static GUISkin s;
    return s;
}

GuiBackend& GUI::backend() {
    EnsureHooked();
    return current ? *current : GuiRecorder::I();
}
// Null brings back the recorder as the backend. The pointer is kept but not deleted here, so the
// caller must keep the backend alive while it is set.
void GUI::SetBackend(GuiBackend* b) { current = b; }

void GUI::Label(const Rect& r, const GUIContent& c) { Label(r, c, skin().label); }
void GUI::Label(const Rect& r, const GUIContent& c, const GUIStyle& s) {
    backend().Label(Place(r), c, s, Tint());
}
void GUI::Box(const Rect& r, const GUIContent& c) { Box(r, c, skin().box); }
void GUI::Box(const Rect& r, const GUIContent& c, const GUIStyle& s) {
    backend().Box(Place(r), c, s, Tint());
}
bool GUI::Button(const Rect& r, const GUIContent& c) { return Button(r, c, skin().button); }
bool GUI::Button(const Rect& r, const GUIContent& c, const GUIStyle& s) {
    bool clicked = backend().Button(Place(r), c, s, Tint());
    return clicked && enabled;
}
std::string GUI::TextField(const Rect& r, const std::string& text) {
    return TextField(r, text, skin().textField);
}
std::string GUI::TextField(const Rect& r, const std::string& text, const GUIStyle& s) {
    std::string out = backend().TextField(Place(r), text, s, Tint(), false);
    return enabled ? out : text;
}
std::string GUI::TextArea(const Rect& r, const std::string& text) {
    return TextArea(r, text, skin().textArea);
}
std::string GUI::TextArea(const Rect& r, const std::string& text, const GUIStyle& s) {
    std::string out = backend().TextField(Place(r), text, s, Tint(), true);
    return enabled ? out : text;
}
bool GUI::Toggle(const Rect& r, bool value, const GUIContent& c) {
    return Toggle(r, value, c, skin().toggle);
}
bool GUI::Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s) {
    bool out = backend().Toggle(Place(r), value, c, s, Tint());
    return enabled ? out : value;
}
Vector2 GUI::BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect) {
    Rect placed = Place(r);
    Vector2 s = backend().BeginScrollView(placed, scroll, viewRect);
    // Uses the scroll the backend returned, so a change shows in this same pass. A view at (10,20)
    // scrolled by (0,30) gives origin (10,-10): content at y 30 appears at y 20, the view's top
    // edge.
    origins.push_back(Vector2(placed.x - s.x, placed.y - s.y));
    return s;
}
void GUI::EndScrollView() {
    if (!origins.empty()) origins.pop_back();
    backend().EndScrollView();
}
void GUI::BeginGroup(const Rect& r) {
    Rect placed = Place(r);
    backend().BeginGroup(placed);
    origins.push_back(Vector2(placed.x, placed.y));
}
void GUI::EndGroup() {
    if (!origins.empty()) origins.pop_back();
    backend().EndGroup();
}
Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& fn, const std::string& title) {
    Rect placed = Place(r);
    backend().Window(id, placed, title);
    // Controls in fn are relative to the window's corner. fn must close every group it opens, or
    // the pop below removes the wrong origin.
    origins.push_back(Vector2(placed.x, placed.y));
    if (fn) fn(id);
    origins.pop_back();
    return r;
}

void GUI::BeginPass() {
    // A group left open in the last pass would otherwise shift everything in this one.
    origins.clear();
    GUILayout::ResetPass();
    backend().BeginPass();
}
void GUI::EndPass() { backend().EndPass(); }

void GUI::EnsureHooked() {
    if (hooked) return;
    hooked = true;
    PlayerLoop::AddHook(LoopStage::BeforeGUI, [] { GUI::BeginPass(); });
    PlayerLoop::AddHook(LoopStage::AfterGUI, [] { GUI::EndPass(); });
}

namespace {
// Registered when the library loads, so the first pass is bracketed too.
const bool kHooked = (GUI::EnsureHooked(), true);
}  // namespace

}  // namespace engine
