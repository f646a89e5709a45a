#pragma once
// Display texts by numeric id, with composite-format placeholders {0}, {1}, ...
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TessorCode/Core/BaseMono.h"

namespace Tessor {

enum class LanguageType { Chinese = 0 };

// Arguments of a formatted text, already in their text form.
class LangArg {
public:
    LangArg(std::string s) : text_(std::move(s)) {}
    LangArg(const char* s) : text_(s) {}
    LangArg(int v) : text_(std::to_string(v)) {}
    LangArg(long long v) : text_(std::to_string(v)) {}
    LangArg(float v);
    LangArg(double v);
    LangArg(bool v) : text_(v ? "True" : "False") {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A malformed placeholder in a stored text.
class FormatException : public std::runtime_error {
public:
    FormatException() : std::runtime_error("Input string was not in a correct format.") {}
};

class Language {
public:
    static inline LanguageType LanType = LanguageType::Chinese;
    // The table handed to Init (shared, not copied); null before Init.
    static inline std::shared_ptr<std::map<int, std::string>> LanDic;

    static void Init(std::shared_ptr<std::map<int, std::string>> lanDic) { LanDic = std::move(lanDic); }
    static std::string Lang(int id, const std::vector<LangArg>& args = {});
    // Composite formatting: {n} and {n,width}; {{ and }} are literal braces.
    static std::string Format(const std::string& format, const std::vector<LangArg>& args);
};

class LanguageText : public BaseMono {
    RTTR_ENABLE(BaseMono)
public:
    int LanguageID = 0;

    int ID() const { return LanguageID; }
    void set_ID(int id) { LanguageID = id; }

    // Shows Lang(ID) in the object's text widget ("缺少UILabel组件" when it has none).
    void RefreshText();
    void MoAwake() { RefreshText(); }
};

}  // namespace Tessor
