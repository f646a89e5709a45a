/*
 * Records instead of drawing: each GUI call appends one GuiCall to the pass in progress, and the
 * interactive ones are answered from input scripted beforehand. EndPass turns that list into the
 * last pass, which is what Texts and Find search. A script must be queued before its control is
 * drawn, is used up by the first control it matches, and does not outlive the EndPass that
 * follows. Buttons and text fields are numbered separately, from 0 in each pass.
 */
#include "Engine/GUI/GuiRecorder.h"

#include <algorithm>

namespace engine {

const char* ToString(GuiCall::Kind k) {
    switch (k) {
        case GuiCall::Kind::Label:
            return "Label";
        case GuiCall::Kind::Box:
            return "Box";
        case GuiCall::Kind::Button:
            return "Button";
        case GuiCall::Kind::TextField:
            return "TextField";
        case GuiCall::Kind::TextArea:
            return "TextArea";
        case GuiCall::Kind::Toggle:
            return "Toggle";
        case GuiCall::Kind::BeginScrollView:
            return "BeginScrollView";
        case GuiCall::Kind::EndScrollView:
            return "EndScrollView";
        case GuiCall::Kind::BeginGroup:
            return "BeginGroup";
        case GuiCall::Kind::EndGroup:
            return "EndGroup";
        case GuiCall::Kind::Window:
            return "Window";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

namespace {
GuiCall Call(GuiCall::Kind k, const Rect& r = Rect(), const std::string& text = std::string(),
             const GUIStyle& style = GUIStyle(), const Color& tint = Color::white) {
    GuiCall c;
    c.kind = k;
    c.rect = r;
    c.text = text;
    c.style = style;
    c.tint = tint;
    return c;
}
}  // namespace

GuiRecorder& GuiRecorder::I() {
    static GuiRecorder r;
    return r;
}

std::vector<std::string> GuiRecorder::Texts(GuiCall::Kind kind) const {
    std::vector<std::string> out;
    for (const auto& c : last_)
        if (c.kind == kind) out.push_back(c.text);
    return out;
}

// The pointer goes into last_, so it holds only until the next EndPass or Clear.
const GuiCall* GuiRecorder::Find(const std::string& text) const {
    for (const auto& c : last_)
        if (c.text == text) return &c;
    return nullptr;
}

// Entries pile up: the same caption queued twice clicks two matching buttons of the pass.
// ScriptText instead replaces an earlier text for the same key.
void GuiRecorder::ScriptClick(const std::string& buttonText) { clickTexts_.push_back(buttonText); }
void GuiRecorder::ScriptClick(int buttonIndex) { clickIndices_.push_back(buttonIndex); }
void GuiRecorder::ScriptText(int fieldIndex, const std::string& text) { textByIndex_[fieldIndex] = text; }
void GuiRecorder::ScriptText(const std::string& label, const std::string& text) {
    textByLabel_[label] = text;
}
void GuiRecorder::ScriptToggle(const std::string& caption) { toggleTexts_.push_back(caption); }

// Drops recordings and pending scripts alike. The button and field counters are left for BeginPass
// to reset.
void GuiRecorder::Clear() {
    last_.clear();
    current_.clear();
    clickTexts_.clear();
    clickIndices_.clear();
    toggleTexts_.clear();
    textByIndex_.clear();
    textByLabel_.clear();
    passes_ = 0;
}

void GuiRecorder::BeginPass() {
    current_.clear();
    buttonIndex_ = 0;
    fieldIndex_ = 0;
}

void GuiRecorder::EndPass() {
    last_ = std::move(current_);
    // A moved-from vector has unspecified content, so it is emptied explicitly.
    current_.clear();
    ++passes_;
    // Scripted input is for the pass that follows it: what found no match is dropped.
    clickTexts_.clear();
    clickIndices_.clear();
    toggleTexts_.clear();
    textByIndex_.clear();
    textByLabel_.clear();
}

void GuiRecorder::Label(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) {
    current_.push_back(Call(GuiCall::Kind::Label, r, c.text, s, tint));
}
void GuiRecorder::Box(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) {
    current_.push_back(Call(GuiCall::Kind::Box, r, c.text, s, tint));
}

bool GuiRecorder::Button(const Rect& r, const GUIContent& c, const GUIStyle& s, const Color& tint) {
    // Every button takes a number, clicked or not, so index 2 is the third button drawn. A caption
    // match comes first, and an index queued for that same button then stays unused.
    int index = buttonIndex_++;
    bool clicked = false;
    if (auto it = std::find(clickTexts_.begin(), clickTexts_.end(), c.text); it != clickTexts_.end()) {
        clickTexts_.erase(it);
        clicked = true;
    } else if (auto jt = std::find(clickIndices_.begin(), clickIndices_.end(), index);
               jt != clickIndices_.end()) {
        clickIndices_.erase(jt);
        clicked = true;
    }
    GuiCall call = Call(GuiCall::Kind::Button, r, c.text, s, tint);
    call.value = clicked;
    current_.push_back(call);
    return clicked;
}

std::string GuiRecorder::TextField(const Rect& r, const std::string& text, const GUIStyle& s,
                                   const Color& tint, bool multiline) {
    int index = fieldIndex_++;
    std::string result = text;
    if (auto it = textByIndex_.find(index); it != textByIndex_.end()) {
        result = it->second;
        textByIndex_.erase(it);
    } else {
        // The map is walked in key order, so the shorter of two matching prefixes wins: for "Name:
        // Bob", "Na" is taken before "Name". An empty label matches any text.
        for (auto jt = textByLabel_.begin(); jt != textByLabel_.end(); ++jt)
            if (text.rfind(jt->first, 0) == 0) {
                result = jt->second;
                textByLabel_.erase(jt);
                break;
            }
    }
    // Records the text after replacement, so Find sees what the caller gets back.
    GuiCall call = Call(multiline ? GuiCall::Kind::TextArea : GuiCall::Kind::TextField, r, result, s, tint);
    call.fieldIndex = index;
    current_.push_back(call);
    return result;
}

bool GuiRecorder::Toggle(const Rect& r, bool value, const GUIContent& c, const GUIStyle& s,
                         const Color& tint) {
    if (auto it = std::find(toggleTexts_.begin(), toggleTexts_.end(), c.text); it != toggleTexts_.end()) {
        toggleTexts_.erase(it);
        // Flipped before recording, so the recorded state and the returned one agree.
        value = !value;
    }
    GuiCall call = Call(GuiCall::Kind::Toggle, r, c.text, s, tint);
    call.value = value;
    current_.push_back(call);
    return value;
}

// The scroll position cannot be scripted: it comes back unchanged.
Vector2 GuiRecorder::BeginScrollView(const Rect& r, const Vector2& scroll, const Rect& viewRect) {
    GuiCall call = Call(GuiCall::Kind::BeginScrollView, r, "", GUIStyle(), Color::white);
    (void)viewRect;
    current_.push_back(call);
    return scroll;
}
void GuiRecorder::EndScrollView() { current_.push_back(Call(GuiCall::Kind::EndScrollView)); }
void GuiRecorder::BeginGroup(const Rect& r) { current_.push_back(Call(GuiCall::Kind::BeginGroup, r)); }
void GuiRecorder::EndGroup() { current_.push_back(Call(GuiCall::Kind::EndGroup)); }
void GuiRecorder::Window(int id, const Rect& r, const std::string& title) {
    GuiCall call = Call(GuiCall::Kind::Window, r, title);
    // The window id shares the fieldIndex slot, so check the kind before reading that number as a
    // field order.
    call.fieldIndex = id;
    current_.push_back(call);
}

}  // namespace engine
