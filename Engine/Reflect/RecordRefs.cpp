/*
 * Finds and remaps object references stored in the properties of plain records. RecordHasRefs
 * answers from the type alone and remembers the result, while RemapRecordRefs walks the properties
 * of a live instance. Both handle a single reference and a sequence of references, and neither
 * descends into nested records.
 */
#include "Engine/Reflect/RecordRefs.h"

#include <unordered_map>

#include "Engine/Reflect/RefTypes.h"

namespace engine::reflect {
namespace {

bool IsRefOrRefList(const rttr::type& t) {
    if (FindRefType(t)) return true;
    if (t.is_sequential_container()) {
        // The element type of a registered container comes from a default-made value.
        rttr::variant probe = t.create();
        // A type that cannot be default-created gives an invalid variant, and the container then
        // counts as holding no references.
        if (probe.is_valid()) {
            auto view = probe.create_sequential_view();
            return FindRefType(view.get_value_type()) != nullptr;
        }
    }
    return false;
}

}  // namespace

bool RecordHasRefs(const rttr::type& recordType) {
    // The first answer for a type is final, so its properties must be registered before the first
    // call.
    static std::unordered_map<rttr::type::type_id, bool> cache;
    auto it = cache.find(recordType.get_id());
    if (it != cache.end()) return it->second;
    bool has = false;
    if (recordType.is_class() && !recordType.is_wrapper())
        for (const rttr::property& p : recordType.get_properties())
            if (IsRefOrRefList(p.get_type())) has = true;
    cache.emplace(recordType.get_id(), has);
    return has;
}

void RemapRecordRefs(rttr::instance instance, const ObjectRemap& remap) {
    rttr::type t = instance.get_derived_type();
    for (const rttr::property& p : t.get_properties()) {
        if (p.is_readonly()) continue;
        rttr::variant v = p.get_value(instance);
        if (const RefTypeInfo* info = FindRefType(v.get_type())) {
            // Null references are skipped and stay null. A property is written only when the map
            // gives a different object.
            if (Object* o = info->get(v)) {
                Object* m = remap.Map(o);
                if (m != o) p.set_value(instance, info->make(m));
            }
        } else if (v.is_sequential_container()) {
            auto view = v.create_sequential_view();
            const RefTypeInfo* ei = FindRefType(view.get_value_type());
            if (!ei) continue;
            bool changed = false;
            for (size_t i = 0; i < view.get_size(); ++i) {
                // The view hands out elements wrapped as references; unwrapping gives a value of
                // the type the getter in ei expects.
                rttr::variant e = view.get_value(i).extract_wrapped_value();
                if (Object* o = ei->get(e)) {
                    Object* m = remap.Map(o);
                    if (m != o) {
                        view.set_value(i, ei->make(m));
                        changed = true;
                    }
                }
            }
            // The view edits the sequence held in v, so the result is written back to the record.
            // With a mapped to a2 and b to itself, [a, b, null] becomes [a2, b, null] in a single
            // write.
            if (changed) p.set_value(instance, v);
        }
    }
}

}  // namespace engine::reflect
