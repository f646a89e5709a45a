#include "TessorCode/Core/TypeName.h"

#include "Engine/Core/StackTrace.h"

namespace Tessor {

std::string ShortTypeName(const std::type_info& type) {
    std::string full = engine::Demangle(type.name());
    // Cut at the last "::" that is not inside template arguments.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        char c = full[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

}  // namespace Tessor
