# The browser build (configured by emcmake, see docs/web.md): one static
# WebAssembly program per executable, every library linked whole so that each
# reflection registration stays in; exceptions on; no threads.
set(TANK_WEB ON)
add_compile_options(-fexceptions)
# Its libc++ has coroutines only as <experimental/coroutine> (Engine/Core/CoroutineHeader.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -sUSE_OFFSET_CONVERTER=1 -sALLOW_MEMORY_GROWTH=1)
# The function names stay in the module: stack traces name their frames. The
# game's page build (make web) leaves them out, for a smaller download.
option(TANK_WEB_FUNCTION_NAMES "Keep function names in the browser build's modules" ON)
if(TANK_WEB_FUNCTION_NAMES)
  add_link_options(--profiling-funcs)
endif()
# Node 20's own fetch confuses emscripten 3.1.6's loader.
set(CMAKE_CROSSCOMPILING_EMULATOR node --no-experimental-fetch)
include(cmake/WebDependencies.cmake)

# tank_web_link_whole(DIR): every executable under DIR gets the object files of
# each of our libraries it links (directly or through others) as its own, so
# that all of them are linked, not only the members an undefined symbol pulls
# from the archive. (A static library is repeated on CMake's link line, so
# --whole-archive around it would bring its objects twice.) The libraries come
# in dependency order, each after the ones it links, as the desktop's shared
# libraries load: their static initialisers run in the same order (a library's
# registration may build on one of a library below it).
function(_tank_web_visit t)
  if(NOT TARGET ${t})
    return()
  endif()
  get_property(visited GLOBAL PROPERTY _TANK_WEB_VISITED)
  if(t IN_LIST visited)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY _TANK_WEB_VISITED ${t})
  get_target_property(type ${t} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${t} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
  if(iface)
    list(APPEND links ${iface})
  endif()
  foreach(l IN LISTS links)
    _tank_web_visit(${l})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY _TANK_WEB_ORDER ${t})
endfunction()

function(_tank_web_closure target out)
  set_property(GLOBAL PROPERTY _TANK_WEB_VISITED)
  set_property(GLOBAL PROPERTY _TANK_WEB_ORDER)
  _tank_web_visit(${target})
  get_property(order GLOBAL PROPERTY _TANK_WEB_ORDER)
  get_property(ours GLOBAL PROPERTY TANK_LIBRARIES)
  list(APPEND ours test_support)
  set(result)
  foreach(l IN LISTS order)
    if(l IN_LIST ours)
      list(APPEND result ${l})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

function(tank_web_link_whole dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      set(libs)
      _tank_web_closure(${t} libs)
      foreach(l IN LISTS libs)
        target_sources(${t} PRIVATE $<TARGET_OBJECTS:${l}>)
      endforeach()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    tank_web_link_whole(${d})
  endforeach()
endfunction()
