cmake_minimum_required(VERSION 3.20)
# The resource files name their commands, dialogs and texts from one table:
# a named menu or string table gets its ids and keeps its texts byte for
# byte, the header has one constant per name, and a bare number, a name the
# table lacks, a name or id given twice, or a dialog or text the table names
# and the library lacks stops the build with the file and line.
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

# One tool's context commands are a family of their own: a number may name
# a command of the menus and another tool's context command as well.
file(WRITE "${dir}/ids_context.txt"
     "ID_EDIT_CLEAR 35426\nCTX_KEY_E_MAJOR 35426\nCTX_ARTICULATION_DELETE 15001\nCTX_ENTRY_EDIT 15001\n")
run_ids(result error -DIDS=${dir}/ids_context.txt -DHEADER=${dir}/context.h)
file(READ "${dir}/context.h" header)
if(NOT result EQUAL 0 OR NOT header MATCHES "inline constexpr int32_t CTX_KEY_E_MAJOR = 35426;\n"
   OR NOT header MATCHES "inline constexpr int32_t ID_EDIT_CLEAR = 35426;\n"
   OR NOT header MATCHES "inline constexpr int32_t CTX_ENTRY_EDIT = 15001;\n")
  list(APPEND failures "context families: result ${result}, said: ${error}, got:\n${header}")
endif()

# Each refused input, and what the message must name.
set(cases
  "bare number|MENU\nPOPUP &File\n57600 &New\n|ids.txt|menu.txt:3"
  "unknown name|MENU\nPOPUP &File\nID_FILE_OPEN &Open\n|ids.txt|ID_FILE_OPEN is not named"
  "name twice|MENU\n|ids_twice.txt|named twice"
  "id twice|MENU\n|ids_id_twice.txt|command id 57600 has a second name"
  "context id twice in one menu|MENU\n|ids_context_twice.txt|ids_context_twice.txt:2: context_KEY id 35426 has a second"
  "context name without its menu|MENU\n|ids_context_bare.txt|ids_context_bare.txt:1: a context command is named")
file(WRITE "${dir}/ids_context_twice.txt" "CTX_KEY_E_MAJOR 35426\nCTX_KEY_CLEAR 35426\n")
file(WRITE "${dir}/ids_context_bare.txt" "CTX_DELETE 15001\n")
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

# The string table: named lines get their numbers, the others stay; a text
# and a command may share a number.
file(WRITE "${dir}/text_ids.txt" "ID_FILE_NEW 57600\nIDS_UNDO_STEP 5000\nIDS_NEW_PROMPT 57600\nIDD_STAFF 6747\n")
file(WRITE "${dir}/strings.txt" "# Texts.\nIDS_UNDO_STEP\tUndo %s; [all] \\\\ of it\n5001\tRedo\nIDS_NEW_PROMPT\tA new score\n")
run_ids(result error -DIDS=${dir}/text_ids.txt -DSTRINGS_IN=${dir}/strings.txt -DOUT=${dir}/strings.out)
file(READ "${dir}/strings.out" numbered)
set(expected "# Texts.\n5000\tUndo %s; [all] \\\\ of it\n5001\tRedo\n57600\tA new score\n")
if(NOT result EQUAL 0 OR NOT numbered STREQUAL expected)
  list(APPEND failures "a named string table: result ${result}, got:\n${numbered}")
endif()
file(MAKE_DIRECTORY "${dir}/dialogs")
file(WRITE "${dir}/dialogs/IDD_STAFF.txt" "DIALOG 0 0 10 10 Staff\n")
run_ids(result error -DIDS=${dir}/text_ids.txt -DHEADER=${dir}/text_ids.h -DDIALOGS=${dir}/dialogs
        -DSTRINGS=${dir}/strings.txt)
file(READ "${dir}/text_ids.h" header)
if(NOT result EQUAL 0 OR NOT header MATCHES "inline constexpr int32_t IDD_STAFF = 6747;\n"
   OR NOT header MATCHES "inline constexpr int32_t IDS_NEW_PROMPT = 57600;\n")
  list(APPEND failures "the header of dialogs and texts: result ${result}, error ${error}, got:\n${header}")
endif()

# Each refused string table or library, and what the message must name.
file(WRITE "${dir}/text_ids_twice.txt" "IDS_UNDO_STEP 5000\nIDS_REDO_STEP 5000\n")
file(WRITE "${dir}/text_ids_missing.txt" "IDS_UNDO_STEP 5000\nIDS_REDO_STEP 5001\n")
file(WRITE "${dir}/dialog_ids_missing.txt" "IDS_UNDO_STEP 5000\nIDD_STAFF 6747\nIDD_CLEF 6748\n")
set(text_cases
  "text numbered though named|IDS_UNDO_STEP\tUndo\n5000\tUndo again\n|text_ids.txt|strings_case.txt:2: name the text IDS_UNDO_STEP"
  "unknown text|IDS_REDO_STEP\tRedo\n|text_ids.txt|strings_case.txt:1: IDS_REDO_STEP is not a text named"
  "command name on a text|ID_FILE_NEW\tNew\n|text_ids.txt|ID_FILE_NEW is not a text named"
  "text id twice|IDS_UNDO_STEP\tUndo\n|text_ids_twice.txt|text id 5000 has a second name")
foreach(entry IN LISTS text_cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 what)
  list(GET parts 1 text)
  list(GET parts 2 table)
  list(GET parts 3 said)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "\\t" "\t" text "${text}")
  file(WRITE "${dir}/strings_case.txt" "${text}")
  file(REMOVE "${dir}/strings.out")
  run_ids(result error -DIDS=${dir}/${table} -DSTRINGS_IN=${dir}/strings_case.txt -DOUT=${dir}/strings.out)
  string(REGEX REPLACE "[ \t\n]+" " " error "${error}")
  if(result EQUAL 0 OR NOT error MATCHES "${said}" OR EXISTS "${dir}/strings.out")
    list(APPEND failures "${what}: result ${result}, said: ${error}")
  endif()
endforeach()
set(library_cases
  "text the library lacks|text_ids_missing.txt|text_ids_missing.txt:2: IDS_REDO_STEP names text 5001"
  "dialog the library lacks|dialog_ids_missing.txt|dialog_ids_missing.txt:3: IDD_CLEF names dialog 6748")
foreach(entry IN LISTS library_cases)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 what)
  list(GET parts 1 table)
  list(GET parts 2 said)
  file(REMOVE "${dir}/library.h")
  run_ids(result error -DIDS=${dir}/${table} -DHEADER=${dir}/library.h -DDIALOGS=${dir}/dialogs
          -DSTRINGS=${dir}/strings.txt)
  string(REGEX REPLACE "[ \t\n]+" " " error "${error}")
  if(result EQUAL 0 OR NOT error MATCHES "${said}" OR EXISTS "${dir}/library.h")
    list(APPEND failures "${what}: result ${result}, said: ${error}")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
