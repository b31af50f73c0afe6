cmake_minimum_required(VERSION 3.20)
# The resource files name their commands from one table: a named menu gets
# its ids and keeps its texts byte for byte, the header has one constant per
# name, and a bare number, a name the table lacks or a name or id given
# twice stops the build with the file and line.
set(script "${SOURCE_DIR}/cmake/StvResourceIds.cmake")
set(dir "${WORK_DIR}/resource_ids")
file(REMOVE_RECURSE "${dir}")
file(MAKE_DIRECTORY "${dir}")
file(WRITE "${dir}/ids.txt" "# a comment\nID_FILE_NEW 57600\n\nSTID_Selection 33000\n")
file(WRITE "${dir}/menu.txt"
     "# The menu.\nMENU\nPOPUP &File\nID_FILE_NEW &New...\\tCtrl+N; [a] \\\\ b\n  POPUP Sub\n  STID_Selection &Selection\nSEPARATOR\n")
set(failures "")

function(run_ids out_result out_error)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} -P "${script}" RESULT_VARIABLE result ERROR_VARIABLE error
                  OUTPUT_QUIET)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_error} "${error}" PARENT_SCOPE)
endfunction()

run_ids(result error -DIDS=${dir}/ids.txt -DIN=${dir}/menu.txt -DOUT=${dir}/menu.out)
file(READ "${dir}/menu.out" numbered)
set(expected "# The menu.\nMENU\nPOPUP &File\n57600 &New...\\tCtrl+N; [a] \\\\ b\n  POPUP Sub\n  33000 &Selection\nSEPARATOR\n")
if(NOT result EQUAL 0 OR NOT numbered STREQUAL expected)
  list(APPEND failures "a named menu: result ${result}, got:\n${numbered}")
endif()

run_ids(result error -DIDS=${dir}/ids.txt -DHEADER=${dir}/ids.h)
file(READ "${dir}/ids.h" header)
if(NOT result EQUAL 0 OR NOT header MATCHES "inline constexpr int32_t ID_FILE_NEW = 57600;\n"
   OR NOT header MATCHES "inline constexpr int32_t STID_Selection = 33000;\n")
  list(APPEND failures "the header: result ${result}, got:\n${header}")
endif()

# Each refused input, and what the message must name.
set(cases
  "bare number|MENU\nPOPUP &File\n57600 &New\n|ids.txt|menu.txt:3"
  "unknown name|MENU\nPOPUP &File\nID_FILE_OPEN &Open\n|ids.txt|ID_FILE_OPEN is not named"
  "name twice|MENU\n|ids_twice.txt|named twice"
  "id twice|MENU\n|ids_id_twice.txt|has a second name")
file(WRITE "${dir}/ids_twice.txt" "ID_FILE_NEW 57600\nID_FILE_NEW 57601\n")
file(WRITE "${dir}/ids_id_twice.txt" "ID_FILE_NEW 57600\nID_FILE_OPEN 57600\n")
foreach(entry IN LISTS cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 what)
  list(GET parts 1 text)
  list(GET parts 2 table)
  list(GET parts 3 said)
  string(REPLACE "\\n" "\n" text "${text}")
  file(WRITE "${dir}/menu.txt" "${text}")
  file(REMOVE "${dir}/menu.out")
  run_ids(result error -DIDS=${dir}/${table} -DIN=${dir}/menu.txt -DOUT=${dir}/menu.out)
  # CMake wraps its messages at spaces.
  string(REGEX REPLACE "[ \t\n]+" " " error "${error}")
  if(result EQUAL 0 OR NOT error MATCHES "${said}" OR EXISTS "${dir}/menu.out")
    list(APPEND failures "${what}: result ${result}, said: ${error}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
