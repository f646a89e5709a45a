// A line-record text ("key<sep>value" lines) read into a reflected record: the
// first byte is the separator, the rest the text. Only the reader's documented
// refusals (a number that does not convert or overflows) may escape; each field
// read is then turned back into text.
#include <cstdint>
#include <string>

#include "Engine/Core/Log.h"
#include "Engine/Reflect/Members.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/Data/DataErrors.h"
#include "TessorCode/Data/RefLineToObjectTool.h"

namespace {

struct FuzzLines {
    RTTR_ENABLE()
public:
    virtual ~FuzzLines() = default;
    float speed = 0;
    std::string name;
    int32_t lives = 0;
    double scale = 0;
    int16_t small = 0;
    bool muted = false;  // a type the reader leaves alone
};

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<FuzzLines>("FuzzLines")
        .Constructible()
        .Field("speed", &FuzzLines::speed)
        .Field("name", &FuzzLines::name)
        .Field("lives", &FuzzLines::lives)
        .Field("scale", &FuzzLines::scale)
        .Field("small", &FuzzLines::small)
        .Field("muted", &FuzzLines::muted);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    if (size == 0) return 0;
    const char separator = static_cast<char>(data[0]);
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const FuzzLines lines = Tessor::RefLineToObjectTool::AnalyzeTxt<FuzzLines>(text, separator);
        for (const auto& f : engine::reflect::GetPublicFields(rttr::type::get<FuzzLines>()))
            (void)Tessor::RefLineToObjectTool::TextOf(
                engine::reflect::GetMemberValue(f, rttr::instance(lines)));
    } catch (const Tessor::FormatException&) {
    } catch (const Tessor::OverflowException&) {
    }
    return 0;
}
