/*
 * Turns a run of GUILayout calls into explicit rectangles and passes them to the matching GUI
 * calls, in a single pass with no measuring beforehand. A stack of groups holds the state: the top
 * group's cursor moves along its axis as controls reserve room, and its extent keeps the largest
 * child across the axis. Horizontal and vertical groups start at the parent's cursor and charge
 * their size to the parent only when closed, so each Begin needs its End. Areas and scroll views
 * start new coordinates at zero and charge nothing when they end.
 */
#include <algorithm>

#include "Engine/GUI/GUI.h"

namespace engine {

namespace {

constexpr float kSpacing = 2.0f;

struct Group {
    Rect area;  // where the group's content starts (width known, height grows)
    bool vertical = true;
    float cursor = 0;  // along the group's axis
    float extent = 0;  // across the axis: the largest child
    bool scroll = false;
    Group(const Rect& a, bool v, bool s = false) : area(a), vertical(v), scroll(s) {}
};
std::vector<Group> groups;

// The reference points into the vector, so a push or pop can leave it dangling; callers work out
// what they need from it before they push. An empty stack gets a root group of 10000 by 10000, so
// controls can be laid out with no area open.
Group& Top() {
    if (groups.empty()) groups.emplace_back(Rect(0, 0, 10000, 10000), true);
    return groups.back();
}

struct Sizes {
    float w, h;
    bool expandW;
    bool expandH;
};
// Options apply in the order given, so later ones win: a width of 50 with MinWidth 80 and then
// MaxWidth 70 ends as 70. Width also stops expansion, unless an ExpandWidth(true) follows it.
Sizes Apply(float w, float h, bool expandW, const GUILayout::Options& o) {
    Sizes s{w, h, expandW, false};
    for (const auto& opt : o) {
        switch (opt.type) {
            case GUILayoutOption::Type::Width:
                s.w = opt.value;
                s.expandW = false;
                break;
            case GUILayoutOption::Type::Height:
                s.h = opt.value;
                break;
            case GUILayoutOption::Type::MinWidth:
                s.w = std::max(s.w, opt.value);
                break;
            case GUILayoutOption::Type::MaxWidth:
                s.w = std::min(s.w, opt.value);
                break;
            case GUILayoutOption::Type::MinHeight:
                s.h = std::max(s.h, opt.value);
                break;
            case GUILayoutOption::Type::MaxHeight:
                s.h = std::min(s.h, opt.value);
                break;
            case GUILayoutOption::Type::ExpandWidth:
                s.expandW = opt.value != 0;
                break;
            case GUILayoutOption::Type::ExpandHeight:
                s.expandH = opt.value != 0;
                break;
        }
    }
    return s;
}

Rect Reserve(const Sizes& s) {
    Group& g = Top();
    Rect r;
    if (g.vertical) {
        // An expanding child takes the full group width whatever s.w is; others are cut to that
        // width. A row has no such limit and uses s.w as it stands.
        float w = s.expandW ? g.area.width : std::min(s.w, g.area.width);
        r = Rect(g.area.x, g.area.y + g.cursor, w, s.h);
        g.cursor += s.h + kSpacing;
        g.extent = std::max(g.extent, w);
    } else {
        r = Rect(g.area.x + g.cursor, g.area.y, s.w, s.h);
        g.cursor += s.w + kSpacing;
        g.extent = std::max(g.extent, s.h);
    }
    return r;
}

void Push(const Rect& area, bool vertical) { groups.emplace_back(area, vertical); }
// Closes a group and reserves its size in the parent.
void PopInto() {
    // The bottom group has no parent to reserve in, so a surplus End leaves it alone.
    if (groups.size() <= 1) return;
    Group g = groups.back();
    groups.pop_back();
    // Two children 20 high move the cursor to 44, and without the trailing gap the group used 42.
    // An empty group would give -2, so it is held at 0.
    float used = std::max(0.0f, g.cursor - kSpacing);
    Sizes s = g.vertical ? Sizes{g.extent, used, false, false} : Sizes{used, g.extent, false, false};
    Reserve(s);
}

}  // namespace

void GUILayout::ResetPass() { groups.clear(); }

Rect GUILayout::GetRect(float width, float height, const Options& o) {
    return Reserve(Apply(width, height, true, o));
}

void GUILayout::Label(const GUIContent& c, const Options& o) { Label(c, GUI::skin().label, o); }
void GUILayout::Label(const GUIContent& c, const GUIStyle& s, const Options& o) {
    Sizes sz = Apply(s.CalcWidth(c.text), s.CalcHeight(c.text, Top().area.width), s.stretchWidth, o);
    GUI::Label(Reserve(sz), c, s);
}
void GUILayout::Box(const GUIContent& c, const Options& o) { Box(c, GUI::skin().box, o); }
void GUILayout::Box(const GUIContent& c, const GUIStyle& s, const Options& o) {
    GUI::Box(Reserve(Apply(s.CalcWidth(c.text), s.CalcHeight(c.text, Top().area.width), s.stretchWidth, o)),
             c, s);
}
bool GUILayout::Button(const GUIContent& c, const Options& o) { return Button(c, GUI::skin().button, o); }
bool GUILayout::Button(const GUIContent& c, const GUIStyle& s, const Options& o) {
    return GUI::Button(Reserve(Apply(s.CalcWidth(c.text), s.lineHeight(), s.stretchWidth, o)), c, s);
}
std::string GUILayout::TextField(const std::string& text, const Options& o) {
    return TextField(text, GUI::skin().textField, o);
}
std::string GUILayout::TextField(const std::string& text, const GUIStyle& s, const Options& o) {
    return GUI::TextField(Reserve(Apply(s.CalcWidth(text), s.lineHeight(), s.stretchWidth, o)), text, s);
}
std::string GUILayout::TextArea(const std::string& text, const Options& o) {
    return TextArea(text, GUI::skin().textArea, o);
}
std::string GUILayout::TextArea(const std::string& text, const GUIStyle& s, const Options& o) {
    return GUI::TextArea(
        Reserve(Apply(s.CalcWidth(text), s.CalcHeight(text, Top().area.width), s.stretchWidth, o)), text, s);
}
bool GUILayout::Toggle(bool value, const GUIContent& c, const Options& o) {
    const GUIStyle& s = GUI::skin().toggle;
    return GUI::Toggle(Reserve(Apply(s.CalcWidth(c.text) + 20, s.lineHeight(), false, o)), value, c, s);
}

Vector2 GUILayout::BeginScrollView(const Vector2& scroll, const Options& o) {
    Group& parent = Top();
    // The height is 200 unless an option changes it. ExpandHeight is handled after Apply, so it
    // beats a Height option in either order: in a column 600 high with the cursor at 150 it gives
    // 450.
    Sizes sz = Apply(parent.area.width, 200, true, o);
    for (const auto& opt : o)
        if (opt.type == GUILayoutOption::Type::ExpandHeight && opt.value != 0)
            sz.h = std::max(0.0f, parent.area.height - parent.cursor);
    Rect r = Reserve(sz);
    Vector2 s = GUI::BeginScrollView(r, scroll, Rect(0, 0, r.width, r.height));
    // Content is laid out inside the view, moved by the scroll position (GUI adds the origin).
    groups.emplace_back(Rect(0, 0, r.width, 100000), true, true);
    return s;
}
void GUILayout::EndScrollView() {
    // The view's rectangle was reserved at the start, so the content's size is dropped here and
    // not passed to the parent.
    if (groups.size() > 1 && groups.back().scroll) groups.pop_back();
    GUI::EndScrollView();
}

void GUILayout::BeginArea(const Rect& r) {
    GUI::BeginGroup(r);
    groups.emplace_back(Rect(0, 0, r.width, r.height), true);
}
void GUILayout::EndArea() {
    if (groups.size() > 1) groups.pop_back();
    GUI::EndGroup();
}

void GUILayout::BeginHorizontal(const Options& o) {
    Group& p = Top();
    (void)o;
    // The parent's cursor stays put until the new group closes. Inside a row the child gets only
    // the width left to the right.
    Rect area = p.vertical ? Rect(p.area.x, p.area.y + p.cursor, p.area.width, p.area.height)
                           : Rect(p.area.x + p.cursor, p.area.y, p.area.width - p.cursor, p.area.height);
    Push(area, false);
}
void GUILayout::EndHorizontal() { PopInto(); }
void GUILayout::BeginVertical(const Options& o) {
    Group& p = Top();
    (void)o;
    Rect area = p.vertical ? Rect(p.area.x, p.area.y + p.cursor, p.area.width, p.area.height)
                           : Rect(p.area.x + p.cursor, p.area.y, p.area.width - p.cursor, p.area.height);
    Push(area, true);
}
void GUILayout::EndVertical() { PopInto(); }

// Moves the cursor by exactly this much, with no kSpacing added.
void GUILayout::Space(float pixels) { Top().cursor += pixels; }
void GUILayout::FlexibleSpace() {
    // One pass does not know what follows: a flexible space takes no room.
}

}  // namespace engine
