cmake_minimum_required(VERSION 3.20)
# Fails, naming each line, when code outside a record's flag header writes a
# hexadecimal literal on one of the record words below: a bit of those words
# is named once, beside its record, and every reader and writer uses the name.
#   word            header that names its bits
set(named_words
    meflag          src/velmar/records/meas_spec_flags.h
    auxflag         src/velmar/records/meas_spec_flags.h
    newflag         src/velmar/records/meas_spec_flags.h
    flagsA          src/velmar/layout/staff_flags.h
    flagsB          src/velmar/layout/staff_flags.h
    tuplFlag        src/velmar/layout/tuplet_def_flags.h)
set(words "")
set(headers "")
list(LENGTH named_words n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET named_words ${i} word)
  list(GET named_words ${j} header)
  list(APPEND words ${word})
  list(APPEND headers "${SOURCE_DIR}/${header}")
endforeach()
list(REMOVE_DUPLICATES words)
list(JOIN words "|" alternatives)
# The word, an operator or an argument comma, then the literal.
set(pattern "(^|[^A-Za-z0-9_])(${alternatives})[ \t]*([&|^]?=|[&|^]|,)[ \t]*([~(]|u?int(16|32)_t\\()*0[xX][0-9A-Fa-f]")

file(GLOB_RECURSE files "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(offenders "")
foreach(file ${files})
  if(file IN_LIST headers)
    continue()
  endif()
  file(READ "${file}" content)
  if(NOT content MATCHES "${pattern}")
    continue()
  endif()
  # One list item a line; a semicolon in code is no list separator here.
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  foreach(line ${lines})
    # What a comment says of a bit is no code.
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "${pattern}")
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND offenders "${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Record bits written as numbers instead of their names:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} source files name the bits of ${alternatives}")
