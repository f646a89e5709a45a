# tank_name_modules(): gives the code of every library and executable the
# module name its registered classes belong to (TANK_MODULE_NAME, read by
# Engine/Reflect/Register.h): engine_* -> "Engine", tessor -> "TessorCode",
# tessor_tool -> "TessorCodeTool", game -> "Game", another shared library ->
# its name, an executable -> its file's base name (another static library's
# code belongs to the program it is linked into: named after its file). The name is the build's, so it
# holds where no dynamic loader can tell which file the code came from.
function(tank_name_modules dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_definitions(${t} PRIVATE "TANK_MODULE_NAME=\"$<TARGET_FILE_BASE_NAME:${t}>\"")
    elseif(type MATCHES "^(SHARED|STATIC|MODULE|OBJECT)_LIBRARY$")
      if(t MATCHES "^engine")
        set(module Engine)
      elseif(t STREQUAL "tessor")
        set(module TessorCode)
      elseif(t STREQUAL "tessor_tool")
        set(module TessorCodeTool)
      elseif(t STREQUAL "game")
        set(module Game)
      elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
        set(module ${t})
      else()
        continue()
      endif()
      target_compile_definitions(${t} PRIVATE "TANK_MODULE_NAME=\"${module}\"")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS subdirs)
    tank_name_modules(${d})
  endforeach()
endfunction()
