cmake_minimum_required(VERSION 3.20)
# Fails, naming each line, when a tool's context menu or its handler gives a
# command of the menu by its number. The menus' table (context_popup_menu.cpp)
# names every item from resource_ids.h; each handler below names the
# commands of its menus (the CTX_<MENU>_ family of ids.txt it is listed
# with), so a menu item and the case that takes it cannot disagree.
set(resources "${SOURCE_DIR}/src/resources")

# Each handler file and the families of context commands it takes.
set(handlers
    "src/stv/ui/context_popup_menu.h LINK PARTS"
    "src/stv/mixer/strip_menus.cpp MIXER"
    "src/stv/markingtools/ossia_tool.h OSSIA"
    "src/stv/markingtools/ossia_tool.cpp OSSIA"
    "src/stv/markingtools/clef_tool.cpp CLEF"
    "src/stv/markingtools/base_line_window.cpp BASELINE"
    "src/stv/measuretools/key_signature_tool.cpp KEY"
    "src/stv/measuretools/repeat_commands.h REPEAT"
    "src/stv/measuretools/repeat_commands.cpp REPEAT"
    "src/stv/measuretools/repeat_items.h REPEAT"
    "src/stv/measuretools/repeat_items.cpp REPEAT"
    "src/stv/measuretools/repeat_chooser.h REPEAT"
    "src/stv/measuretools/staff_tool.cpp STAFF"
    "src/stv/measuretools/measure_tool_commands.cpp MEASURE LINK"
    "src/stv/measuretools/measure_number_handles.cpp MEASURE"
    "src/stv/texttools/text_tool.h TEXT"
    "src/stv/texttools/text_tool.cpp TEXT"
    "src/stv/pagetools/timesig_tool.h TIMESIG"
    "src/stv/pagetools/timesig_tool.cpp TIMESIG"
    "src/stv/pagetools/tuplet_editing.h TUPLET"
    "src/stv/pagetools/tuplet_editing.cpp TUPLET"
    "src/stv/tools/tuplet_tool_handlers.cpp TUPLET"
    "src/stv/pagetools/graphic_tool.h GRAPHIC"
    "src/stv/pagetools/graphic_tool.cpp GRAPHIC"
    "src/stv/tools/chord_tool.h CHORD"
    "src/stv/tools/chord_tool.cpp CHORD"
    "src/stv/tools/articulation_tool.h ARTICULATION"
    "src/stv/tools/articulation_tool.cpp ARTICULATION")

# The ids of each family (from 10000 up: the clef tool's palette commands
# 1-8 are named in the table, but small numbers are everywhere).
file(STRINGS "${resources}/ids.txt" named REGEX "^CTX_[A-Z0-9]+_[A-Z0-9_]+[ \t]+[0-9]+")
foreach(line ${named})
  string(REGEX MATCH "^CTX_([A-Z0-9]+)_" prefix "${line}")
  set(family "${CMAKE_MATCH_1}")
  string(REGEX MATCH "[0-9]+[ \t]*$" id "${line}")
  string(STRIP "${id}" id)
  if(id GREATER_EQUAL 10000)
    list(APPEND ids_of_${family} ${id})
  endif()
endforeach()

set(offenders "")
# Every item of the menus' table is a name.
set(table "${SOURCE_DIR}/src/stv/ui/context_popup_menu.cpp")
set(item "^[ \t]*\\{[ \t]*[0-9]+,[ \t]*([0-9]+),")
file(STRINGS "${table}" lines REGEX "${item}")
foreach(line ${lines})
  if(line MATCHES "${item}" AND NOT CMAKE_MATCH_1 STREQUAL "0")
    string(STRIP "${line}" line)
    list(APPEND offenders "src/stv/ui/context_popup_menu.cpp: item by number: ${line}")
  endif()
endforeach()

# A five-digit number where a command is compared, chosen, taken by a case
# or given to a constant or a call.
set(number "(case[ \t]+|[=!]=[ \t]*|=[ \t]*|[-+<>({,][ \t]*)([0-9][0-9][0-9][0-9][0-9])([^0-9A-Za-z_.]|$)")
foreach(entry ${handlers})
  string(REPLACE " " ";" words "${entry}")
  list(POP_FRONT words where)
  if(NOT EXISTS "${SOURCE_DIR}/${where}")
    continue()
  endif()
  set(ids "")
  foreach(family ${words})
    list(APPEND ids ${ids_of_${family}})
  endforeach()
  file(STRINGS "${SOURCE_DIR}/${where}" lines)
  set(line_number 0)
  foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    string(REGEX REPLACE "//.*" "" code "${line}")
    string(REGEX MATCHALL "${number}" found "${code}")
    foreach(match ${found})
      string(REGEX REPLACE "${number}" "\\2" id "${match}")
      if(id IN_LIST ids)
        string(STRIP "${line}" line)
        list(APPEND offenders "${where}:${line_number}: context command ${id} by number: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Name these from the CTX_ names of src/resources/ids.txt (resource_ids.h):\n  ${text}")
endif()
list(LENGTH handlers count)
message(STATUS "The context menus and ${count} handler files name their commands")
