/*
 * Appends a probe component's life-cycle calls to one shared list of strings and registers the
 * probe, its nested struct and its enum for reflection by name. Awake also samples whether target
 * was set at that moment, which tells references filled in before Awake from those filled in
 * later.
 */
#include "Tests/Engine/Serialize/SerializeProbe.h"

#include "Engine/Reflect/Register.h"

namespace engine::test {

void SerializeProbe::Awake() {
    awakeSawTarget = !target.IsNull();
    Events().push_back("Awake " + label);
}

void SerializeProbe::OnEnable() { Events().push_back("OnEnable " + label); }

// The list is built on the first call and shared by every probe. Nothing here empties it, so
// entries pile up across tests until a caller clears it through the returned reference.
std::vector<std::string>& SerializeProbe::Events() {
    static std::vector<std::string> events;
    return events;
}

}  // namespace engine::test

RTTR_REGISTRATION {
    using namespace engine::test;
    using namespace engine::reflect;
    rttr::registration::enumeration<ProbeMode>("ProbeMode")(rttr::value("Slow", ProbeMode::Slow),
                                                            rttr::value("Fast", ProbeMode::Fast));
    Class<ProbeInner>("ProbeInner").Constructible().Field("a", &ProbeInner::a).Field("b", &ProbeInner::b);
    Class<SerializeProbe>("SerializeProbe")
        .Constructible()
        .Field("speed", &SerializeProbe::speed)
        .Field("power", &SerializeProbe::power)
        .Field("label", &SerializeProbe::label)
        .Field("offset", &SerializeProbe::offset)
        .Field("tint", &SerializeProbe::tint)
        .Field("mode", &SerializeProbe::mode)
        .Field("list", &SerializeProbe::list)
        .Field("arr", &SerializeProbe::arr)
        .Field("inner", &SerializeProbe::inner)
        .Field("dict", &SerializeProbe::dict)
        .Field("target", &SerializeProbe::target)
        .Field("follow", &SerializeProbe::follow)
        .Field("buddy", &SerializeProbe::buddy)
        .Field("friends", &SerializeProbe::friends);
    rttr::registration::class_<SerializeProbe>("SerializeProbe")
        .property("partner", &SerializeProbe::partner, &SerializeProbe::set_partner);
}
