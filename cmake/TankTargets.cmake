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
  add_library(${name} SHARED ${srcs})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${TESSOR_INSTALL_INCLUDEDIR}>)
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
  # The engine's and the framework's libraries make up the installed package.
  list(GET A_DIRS 0 first_dir)
  if(first_dir MATCHES "^(Engine|TessorCode|TessorCodeTool)(/|$)")
    set_property(GLOBAL APPEND PROPERTY TESSOR_PACKAGE_LIBRARIES ${name})
  endif()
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
