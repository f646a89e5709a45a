// The GM console's command runner: a command line run against one object with a
// behaviour that has fields, a property, a nested record and methods, and an
// engine component (a box collider) as on a game's objects. Linked with the game.
// The runner's documented errors are expected answers to bad lines.
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Reflect/Register.h"
#include "TessorCode/GM/GMErrors.h"
#include "TessorCode/GM/MinCSRef.h"

namespace {

struct FuzzStats {
    int hp = 0;
    float armor = 1.0f;
};

// The public members differ in type so that one object exercises many conversions from command
// text. power_ is private and is reached only through its getter and setter, which are registered
// below as the property "power".
class FuzzTarget : public engine::Behaviour {
    RTTR_ENABLE(engine::Behaviour)
public:
    float speed = 1.0f;
    int coins = 0;
    std::string title;
    bool flag = false;
    char letter = 'a';
    uint8_t level = 0;
    int16_t small = 0;
    int64_t big = 0;
    double dist = 0;
    FuzzStats stats;
    int power() const { return power_; }
    void set_power(int p) { power_ = p; }
    // Only n has an effect; the unnamed char, float and string are there to give the method a
    // signature of mixed argument types.
    void AddCoins(int n, char, float, std::string) { coins += n; }
    void Say(std::string s) { title = std::move(s); }
    void Reset() { coins = 0; }

private:
    int power_ = 3;
};

}  // namespace

// Runs during static initialisation, so both types are known by name before the first input
// arrives.
RTTR_REGISTRATION {
    using namespace engine::reflect;
    Class<FuzzStats>("FuzzStats")
        .Constructible()
        .Field("hp", &FuzzStats::hp)
        .Field("armor", &FuzzStats::armor);
    Class<FuzzTarget>("FuzzTarget")
        .Constructible()
        .Field("speed", &FuzzTarget::speed)
        .Field("coins", &FuzzTarget::coins)
        .Field("title", &FuzzTarget::title)
        .Field("flag", &FuzzTarget::flag)
        .Field("letter", &FuzzTarget::letter)
        .Field("level", &FuzzTarget::level)
        .Field("small", &FuzzTarget::small)
        .Field("big", &FuzzTarget::big)
        .Field("dist", &FuzzTarget::dist)
        .Field("stats", &FuzzTarget::stats)
        .Property("power", &FuzzTarget::power, &FuzzTarget::set_power)
        .Method("AddCoins", &FuzzTarget::AddCoins)
        .Method("Say", &FuzzTarget::Say)
        .Method("Reset", &FuzzTarget::Reset);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetConsoleOutput(false);
    if (!engine::SceneRegistry::Active()) engine::SceneRegistry::Create("Fuzz");
    static engine::SceneObject* player = [] {
        auto* go = engine::SceneObject::Create("Player");
        go->AddComponent<FuzzTarget>();
        go->AddComponent<engine::BoxCollider>();
        return go;
    }();
    Tessor::MinCSRef::isIgnoreCase = size > 0 && (data[0] & 1);
    // The runner's own errors are its answer to a bad line; anything else escaping is a fault.
    try {
        Tessor::MinCSRef::RunCode(player, std::string(reinterpret_cast<const char*>(data), size));
    } catch (const Tessor::FormatException&) {
    } catch (const Tessor::OverflowException&) {
    } catch (const Tessor::ArgumentOutOfRangeException&) {
    } catch (const Tessor::TargetParameterCountException&) {
    } catch (const Tessor::TargetInvocationException&) {
    }
    return 0;
}
