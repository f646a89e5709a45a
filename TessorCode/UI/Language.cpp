/*
 * Turns numeric ids into display texts and fills their placeholders. Lang looks an id up in the
 * shared table and sends the text through Format only when arguments come with it. Format cuts out
 * each item, lets the matching LangArg render itself and pads the result. LanguageText puts the
 * text of its id into the Text component of its object, and the registration at the end exposes
 * the class and LanguageID to reflection. A malformed text leaves Lang as a FormatException.
 */
#include "TessorCode/UI/Language.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/UI/Text.h"

namespace Tessor {

namespace {

constexpr int kMaxWidth = 1000000;  // widths and indexes stay below this

// Length in 16-bit units of a UTF-8 text (four-byte sequences are pairs).
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) {
        // Only lead bytes count: a two-byte letter adds 1, a character with a lead byte of 0xF0
        // adds 2.
        if ((c & 0xC0) == 0x80) continue;  // continuation byte
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::string TrimInLanguage(std::string s) {
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A decimal number below kMaxWidth, with an optional minus sign when allowed.
int ParseBounded(const std::string& text, bool allowSign) {
    std::string t = TrimInLanguage(text);
    bool negative = false;
    size_t i = 0;
    if (allowSign && i < t.size() && t[i] == '-') {
        negative = true;
        ++i;
    }
    if (i == t.size()) throw FormatException();
    int v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') throw FormatException();
        v = v * 10 + (t[i] - '0');
        // Checked after each digit, so v is at most 999,999 before the next multiplication and
        // cannot overflow an int.
        if (v >= kMaxWidth) throw FormatException();
    }
    return negative ? -v : v;
}

}  // namespace

std::string Language::Format(const std::string& format, const std::vector<LangArg>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out.push_back('}');
                ++i;
                continue;
            }
            throw FormatException();
        }
        if (c != '{') {
            out.push_back(c);
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out.push_back('{');
            ++i;
            continue;
        }
        size_t close = format.find('}', i + 1);
        if (close == std::string::npos) throw FormatException();
        std::string body = format.substr(i + 1, close - i - 1);
        std::string itemFormat;
        // The colon is split off before the comma, so {0:#,0} keeps "#,0" as its format and has no
        // width.
        if (auto colon = body.find(':'); colon != std::string::npos) {
            itemFormat = body.substr(colon + 1);
            body = body.substr(0, colon);
        }
        std::string widthPart;
        bool hasWidth = false;
        if (auto comma = body.find(','); comma != std::string::npos) {
            widthPart = body.substr(comma + 1);
            body = body.substr(0, comma);
            hasWidth = true;
        }
        const int index = ParseBounded(body, false);
        const int width = hasWidth ? ParseBounded(widthPart, true) : 0;
        if (static_cast<size_t>(index) >= args.size()) throw FormatException();
        std::string value = args[static_cast<size_t>(index)].ToString(itemFormat);
        const size_t w = static_cast<size_t>(width < 0 ? -width : width);
        // A width of 5 turns "ab" into three spaces and "ab"; -5 puts the spaces behind. Longer
        // values are not cut.
        if (const size_t len = Utf16Length(value); len < w) {
            std::string pad(w - len, ' ');
            value = width < 0 ? value + pad : pad + value;
        }
        out += value;
        i = close;
    }
    return out;
}

std::string Language::Lang(int id, const std::vector<LangArg>& args) {
    if (id == 0) return std::string();
    if (LanDic) {
        auto it = LanDic->find(id);
        // Without arguments the text is returned unparsed, so doubled braces stay doubled and
        // placeholders remain visible.
        if (it != LanDic->end()) return args.empty() ? it->second : Format(it->second, args);
    }
    // An id without an entry, or a lookup before Init, shows the number itself.
    return std::to_string(id);
}

void LanguageText::RefreshText() {
    std::string text = Language::Lang(ID());
    auto* label = GetComponent<engine::Text>();
    if (!label) {
        engine::Log::Error("缺少UILabel组件");
        return;
    }
    label->set_text(text);
}

}  // namespace Tessor

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<Tessor::LanguageText>("Tessor.LanguageText")
        .Constructible()
        .Field("LanguageID", &Tessor::LanguageText::LanguageID);
}
