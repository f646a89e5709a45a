#pragma once
// References held inside plain records (structs registered with RTTR), such as
// a list of rows each naming an object: copies of an object tree remap them.
#include <rttr/type>

#include "Engine/Reflect/TypeHooks.h"

namespace engine::reflect {

// Whether a registered record type has a Ref<T> (or list of Ref<T>) member.
bool RecordHasRefs(const rttr::type& recordType);
// Remaps, in place, the references held by the record `instance` points at.
void RemapRecordRefs(rttr::instance instance, const ObjectRemap& remap);

}  // namespace engine::reflect
