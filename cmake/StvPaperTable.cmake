# Turns the readable paper set-up table (IN: lines
# "<width><TAB><height><TAB><name><TAB><set-up line><TAB><line before>",
# sizes in points, '#' comments, the last field may be empty) into the
# binary data resource OUT: per paper an 8-byte head (32-bit paper number
# from 1, 16-bit width, 16-bit height, little-endian) and the three texts,
# each NUL-terminated; a head of zeros ends it.
#
#   cmake -DIN=<paper_setup.txt> -DOUT=<file> -P StvPaperTable.cmake
#
# CMake strings cannot hold a NUL byte, so the bytes are written by the
# system's printf from octal escapes.
cmake_minimum_required(VERSION 3.20)
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "StvPaperTable: IN and OUT are required")
endif()
find_program(STV_PRINTF printf REQUIRED)

function(stv_paper_octal value out)
  math(EXPR d1 "${value} / 64")
  math(EXPR d2 "(${value} / 8) % 8")
  math(EXPR d3 "${value} % 8")
  set(${out} "\\${d1}${d2}${d3}" PARENT_SCOPE)
endfunction()

# Appends the little-endian bytes of a value of `count` bytes.
function(stv_paper_number value count escapes_var)
  set(escapes "${${escapes_var}}")
  set(rest ${value})
  foreach(i RANGE 1 ${count})
    math(EXPR byte "${rest} % 256")
    math(EXPR rest "${rest} / 256")
    stv_paper_octal(${byte} e)
    string(APPEND escapes "${e}")
  endforeach()
  set(${escapes_var} "${escapes}" PARENT_SCOPE)
endfunction()

function(stv_paper_text text escapes_var)
  set(escapes "${${escapes_var}}")
  string(HEX "${text}" hex)
  string(LENGTH "${hex}" hex_length)
  set(i 0)
  while(i LESS hex_length)
    string(SUBSTRING "${hex}" ${i} 2 pair)
    math(EXPR byte "0x${pair}")
    stv_paper_octal(${byte} e)
    string(APPEND escapes "${e}")
    math(EXPR i "${i} + 2")
  endwhile()
  string(APPEND escapes "\\000")
  set(${escapes_var} "${escapes}" PARENT_SCOPE)
endfunction()

file(STRINGS ${IN} lines)
set(escapes "")
set(number 0)
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([0-9]+)\t([0-9]+)\t([^\t]+)\t([^\t]+)\t?([^\t]*)$")
    message(FATAL_ERROR "${IN}:${line_number}: expected <width><TAB><height><TAB><name><TAB><set-up><TAB><before>")
  endif()
  set(width ${CMAKE_MATCH_1})
  set(height ${CMAKE_MATCH_2})
  set(name "${CMAKE_MATCH_3}")
  set(setup "${CMAKE_MATCH_4}")
  set(before "${CMAKE_MATCH_5}")
  math(EXPR number "${number} + 1")
  stv_paper_number(${number} 4 escapes)
  stv_paper_number(${width} 2 escapes)
  stv_paper_number(${height} 2 escapes)
  stv_paper_text("${name}" escapes)
  stv_paper_text("${setup}" escapes)
  stv_paper_text("${before}" escapes)
endforeach()
string(APPEND escapes "\\000\\000\\000\\000\\000\\000\\000\\000")

execute_process(COMMAND ${STV_PRINTF} "${escapes}" OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "StvPaperTable: writing ${OUT} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
