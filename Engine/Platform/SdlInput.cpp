/*
 * Turns SDL events into the engine's input events. Feed passes one SDL event through Translate and
 * pushes the results to Input in order; Translate itself changes nothing and may return none, one
 * or, for text, several events. Pointer positions go from window units with y down to drawable
 * pixels with y up, using the sizes last given to SetSizes, so those must be kept current when the
 * window changes. Keys are matched by their place on the keyboard, while typed characters come
 * separately as text.
 */
#include "Engine/Platform/SdlInput.h"

#include "Engine/Input/Input.h"

namespace engine::platform {

// Scancodes name physical keys, so KeyCode::A is the key in that position whatever letter the
// layout prints there. Keys without a match give None, which Translate drops.
KeyCode KeyFromScancode(SDL_Scancode sc) {
    // The range mappings need both enums to run in the same unbroken order: SDL_SCANCODE_C is 2
    // past A, so it becomes KeyCode::A + 2.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
    // SDL places 0 after 9, on the main row and on the keypad alike, so both zeros are left to the
    // switch.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    switch (sc) {
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0:
            return KeyCode::Keypad0;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_MINUS:
            return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS:
            return KeyCode::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return KeyCode::Quote;
        case SDL_SCANCODE_GRAVE:
            return KeyCode::BackQuote;
        case SDL_SCANCODE_COMMA:
            return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD:
            return KeyCode::Period;
        case SDL_SCANCODE_SLASH:
            return KeyCode::Slash;
        case SDL_SCANCODE_CAPSLOCK:
            return KeyCode::CapsLock;
        case SDL_SCANCODE_PAUSE:
            return KeyCode::Pause;
        case SDL_SCANCODE_INSERT:
            return KeyCode::Insert;
        case SDL_SCANCODE_HOME:
            return KeyCode::Home;
        case SDL_SCANCODE_PAGEUP:
            return KeyCode::PageUp;
        case SDL_SCANCODE_DELETE:
            return KeyCode::Delete;
        case SDL_SCANCODE_END:
            return KeyCode::End;
        case SDL_SCANCODE_PAGEDOWN:
            return KeyCode::PageDown;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        // SDL uses this one code for Num Lock on PC keyboards and Clear on Mac ones.
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return KeyCode::Numlock;
        case SDL_SCANCODE_SCROLLLOCK:
            return KeyCode::ScrollLock;
        case SDL_SCANCODE_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_KP_EQUALS:
            return KeyCode::KeypadEquals;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        // The GUI keys are the Windows key on PC keyboards and Command on Mac ones.
        case SDL_SCANCODE_LGUI:
            return KeyCode::LeftCommand;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        case SDL_SCANCODE_RGUI:
            return KeyCode::RightCommand;
        default:
            return KeyCode::None;
    }
}

// Window sizes below 1 become 1, since ToScreen divides by them. The window is set first because a
// missing drawable size falls back to it, which gives a scale of 1.
void SdlInput::SetSizes(int windowW, int windowH, int drawableW, int drawableH) {
    windowW_ = windowW > 0 ? windowW : 1;
    windowH_ = windowH > 0 ? windowH : 1;
    drawableW_ = drawableW > 0 ? drawableW : windowW_;
    drawableH_ = drawableH > 0 ? drawableH : windowH_;
}

// On a high-density display the drawable has more pixels than the window has units. With an
// 800x600 window and a 1600x1200 drawable, (100, 50) becomes (200, 1100): both are doubled, then y
// is measured from the bottom.
Vector2 SdlInput::ToScreen(float x, float y) const {
    float sx = static_cast<float>(drawableW_) / static_cast<float>(windowW_);
    float sy = static_cast<float>(drawableH_) / static_cast<float>(windowH_);
    return {x * sx, static_cast<float>(drawableH_) - y * sy};
}

std::vector<InputEvent> SdlInput::Translate(const SDL_Event& e) const {
    std::vector<InputEvent> out;
    // SDL counts left 1, middle 2, right 3, while the engine counts left 0, right 1, middle 2, so
    // the last two swap. Further buttons just move down by one: SDL's 4 becomes 3.
    auto mouseButton = [](Uint8 b) {
        switch (b) {
            case SDL_BUTTON_LEFT:
                return 0;
            case SDL_BUTTON_RIGHT:
                return 1;
            case SDL_BUTTON_MIDDLE:
                return 2;
            default:
                return static_cast<int>(b) - 1;
        }
    };
    switch (e.type) {
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
            InputEvent ev =
                InputEvent::Mouse(InputEventType::MouseMove, 0,
                                  ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            // SDL's yrel grows downwards; the minus makes upward motion positive, in line with
            // ToScreen.
            ev.delta = {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
            out.push_back(ev);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes up mouse clicks from touches; without this check one tap would arrive
            // both as a click and as a touch.
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            out.push_back(InputEvent::Mouse(
                e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp,
                mouseButton(e.button.button),
                ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y))));
            break;
        case SDL_MOUSEWHEEL: {
            InputEvent ev;
            ev.type = InputEventType::MouseWheel;
            // With flipped ("natural") scrolling SDL reports the values reversed. Multiplying by
            // -1 undoes that.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            ev.delta = {static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir};
            out.push_back(ev);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats the key-down event while a key is held. Dropping the repeats gives one
            // KeyDown per press.
            if (e.key.repeat) break;
            KeyCode k = KeyFromScancode(e.key.keysym.scancode);
            if (k != KeyCode::None)
                out.push_back(InputEvent::Key(
                    e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp, k));
            break;
        }
        // The three finger events share one path and skip ToScreen, as their coordinates need only
        // the drawable size. On a drawable 1000 pixels high, y 0.25 becomes 750.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised 0..1 over the window, top-down.
            Vector2 p{e.tfinger.x * static_cast<float>(drawableW_),
                      (1.0f - e.tfinger.y) * static_cast<float>(drawableH_)};
            InputEventType t = e.type == SDL_FINGERDOWN ? InputEventType::TouchBegin
                               : e.type == SDL_FINGERUP ? InputEventType::TouchEnd
                                                        : InputEventType::TouchMove;
            // SDL finger IDs are 64 bits wide. The mask keeps the low 31, so the int is never
            // negative.
            InputEvent ev = InputEvent::Finger(t, static_cast<int>(e.tfinger.fingerId & 0x7fffffff), p);
            // The movement is normalised like the position, so it is scaled the same way, with y
            // turned to point up.
            ev.delta = {e.tfinger.dx * static_cast<float>(drawableW_),
                        -e.tfinger.dy * static_cast<float>(drawableH_)};
            out.push_back(ev);
            break;
        }
        case SDL_TEXTINPUT: {
            // UTF-8 to code points.
            const auto* s = reinterpret_cast<const unsigned char*>(e.text.text);
            // The text ends with a zero byte, and each pass consumes one character and emits one
            // event for it.
            while (*s) {
                char32_t c = *s;
                // The lead byte tells how many continuation bytes follow: 0xC0 and up one, 0xE0
                // and up two, 0xF0 and up three. Anything lower stands alone.
                int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
                // Strips the length marker from the lead byte, leaving 5, 4 or 3 payload bits for
                // one, two or three continuation bytes.
                if (extra) c &= (0x3F >> extra);
                ++s;
                // Each continuation byte adds 6 bits: for C3 A9 the lead leaves 3, and 3 << 6 |
                // 0x29 gives E9. The test for the 10xxxxxx pattern also fails on the final zero,
                // so a sequence cut short does not read past the end of the text.
                for (int i = 0; i < extra && (*s & 0xC0) == 0x80; ++i, ++s) c = (c << 6) | (*s & 0x3F);
                InputEvent ev;
                ev.type = InputEventType::Text;
                ev.character = c;
                out.push_back(ev);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Other window events, resizes among them, produce nothing here; a new size takes
            // effect only through SetSizes.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                InputEvent ev;
                ev.type = InputEventType::FocusLost;
                out.push_back(ev);
            } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
                InputEvent ev;
                ev.type = InputEventType::PointerLeft;
                out.push_back(ev);
            }
            break;
        default:
            break;
    }
    return out;
}

void SdlInput::Feed(const SDL_Event& e) const {
    for (const InputEvent& ev : Translate(e)) Input::PushEvent(ev);
}

}  // namespace engine::platform
