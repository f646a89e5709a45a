#include "TessorCode/UI/Language.h"

#include <charconv>
#include <cstdlib>

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Reflect/Register.h"
#include "Engine/UI/Text.h"

namespace Tessor {

namespace {
std::string Shortest(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
}  // namespace

LangArg::LangArg(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    text_.assign(buf, r.ptr);
}
LangArg::LangArg(double v) : text_(Shortest(v)) {}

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
        std::string indexPart = body, alignPart;
        if (auto colon = indexPart.find(':'); colon != std::string::npos)
            indexPart = indexPart.substr(0, colon);
        if (auto comma = indexPart.find(','); comma != std::string::npos) {
            alignPart = indexPart.substr(comma + 1);
            indexPart = indexPart.substr(0, comma);
        }
        auto trim = [](std::string s) {
            while (!s.empty() && s.front() == ' ') s.erase(s.begin());
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s;
        };
        indexPart = trim(indexPart);
        int index = -1;
        auto [p, ec] = std::from_chars(indexPart.data(), indexPart.data() + indexPart.size(), index);
        if (indexPart.empty() || ec != std::errc() || p != indexPart.data() + indexPart.size() || index < 0)
            throw FormatException();
        if (static_cast<size_t>(index) >= args.size()) throw FormatException();
        std::string value = args[static_cast<size_t>(index)].text();
        if (!alignPart.empty()) {
            alignPart = trim(alignPart);
            int width = 0;
            auto [q, ec2] = std::from_chars(alignPart.data(), alignPart.data() + alignPart.size(), width);
            if (ec2 != std::errc() || q != alignPart.data() + alignPart.size()) throw FormatException();
            size_t w = static_cast<size_t>(std::abs(width));
            if (value.size() < w) {
                std::string pad(w - value.size(), ' ');
                value = width < 0 ? value + pad : pad + value;
            }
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
        if (it != LanDic->end()) return args.empty() ? it->second : Format(it->second, args);
    }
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
