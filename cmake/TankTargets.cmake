# tank_library(NAME DIRS dir... [DEPS lib...])
# One shared library per area: shared, so that every static reflection
# registration in its object files stays linked.
function(tank_library name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  set_property(GLOBAL APPEND PROPERTY TANK_LIBRARIES ${name})
  if(EMSCRIPTEN)
    # The browser build links one static program: each library whole (see
    # tank_web_link_whole), so that the registrations nothing references by
    # symbol stay in.
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  else()
    add_library(${name} SHARED ${srcs})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
    # Nothing interposes our own functions: calls inside a library bind at link
    # time (no PLT hop, fewer symbol look-ups when the program starts).
    target_compile_options(${name} PRIVATE -fno-semantic-interposition)
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    # Run-time type data that each library may keep to itself (see the file):
    # fewer symbol look-ups at start. ELF shared libraries only.
    if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
      target_link_options(${name} PRIVATE -Wl,--version-script=${CMAKE_SOURCE_DIR}/cmake/LocalTypeNames.map)
      set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/LocalTypeNames.map)
    endif()
  endif()
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${TESSOR_INSTALL_INCLUDEDIR}>)
  # The engine's and the framework's libraries make up the installed package.
  list(GET A_DIRS 0 first_dir)
  if(first_dir MATCHES "^(Engine|TessorCode|TessorCodeTool)(/|$)")
    set_property(GLOBAL APPEND PROPERTY TESSOR_PACKAGE_LIBRARIES ${name})
  endif()
endfunction()

# tank_link_own_libraries(TARGET lib...): TARGET gets the object files of the
# listed libraries of ours and of every library of ours they link, as its own
# code, in place of linking their shared libraries; it links what they link
# from outside the project and takes their usage requirements. A program linked
# so starts faster: no libraries of ours to map, relocate and bind, and calls
# between them are direct. Every object file is linked, so every registration
# stays in. The objects go in the order of the libraries' dependencies (a
# library after those it links), so their static initialisers run in the
# order the shared libraries would run them.
function(_tank_own_closure t)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" t "${t}")
  if(t IN_LIST _tank_seen)
    return()
  endif()
  list(APPEND _tank_seen ${t})
  set(_tank_seen ${_tank_seen} PARENT_SCOPE)
  set(links)
  set(kind outside)
  if(TARGET ${t})
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    if(NOT imported AND t IN_LIST _tank_ours)
      set(kind ours)
      get_target_property(links ${t} LINK_LIBRARIES)
    elseif(NOT imported AND type STREQUAL "INTERFACE_LIBRARY")
      set(kind interface)
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    endif()
  endif()
  if(links)
    foreach(l IN LISTS links)
      _tank_own_closure(${l})
    endforeach()
  endif()
  if(kind STREQUAL "ours")
    list(APPEND _tank_objects ${t})
  elseif(kind STREQUAL "interface")
    list(APPEND _tank_usage ${t})
  else()
    list(APPEND _tank_outside ${t})
  endif()
  set(_tank_seen ${_tank_seen} PARENT_SCOPE)
  set(_tank_objects ${_tank_objects} PARENT_SCOPE)
  set(_tank_usage ${_tank_usage} PARENT_SCOPE)
  set(_tank_outside ${_tank_outside} PARENT_SCOPE)
endfunction()

function(tank_link_own_libraries target)
  get_property(_tank_ours GLOBAL PROPERTY TANK_LIBRARIES)
  set(_tank_seen)
  set(_tank_objects)
  set(_tank_usage)
  set(_tank_outside)
  foreach(lib IN LISTS ARGN)
    _tank_own_closure(${lib})
  endforeach()
  foreach(t IN LISTS _tank_objects)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:${t}>)
  endforeach()
  foreach(t IN LISTS _tank_objects _tank_usage)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_COMPILE_DEFINITIONS>)
    target_compile_options(${target} PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_COMPILE_OPTIONS>)
    target_link_options(${target} PRIVATE $<TARGET_PROPERTY:${t},INTERFACE_LINK_OPTIONS>)
  endforeach()
  target_link_libraries(${target} PRIVATE ${_tank_outside})
endfunction()

# tank_test(NAME DIRS dir... [DEPS lib...]): one GoogleTest executable whose
# tests CTest runs one process each.
function(tank_test name)
  cmake_parse_arguments(A "" "" "DIRS;DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS A_DIRS)
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${s})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${A_DEPS} test_support GTest::gtest GTest::gmock GTest::gtest_main)
  if(EMSCRIPTEN)
    # Under node: the host's files and environment, as a native test has them.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
      "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/cmake/web/node-environment.js")
  endif()
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  # The discovery splits a property's list into separate words, so the
  # environment (two variables) is put on the discovered tests by a file ctest
  # reads after the discovery's own.
  set(envFile ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${envFile}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT\n"
    "    \"TANK_DATA=${CMAKE_SOURCE_DIR}/Assets;SDL_AUDIODRIVER=dummy;TANK_PREFS_FILE=${CMAKE_CURRENT_BINARY_DIR}/test-prefs.json\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${envFile})
endfunction()

# tank_bench(NAME SOURCES file... [DEPS lib...])
function(tank_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark)
  # A benchmark's files each keep their own file-local fixtures.
  set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
endfunction()
