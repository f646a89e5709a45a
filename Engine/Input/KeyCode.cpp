/*
 * Translates between KeyCode values and two separate vocabularies of text. KeyCodeName turns a
 * code into an identifier-style name, while KeyCodeFromKeyName turns a lower-case, partly spaced
 * name into a code. Each direction reads its own table, built on first use and constant
 * afterwards. The two do not round-trip in general: LeftControl is written out as "LeftControl"
 * but is read in as "left ctrl". A new key therefore needs an entry in both tables.
 */
#include "Engine/Input/KeyCode.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace engine {
namespace {

// The table is a function-local static filled by a lambda that runs once, so the reference
// returned here stays valid between calls and no caller pays for building it again.
const std::map<KeyCode, std::string>& Names() {
    static const std::map<KeyCode, std::string> names = [] {
        std::map<KeyCode, std::string> n = {
            {KeyCode::Backspace, "Backspace"},
            {KeyCode::Tab, "Tab"},
            {KeyCode::Clear, "Clear"},
            {KeyCode::Return, "Return"},
            {KeyCode::Pause, "Pause"},
            {KeyCode::Escape, "Escape"},
            {KeyCode::Space, "Space"},
            {KeyCode::Quote, "Quote"},
            {KeyCode::Comma, "Comma"},
            {KeyCode::Minus, "Minus"},
            {KeyCode::Period, "Period"},
            {KeyCode::Slash, "Slash"},
            {KeyCode::Semicolon, "Semicolon"},
            {KeyCode::Equals, "Equals"},
            {KeyCode::LeftBracket, "LeftBracket"},
            {KeyCode::Backslash, "Backslash"},
            {KeyCode::RightBracket, "RightBracket"},
            {KeyCode::BackQuote, "BackQuote"},
            {KeyCode::Delete, "Delete"},
            {KeyCode::UpArrow, "UpArrow"},
            {KeyCode::DownArrow, "DownArrow"},
            {KeyCode::RightArrow, "RightArrow"},
            {KeyCode::LeftArrow, "LeftArrow"},
            {KeyCode::Insert, "Insert"},
            {KeyCode::Home, "Home"},
            {KeyCode::End, "End"},
            {KeyCode::PageUp, "PageUp"},
            {KeyCode::PageDown, "PageDown"},
            {KeyCode::Numlock, "Numlock"},
            {KeyCode::CapsLock, "CapsLock"},
            {KeyCode::ScrollLock, "ScrollLock"},
            {KeyCode::RightShift, "RightShift"},
            {KeyCode::LeftShift, "LeftShift"},
            {KeyCode::RightControl, "RightControl"},
            {KeyCode::LeftControl, "LeftControl"},
            {KeyCode::RightAlt, "RightAlt"},
            {KeyCode::LeftAlt, "LeftAlt"},
            {KeyCode::LeftCommand, "LeftCommand"},
            {KeyCode::RightCommand, "RightCommand"},
            {KeyCode::KeypadPeriod, "KeypadPeriod"},
            {KeyCode::KeypadDivide, "KeypadDivide"},
            {KeyCode::KeypadMultiply, "KeypadMultiply"},
            {KeyCode::KeypadMinus, "KeypadMinus"},
            {KeyCode::KeypadPlus, "KeypadPlus"},
            {KeyCode::KeypadEnter, "KeypadEnter"},
            {KeyCode::KeypadEquals, "KeypadEquals"},
        };
        // Adding an offset to KeyCode::A works only while the 26 letter enumerators are
        // consecutive and in alphabetical order. With i = 3 the code is A + 3 and the name is "D".
        for (int i = 0; i < 26; ++i)
            n[static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i)] = std::string(1, char('A' + i));
        // Both digit rows rely on consecutive enumerators starting at 0. For i = 7 this adds
        // "Alpha7" and "Keypad7", so the prefix is what tells the two rows apart.
        for (int i = 0; i < 10; ++i) {
            n[static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i)] = "Alpha" + std::to_string(i);
            n[static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i)] = "Keypad" + std::to_string(i);
        }
        // The offset counts from 0 but the names count from 1: i = 0 gives "F1" and i = 11 gives
        // "F12".
        for (int i = 0; i < 12; ++i)
            n[static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i)] = "F" + std::to_string(i + 1);
        // Mouse buttons 0 to 6 share the key code space, so they get names here just like keys.
        // MouseButtonKey does the mapping from button number to code.
        for (int i = 0; i < 7; ++i) n[MouseButtonKey(i)] = "Mouse" + std::to_string(i);
        return n;
    }();
    return names;
}

// Every name in this table must be in lower case, because KeyCodeFromKeyName lowers its argument
// before the lookup and an entry with a capital would never match. Note that "return" and "enter"
// are different keys: "enter" is the one on the keypad, and it has no bracketed form as the other
// keypad keys do.
const std::map<std::string, KeyCode>& KeyNames() {
    static const std::map<std::string, KeyCode> names = [] {
        std::map<std::string, KeyCode> n = {
            {"backspace", KeyCode::Backspace},
            {"tab", KeyCode::Tab},
            {"clear", KeyCode::Clear},
            {"return", KeyCode::Return},
            {"enter", KeyCode::KeypadEnter},
            {"pause", KeyCode::Pause},
            {"escape", KeyCode::Escape},
            {"space", KeyCode::Space},
            {"'", KeyCode::Quote},
            {",", KeyCode::Comma},
            {"-", KeyCode::Minus},
            {".", KeyCode::Period},
            {"/", KeyCode::Slash},
            {";", KeyCode::Semicolon},
            {"=", KeyCode::Equals},
            {"[", KeyCode::LeftBracket},
            {"\\", KeyCode::Backslash},
            {"]", KeyCode::RightBracket},
            {"`", KeyCode::BackQuote},
            {"delete", KeyCode::Delete},
            {"up", KeyCode::UpArrow},
            {"down", KeyCode::DownArrow},
            {"right", KeyCode::RightArrow},
            {"left", KeyCode::LeftArrow},
            {"insert", KeyCode::Insert},
            {"home", KeyCode::Home},
            {"end", KeyCode::End},
            {"page up", KeyCode::PageUp},
            {"page down", KeyCode::PageDown},
            {"numlock", KeyCode::Numlock},
            {"caps lock", KeyCode::CapsLock},
            {"scroll lock", KeyCode::ScrollLock},
            {"right shift", KeyCode::RightShift},
            {"left shift", KeyCode::LeftShift},
            {"right ctrl", KeyCode::RightControl},
            {"left ctrl", KeyCode::LeftControl},
            {"right alt", KeyCode::RightAlt},
            {"left alt", KeyCode::LeftAlt},
            {"right cmd", KeyCode::RightCommand},
            {"left cmd", KeyCode::LeftCommand},
            {"[.]", KeyCode::KeypadPeriod},
            {"[/]", KeyCode::KeypadDivide},
            {"[*]", KeyCode::KeypadMultiply},
            {"[-]", KeyCode::KeypadMinus},
            {"[+]", KeyCode::KeypadPlus},
            {"[=]", KeyCode::KeypadEquals},
        };
        for (int i = 0; i < 26; ++i)
            n[std::string(1, char('a' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::A) + i);
        // The brackets separate the keypad from the main row: "7" is Alpha7 and "[7]" is Keypad7.
        for (int i = 0; i < 10; ++i) {
            n[std::to_string(i)] = static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + i);
            n["[" + std::to_string(i) + "]"] = static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + i);
        }
        // Names run from "f1" to "f12", and since they always carry a number they do not clash
        // with the letter "f" added above.
        for (int i = 0; i < 12; ++i)
            n["f" + std::to_string(i + 1)] = static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i);
        // There is a space before the number here, so "mouse 0" is found while "Mouse0", the form
        // KeyCodeName returns, is not.
        for (int i = 0; i < 7; ++i) n["mouse " + std::to_string(i)] = MouseButtonKey(i);
        return n;
    }();
    return names;
}

}  // namespace

// None is answered before the lookup because it has no table entry. A code without an entry gives
// an empty string, which keeps it distinct from "None".
std::string KeyCodeName(KeyCode k) {
    if (k == KeyCode::None) return "None";
    auto it = Names().find(k);
    return it == Names().end() ? std::string() : it->second;
}

// Matching ignores case but is otherwise exact: "Left Ctrl" is found, while extra or missing
// spaces make a name unknown. Unknown and empty names both give KeyCode::None, so callers that
// want to refuse them must test for that value.
KeyCode KeyCodeFromKeyName(const std::string& name) {
    std::string lower = name;
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char holding a non-ASCII byte may be negative.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    auto it = KeyNames().find(lower);
    return it == KeyNames().end() ? KeyCode::None : it->second;
}

}  // namespace engine
