#pragma once
// Display texts by numeric id, with composite-format placeholders {0}, {1}, ...
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TessorCode/Core/BaseMono.h"
#include "TessorCode/UI/LangArg.h"

namespace Tessor {

enum class LanguageType { Chinese = 0 };

// Display texts by id with composite-format placeholders.
class Language {
public:
    static inline LanguageType LanType = LanguageType::Chinese;
    // The table handed to Init (shared, not copied); null before Init.
    static inline std::shared_ptr<std::map<int, std::string>> LanDic;

    static void Init(std::shared_ptr<std::map<int, std::string>> lanDic) { LanDic = std::move(lanDic); }
    static std::string Lang(int id, const std::vector<LangArg>& args = {});
    // Composite formatting: {n}, {n,width}, {n:format} and {n,width:format};
    // {{ and }} are literal braces. The width counts 16-bit text units (a
    // character beyond the basic plane counts two), as a text widget measures
    // them; a width of 1,000,000 or more is malformed.
    static std::string Format(const std::string& format, const std::vector<LangArg>& args);
};

// Shows a display text by id in its text widget.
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
