# Every module (the program, the resource library, each plug-in) carries its
# resources as text files compiled into it. stv_module_resources() turns the
# files into one generated source that exports StvModuleResources(), which the
# platform layer finds with dlsym on the module's handle.
#
#   stv_module_resources(<target> <name> <file> [<name> <file> ...])
#
# <name> is the resource's name inside the module ("strings", "rcdata/1000" ...).
set(STV_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/StvEmbed.cmake)
# The generated source includes win32/module_resources.h from here, also in a
# module that uses nothing else of the platform layer.
get_filename_component(STV_MODULE_RESOURCES_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/../src/platform ABSOLUTE)

function(stv_module_resources target)
  set(args ${ARGN})
  set(pairs "")
  set(deps "")
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} rname)
    list(GET args ${j} rfile)
    get_filename_component(rfile ${rfile} ABSOLUTE)
    list(APPEND pairs "${rname}=${rfile}")
    list(APPEND deps ${rfile})
  endforeach()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp)
  string(REPLACE ";" "|" pairs_arg "${pairs}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DPAIRS=${pairs_arg}" -P ${STV_EMBED_SCRIPT}
    DEPENDS ${deps} ${STV_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${target}"
    VERBATIM)
  set_source_files_properties(${out} PROPERTIES INCLUDE_DIRECTORIES ${STV_MODULE_RESOURCES_INCLUDE})
  target_sources(${target} PRIVATE ${out})
endfunction()
