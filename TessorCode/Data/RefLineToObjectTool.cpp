#include "TessorCode/Data/RefLineToObjectTool.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "Engine/Core/Log.h"
#include "Engine/Core/NumberParse.h"
#include "Engine/Core/NumberText.h"
#include "Engine/Core/TextSplit.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/TypeNames.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Data/ParseOrThrow.h"

namespace Tessor {
namespace {

using engine::text::EqualsNoCase;

using engine::text::Split;

}  // namespace

void RefLineToObjectTool::Fill(rttr::instance target, const rttr::type& type, const std::string& rawText,
                               char fuhao) {
    const auto fields = engine::reflect::GetPublicFields(type);
    for (std::string_view line : engine::text::SplitLines(rawText)) {
        const auto parts = Split(std::string(line), fuhao);
        if (parts[0].empty()) continue;
        for (const auto& f : fields) {
            if (!EqualsNoCase(parts[0], f.name)) continue;
            // A key without a separator has no value: the field is left as it is.
            if (parts.size() < 2) continue;
            const std::string& value = parts[1];
            const std::string type_name = engine::reflect::ShortTypeName(f.valueType);
            rttr::variant v;
            if (type_name == "Single" || type_name == "Float") {
                v = ParseOrThrow<float>(value);
            } else if (type_name == "Int16") {
                v = ParseOrThrow<int16_t>(value);
            } else if (type_name == "Int32" || type_name == "Int") {
                v = ParseOrThrow<int32_t>(value);
            } else if (type_name == "Double") {
                v = ParseOrThrow<double>(value);
            } else if (type_name == "String") {
                v = value;
            } else {
                continue;
            }
            engine::reflect::SetMemberValue(f, target, v);
        }
    }
}

// The exact types come first so that they get the engine's own formatting; a value that RTTR
// cannot turn into text yields its type name instead.
std::string RefLineToObjectTool::TextOf(const rttr::variant& v) {
    const rttr::type t = v.get_type();
    if (t == rttr::type::get<float>()) return engine::text::FormatSingle(v.get_value<float>());
    if (t == rttr::type::get<double>()) return engine::text::FormatDouble(v.get_value<double>());
    if (t == rttr::type::get<bool>()) return engine::text::FormatBoolean(v.get_value<bool>());
    if (t == rttr::type::get<std::string>()) return v.get_value<std::string>();
    bool ok = false;
    std::string s = v.to_string(&ok);
    return ok ? s : engine::reflect::FullTypeName(t);
}

std::string RefLineToObjectTool::SavedText(const rttr::variant& v) {
    const rttr::type t = v.get_type();
    if (t == rttr::type::get<float>()) return engine::text::FormatRoundTrip(v.get_value<float>());
    if (t == rttr::type::get<double>()) return engine::text::FormatRoundTrip(v.get_value<double>());
    return TextOf(v);
}

bool RefLineToObjectTool::Write(const std::string& path, rttr::instance source, char fuhao) {
    namespace fs = std::filesystem;
    std::string text;
    for (const auto& f : engine::reflect::GetPublicFields(source.get_derived_type())) {
        text += f.name;
        text += fuhao;
        text += SavedText(engine::reflect::GetMemberValue(f, source));
        text += "\n";
    }
    std::error_code ec;
    const fs::path target(path);
    const bool existed = fs::exists(target, ec);
    if (!existed && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (existed) out << "\xEF\xBB\xBF";
        out << text;
        out.flush();
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            engine::Log::Error("Cannot write " + path);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        engine::Log::Error("Cannot write " + path + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace Tessor
