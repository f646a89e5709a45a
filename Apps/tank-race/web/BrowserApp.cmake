# tank-race for the browser: tank-race.js and tank-race.wasm, the Assets packed
# into tank-race.data by emscripten's file packager, and the page (index.html,
# page.js), all in TANK_WEB_OUTPUT (build/web for make web).
set(TANK_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web CACHE PATH "Where the browser build's page and program go")
set(_web ${CMAKE_CURRENT_SOURCE_DIR}/web)
add_executable(tank-race BrowserMain.cpp BrowserGame.cpp)
target_link_libraries(tank-race PRIVATE tank_race_pilot tank_race_page engine_platform)
set_target_properties(tank-race PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${TANK_WEB_OUTPUT})
file(GLOB_RECURSE _tank_web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Assets/*)
# The built-in font (Debian's fonts-liberation on the desktop) goes in the
# package at the path the UI reads it from.
set(_tank_web_fonts)
foreach(style Regular Bold Italic BoldItalic)
  set(f /usr/share/fonts/truetype/liberation/LiberationSans-${style}.ttf)
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "${f} is missing: make deps installs fonts-liberation")
  endif()
  list(APPEND _tank_web_fonts "SHELL:--preload-file ${f}@${f}")
  list(APPEND _tank_web_assets ${f})
endforeach()
target_link_options(tank-race PRIVATE
  "SHELL:--js-library ${_web}/library.js" "SHELL:--pre-js ${_web}/pre.js" -lidbfs.js
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Assets@/Assets" ${_tank_web_fonts}
  -sENVIRONMENT=web -sEXPORTED_FUNCTIONS=_main,_tank_web_state -sEXPORTED_RUNTIME_METHODS=UTF8ToString)
set_property(TARGET tank-race APPEND PROPERTY LINK_DEPENDS ${_web}/library.js ${_web}/pre.js ${_tank_web_assets})
# The page beside the program.
add_custom_command(TARGET tank-race POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_web}/index.html ${_web}/page.js ${TANK_WEB_OUTPUT}/
  VERBATIM)
