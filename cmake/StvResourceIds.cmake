# The one table of ids the resource files and the code share (ids.txt,
# "<name> <id>" a line, '#' starting a comment line). Names starting IDD_
# are dialog templates, IDS_ texts of the string table, CTX_<MENU>_ the
# commands of one tool's own context menus (the family <MENU>); the others
# are command and tool ids. An id has one name within its kind (a text and a
# command may share a number, as a command's prompt does; one tool's context
# command may have another tool's number, or a menu command's).
#
#   cmake -DIDS=<ids.txt> -DHEADER=<resource_ids.h> [-DDIALOGS=<folder>]
#         [-DSTRINGS=<strings.txt>] -P StvResourceIds.cmake
#     writes the header the code includes: one constant per name. With
#     DIALOGS, every IDD_ name must have its dialog file <folder>/<name>.txt;
#     with STRINGS, every IDS_ name must name a line of the string table:
#     a name the library lacks stops the build, naming the table's line.
#   cmake -DIDS=<ids.txt> -DIN=<menu or keys file> -DOUT=<file> -P StvResourceIds.cmake
#     writes the resource file with each line's leading name replaced by its
#     id, as the resource loaders read it. A line that leads with a bare
#     number or with a name the table lacks stops the build, naming the line:
#     every command a menu or a key gives is one the code can name.
#   cmake -DIDS=<ids.txt> -DSTRINGS_IN=<strings.txt> -DOUT=<file> -P StvResourceIds.cmake
#     writes the string table with each named line's name replaced by its
#     id. A line of a name the table lacks, or a numbered line whose number
#     the table names, stops the build with the line: the code's texts are
#     named in the string table as in the code.
cmake_minimum_required(VERSION 3.20)
if(NOT IDS)
  message(FATAL_ERROR "StvResourceIds: IDS is required")
endif()

# A resource file's lines as a list, read whole so that the texts'
# semicolons and brackets survive: they stand in for themselves until the
# file is written back with write_lines.
function(read_lines file out_var)
  file(READ ${file} text)
  string(REPLACE ";" "@STV_SEMICOLON@" text "${text}")
  string(REPLACE "[" "@STV_OPEN@" text "${text}")
  string(REPLACE "]" "@STV_CLOSE@" text "${text}")
  string(REPLACE "\\" "@STV_BACKSLASH@" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()
function(write_lines text file)
  string(REPLACE "@STV_SEMICOLON@" ";" text "${text}")
  string(REPLACE "@STV_OPEN@" "[" text "${text}")
  string(REPLACE "@STV_CLOSE@" "]" text "${text}")
  string(REPLACE "@STV_BACKSLASH@" "\\" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(STRINGS ${IDS} table_lines)
set(names "")
set(seen_ids "")
set(line_number 0)
foreach(line IN LISTS table_lines)
  math(EXPR line_number "${line_number} + 1")
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)[ \t]+([0-9]+)[ \t]*$")
    message(FATAL_ERROR "${IDS}:${line_number}: expected \"<name> <id>\": ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  set(id ${CMAKE_MATCH_2})
  if(DEFINED id_of_${name})
    message(FATAL_ERROR "${IDS}:${line_number}: ${name} is named twice")
  endif()
  if(name MATCHES "^IDD_")
    set(kind dialog)
  elseif(name MATCHES "^IDS_")
    set(kind text)
  elseif(name MATCHES "^CTX_([A-Z0-9]+)_[A-Z0-9_]+$")
    set(kind "context_${CMAKE_MATCH_1}")
  elseif(name MATCHES "^CTX_")
    message(FATAL_ERROR "${IDS}:${line_number}: a context command is named CTX_<MENU>_<ITEM>: ${line}")
  else()
    set(kind command)
  endif()
  if(DEFINED ${kind}_name_of_${id})
    message(FATAL_ERROR "${IDS}:${line_number}: ${kind} id ${id} has a second name, ${name}")
  endif()
  set(${kind}_name_of_${id} ${name})
  set(id_of_${name} ${id})
  set(line_of_${name} ${line_number})
  list(APPEND names ${name})
endforeach()

if(HEADER)
  # Every dialog and text the code names is one the resource library has.
  if(DIALOGS OR STRINGS)
    set(named_texts "")
    if(STRINGS)
      file(STRINGS ${STRINGS} string_lines REGEX "^IDS_[A-Za-z0-9_]*\t")
      foreach(line IN LISTS string_lines)
        string(REGEX MATCH "^[A-Za-z0-9_]*" text_name "${line}")
        list(APPEND named_texts ${text_name})
      endforeach()
    endif()
    foreach(name IN LISTS names)
      if(DIALOGS AND name MATCHES "^IDD_" AND NOT EXISTS "${DIALOGS}/${name}.txt")
        message(FATAL_ERROR "${IDS}:${line_of_${name}}: ${name} names dialog ${id_of_${name}}, "
                            "but ${DIALOGS} has no ${name}.txt")
      endif()
      if(STRINGS AND name MATCHES "^IDS_" AND NOT name IN_LIST named_texts)
        message(FATAL_ERROR "${IDS}:${line_of_${name}}: ${name} names text ${id_of_${name}}, "
                            "but ${STRINGS} has no line of that name")
      endif()
    endforeach()
  endif()
  set(text "// Generated from src/resources/ids.txt by cmake/StvResourceIds.cmake: do not edit.\n")
  string(APPEND text "// The command, tool, context-menu, dialog and text ids the resource files name,\n")
  string(APPEND text "// one constant each.\n")
  string(APPEND text "#pragma once\n\n#include <cstdint>\n\n")
  foreach(name IN LISTS names)
    string(APPEND text "inline constexpr int32_t ${name} = ${id_of_${name}};\n")
  endforeach()
  # Written only when it changed, so that a new comment in the table does
  # not rebuild every file that includes the header.
  set(old "")
  if(EXISTS ${HEADER})
    file(READ ${HEADER} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${HEADER} "${text}")
  endif()
  return()
endif()

# One line of a menu or keys file: its leading name replaced by its id.
function(number_command_line line out_var)
  if(line MATCHES "^([ \t]*)([A-Za-z_][A-Za-z0-9_]*)(.*)$")
    set(indent "${CMAKE_MATCH_1}")
    set(word "${CMAKE_MATCH_2}")
    set(rest "${CMAKE_MATCH_3}")
    if(NOT word MATCHES "^(MENU|POPUP|SEPARATOR)$")
      if(NOT DEFINED id_of_${word})
        message(FATAL_ERROR "${IN}:${line_number}: ${word} is not named in ${IDS}")
      endif()
      set(line "${indent}${id_of_${word}}${rest}")
    endif()
  elseif(line MATCHES "^[ \t]*[0-9]")
    message(FATAL_ERROR "${IN}:${line_number}: name the id from ${IDS} instead of giving its number")
  endif()
  set(${out_var} "${line}" PARENT_SCOPE)
endfunction()

# One line of the string table: a named text given its id; a numbered one
# kept unless the table names it.
function(number_text_line line out_var)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(\t.*)$")
    set(word "${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_2}")
    if(NOT word MATCHES "^IDS_" OR NOT DEFINED id_of_${word})
      message(FATAL_ERROR "${IN}:${line_number}: ${word} is not a text named in ${IDS}")
    endif()
    set(line "${id_of_${word}}${rest}")
  elseif(line MATCHES "^([0-9]+)\t")
    set(number "${CMAKE_MATCH_1}")
    if(DEFINED text_name_of_${number})
      message(FATAL_ERROR "${IN}:${line_number}: name the text ${text_name_of_${number}} "
                          "instead of giving its number")
    endif()
  endif()
  set(${out_var} "${line}" PARENT_SCOPE)
endfunction()

if(STRINGS_IN)
  set(IN ${STRINGS_IN})
endif()
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "StvResourceIds: HEADER, or IN (or STRINGS_IN) and OUT, are required")
endif()
read_lines(${IN} lines)
set(out "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line_number GREATER 1)
    string(APPEND out "\n")
  endif()
  if(STRINGS_IN)
    number_text_line("${line}" line)
  else()
    number_command_line("${line}" line)
  endif()
  string(APPEND out "${line}")
endforeach()
write_lines("${out}" ${OUT})
