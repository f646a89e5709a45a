# Install rules, the CMake package and the Debian package of the engine and the
# framework. Another game builds on them with find_package(Tessor 0.1 REQUIRED)
# and links Tessor::Engine, Tessor::Framework and Tessor::Tools.
include(CMakePackageConfigHelpers)

get_property(tessor_libs GLOBAL PROPERTY TESSOR_PACKAGE_LIBRARIES)

# The names a consumer sees: the three bundles by their own names, the engine's
# areas by their library names (Tessor::engine_core, ...).
set_target_properties(engine PROPERTIES EXPORT_NAME Engine)
if(TARGET tessor)
  set_target_properties(tessor PROPERTIES EXPORT_NAME Framework)
endif()
if(TARGET tessor_tool)
  set_target_properties(tessor_tool PROPERTIES EXPORT_NAME Tools)
endif()

# The libraries find each other beside themselves once installed.
foreach(lib IN LISTS tessor_libs)
  set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()

# Every reflection registration lives in a static initialiser that nothing
# references by symbol: a consumer's executable must keep every library linked.
# A package built with the sanitizers needs them in the consumer too.
target_link_options(engine_math INTERFACE $<INSTALL_INTERFACE:-Wl,--no-as-needed>)
if(TANK_SANITIZE)
  target_compile_options(engine_math INTERFACE
    $<INSTALL_INTERFACE:-fsanitize=address,undefined,float-cast-overflow;-fno-omit-frame-pointer;-fno-sanitize-recover=undefined,float-cast-overflow>)
  target_link_options(engine_math INTERFACE $<INSTALL_INTERFACE:-fsanitize=address,undefined,float-cast-overflow>)
endif()

# The project's own interface targets that the libraries link (bullet_iface,
# httplib_iface, ...) go into the package with them.
function(tessor_collect_local_deps out)
  set(seen ${ARGN})
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(type ${t} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(l ${t} LINK_LIBRARIES)
      if(l)
        list(APPEND links ${l})
      endif()
    endif()
    get_target_property(il ${t} INTERFACE_LINK_LIBRARIES)
    if(il)
      list(APPEND links ${il})
    endif()
    foreach(dep IN LISTS links)
      if(TARGET ${dep} AND NOT dep IN_LIST seen)
        get_target_property(imported ${dep} IMPORTED)
        if(NOT imported)
          list(APPEND seen ${dep})
          list(APPEND todo ${dep})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()
tessor_collect_local_deps(tessor_targets engine ${tessor_libs})

install(TARGETS ${tessor_targets} EXPORT TessorTargets
  LIBRARY DESTINATION ${TESSOR_INSTALL_LIBDIR} COMPONENT dev
  ARCHIVE DESTINATION ${TESSOR_INSTALL_LIBDIR} COMPONENT dev
  INCLUDES DESTINATION ${TESSOR_INSTALL_INCLUDEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/Engine ${CMAKE_SOURCE_DIR}/TessorCode ${CMAKE_SOURCE_DIR}/TessorCodeTool
  DESTINATION ${TESSOR_INSTALL_INCLUDEDIR} COMPONENT dev
  FILES_MATCHING PATTERN "*.h")

set(tessor_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Tessor)
install(EXPORT TessorTargets NAMESPACE Tessor:: DESTINATION ${tessor_cmake_dir} COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/TessorConfig.cmake.in
  ${CMAKE_BINARY_DIR}/TessorConfig.cmake INSTALL_DESTINATION ${tessor_cmake_dir})
# 0.x: a minor version may change the interface, so only the same minor matches.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/TessorConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_BINARY_DIR}/TessorConfig.cmake ${CMAKE_BINARY_DIR}/TessorConfigVersion.cmake
  DESTINATION ${tessor_cmake_dir} COMPONENT dev)
install(FILES ${CMAKE_SOURCE_DIR}/docs/start-a-game.md DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT dev)

# The Debian packages (make package): tessor-dev, the libraries, the headers and
# the CMake package, depending on the Debian packages a consumer builds with;
# and tank-race, the game (Apps/tank-race's install rules), on the libraries of
# tessor-dev.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL dev)
if(TARGET tank-race)
  list(APPEND CPACK_COMPONENTS_ALL game)
endif()
set(CPACK_DEBIAN_DEV_PACKAGE_NAME tessor-dev)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME tank-race)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_COMPONENT_GAME_DESCRIPTION "Tank Race, a casual 3D tank racing game for touch screens")
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "tessor-dev (= ${PROJECT_VERSION})")
set(CPACK_PACKAGE_NAME tessor-dev)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tessor game framework and its engine (development files)")
set(CPACK_PACKAGE_CONTACT "Tank Race developers <developers@tank-race.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
  "cmake, g++, pkg-config, librttr-dev, libbullet-dev, libbox2d-dev, librecast-dev, nlohmann-json3-dev, \
libsdl2-dev, libepoxy-dev, libimgui-dev, libstb-dev, libopenal-dev, libsndfile1-dev, libtweeny-dev, \
libasio-dev, libcpp-httplib-dev, libssl-dev, libzip-dev, libutfcpp-dev, \
fonts-liberation, fonts-dejavu-core, libgl1-mesa-dri, libegl1")
include(CPack)
