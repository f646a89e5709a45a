# What clang needs to build the project as GCC does.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  return()
endif()

# clang 14 with libstdc++ 12 in C++20 checks the default argument of
# rttr::type::create (a std::vector<rttr::argument>) where rttr::argument is
# still incomplete, and rejects every file that includes <rttr/type>. A copy of
# that one header (and of the two headers that include it by a relative
# name), made here from the installed ones, declares the same
# exported function without the default and adds a template overload with no
# arguments (checked only when called, when the type is complete). It is found
# before the installed header; the library's ABI is the same.
if(NOT EMSCRIPTEN)
  find_path(TANK_RTTR_TYPE_H rttr/type.h)
  set(_tank_rttr_fix ${CMAKE_BINARY_DIR}/clang-rttr-fix)
  file(READ ${TANK_RTTR_TYPE_H}/rttr/type.h _tank_type_h)
  set(_tank_old "variant create(std::vector<argument> args = std::vector<argument>()) const;")
  set(_tank_new "variant create(std::vector<argument> args) const;\n        template <typename A = argument, typename V = variant> V create() const { return create(std::vector<A>()); }")
  string(FIND "${_tank_type_h}" "${_tank_old}" _tank_at)
  if(_tank_at GREATER -1)
    string(REPLACE "${_tank_old}" "${_tank_new}" _tank_type_h "${_tank_type_h}")
    file(WRITE ${_tank_rttr_fix}/rttr/type.h.new "${_tank_type_h}")
    file(COPY_FILE ${_tank_rttr_fix}/rttr/type.h.new ${_tank_rttr_fix}/rttr/type.h ONLY_IF_DIFFERENT)
    # The umbrella headers include "type.h" beside themselves: copies of them
    # that include every header by its <rttr/...> name find the copy above.
    foreach(umbrella type registration)
      file(READ ${TANK_RTTR_TYPE_H}/rttr/${umbrella} _tank_umbrella)
      string(REGEX REPLACE "#include \"([^\"]+)\"" "#include <rttr/\\1>" _tank_umbrella "${_tank_umbrella}")
      file(WRITE ${_tank_rttr_fix}/rttr/${umbrella}.new "${_tank_umbrella}")
      file(COPY_FILE ${_tank_rttr_fix}/rttr/${umbrella}.new ${_tank_rttr_fix}/rttr/${umbrella} ONLY_IF_DIFFERENT)
    endforeach()
    include_directories(BEFORE SYSTEM ${_tank_rttr_fix})
  endif()
endif()
