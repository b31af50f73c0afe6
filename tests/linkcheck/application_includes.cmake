cmake_minimum_required(VERSION 3.20)
# Fails, naming file and line, when the application's code reaches past the
# interfaces that stand between its parts:
# - the tool table includes no tool: each tool registers itself from its own
#   file (stv/tools/tool_registration.h);
# - tools and dialogs (every application folder but the shell) include no
#   shell header: the shell answers them through the music view services
#   (stv/ui/music_view_services.h). The few includes still to move are
#   listed by file and header.
set(offenders "")

# The application headers the tool table may include.
set(table_allowed stv/tools/tool_table.h stv/tools/stavio_tool.h stv/tools/tool_registration.h
    stv/tools/stv_tool_manager.h)
foreach(file "${SOURCE_DIR}/src/stv/tools/tool_table.h" "${SOURCE_DIR}/src/stv/tools/tool_table.cpp")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]stv/")
  foreach(line ${lines})
    string(REGEX MATCH "stv/[^\">]+" header "${line}")
    if(NOT header IN_LIST table_allowed)
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      list(APPEND offenders "${name} includes ${header}: a tool registers itself in its own file")
    endif()
  endforeach()
endforeach()

# Tools and dialogs reach the score windows, the main frame and the
# application through the music view services, never through a shell header.
# The includes below have still to move behind the services; the list only
# shrinks: any other include of a shell header from outside the shell fails.
set(shell_not_yet_behind_interface
    stv/dialogs/launch_window.cpp:stv/shell/main_frame_commands.h)
file(GLOB_RECURSE app_files "${SOURCE_DIR}/src/stv/*.h" "${SOURCE_DIR}/src/stv/*.cpp")
foreach(file ${app_files})
  if(file MATCHES "/src/stv/shell/")
    continue()
  endif()
  file(RELATIVE_PATH name "${SOURCE_DIR}/src" "${file}")
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]stv/shell/")
  foreach(line ${lines})
    string(REGEX MATCH "stv/shell/[^\">]+" header "${line}")
    if(NOT "${name}:${header}" IN_LIST shell_not_yet_behind_interface)
      list(APPEND offenders "src/${name} includes ${header}: tools and dialogs reach the score windows through stv/ui/music_view_services.h")
    endif()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Application files reach past their interfaces:\n  ${text}")
endif()
list(LENGTH shell_not_yet_behind_interface remaining)
message(STATUS "The tool table includes no tool; tools and dialogs include no shell header but ${remaining} listed")
