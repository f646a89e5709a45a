// The configuration-table readers: the first byte picks the form (the two
// comma-separated layouts, the self-reading binary form, the reflection binary
// form), the rest is the file. Refusals are the readers' documented exceptions
// and error lines; anything else (a crash, a sanitizer report) is a fault.
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/Decimal.h"
#include "Engine/Core/Log.h"
#include "Engine/Reflect/Register.h"
#include "TessorCodeTool/Database/CfgMa.h"

namespace {

struct FuzzRecord : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    std::string name;
    int32_t hp = 0;
    float speed = 0;
    bool armoured = false;
    engine::Decimal price;
    double range = 0;
    int16_t level = 0;
    int64_t score = 0;
    engine::Array<int32_t> tags;
};

// Reads itself from the binary form.
struct FuzzSelfReading : Database::BaseOrm {
    RTTR_ENABLE(Database::BaseOrm)
public:
    int32_t id = 0;
    std::string name;
    engine::Decimal price;
    void LoadBinary(engine::BinaryReader& br) override {
        id = br.ReadInt32();
        name = br.ReadString();
        price = br.ReadDecimal();
    }
};

}  // namespace

RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<FuzzRecord>("FuzzRecord")
        .Constructible()
        .Field("id", &FuzzRecord::id)
        .Field("name", &FuzzRecord::name)
        .Field("hp", &FuzzRecord::hp)
        .Field("speed", &FuzzRecord::speed)
        .Field("armoured", &FuzzRecord::armoured)
        .Field("price", &FuzzRecord::price)
        .Field("range", &FuzzRecord::range)
        .Field("level", &FuzzRecord::level)
        .Field("score", &FuzzRecord::score)
        .Field("tags", &FuzzRecord::tags);
    Class<FuzzSelfReading>("FuzzSelfReading").Constructible().Field("id", &FuzzSelfReading::id);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    if (size == 0) return 0;
    const uint8_t form = data[0] % 4;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::span<const uint8_t> bytes(data + 1, size - 1);
    try {
        switch (form) {
            case 0: {
                Database::CfgMa::Dic<FuzzRecord> dic;
                Database::CfgMa::ParseOne<FuzzRecord>("Fuzz", text, dic);
                break;
            }
            case 1: {
                Database::CfgMa::Dic<FuzzRecord> dic;
                Database::CfgMa::ParseTwo<FuzzRecord>("Fuzz", text, dic);
                break;
            }
            case 2: {
                Database::CfgMa::isReadByteRef = false;
                Database::CfgMa::Dic<FuzzSelfReading> dic;
                Database::CfgMa::ParseBinary<FuzzSelfReading>("Fuzz.bytes", bytes, dic);
                break;
            }
            default: {
                Database::CfgMa::isReadByteRef = true;
                Database::CfgMa::Dic<FuzzRecord> dic;
                Database::CfgMa::ParseBinary<FuzzRecord>("Fuzz.bytes", bytes, dic);
                Database::CfgMa::isReadByteRef = false;
                break;
            }
        }
    } catch (const std::exception&) {
        // A documented refusal (a missing id column, a malformed table).
        Database::CfgMa::isReadByteRef = false;
    }
    return 0;
}
