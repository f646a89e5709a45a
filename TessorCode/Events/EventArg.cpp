/*
 * Spells out handler parameter types as readable text by demangling them.
 */
#include "TessorCode/Events/EventArg.h"

#include "Engine/Core/StackTrace.h"

namespace Tessor {

std::string EventSignature::NameOf(const std::type_info& t) { return engine::Demangle(t.name()); }

}  // namespace Tessor
