# Turns the readable engine error texts (IN: lines "<code><TAB><text>", '#'
# comments, escapes \n \t \\) into the binary data resource OUT: per text a
# signed 16-bit code (little-endian) and the NUL-terminated text, ended by a
# record of code 0.
#
#   cmake -DIN=<error_texts.txt> -DOUT=<file> -P StvErrorTexts.cmake
#
# CMake strings cannot hold a NUL byte, so the bytes are written by the
# system's printf from octal escapes.
cmake_minimum_required(VERSION 3.20)
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "StvErrorTexts: IN and OUT are required")
endif()
find_program(STV_PRINTF printf REQUIRED)

# Octal escape of one byte value 0-255.
function(stv_octal value out)
  math(EXPR d1 "${value} / 64")
  math(EXPR d2 "(${value} / 8) % 8")
  math(EXPR d3 "${value} % 8")
  set(${out} "\\${d1}${d2}${d3}" PARENT_SCOPE)
endfunction()

file(READ ${IN} content)
# Keep list separators and brackets out of the way of CMake's list handling.
string(ASCII 1 semicolon_mark)
string(ASCII 2 open_mark)
string(ASCII 3 close_mark)
string(REPLACE ";" "${semicolon_mark}" content "${content}")
string(REPLACE "[" "${open_mark}" content "${content}")
string(REPLACE "]" "${close_mark}" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(escapes "")
set(seen "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^(-?[0-9]+)\t(.*)$")
    message(FATAL_ERROR "${IN}:${line_number}: expected <code><TAB><text>")
  endif()
  set(code ${CMAKE_MATCH_1})
  set(text "${CMAKE_MATCH_2}")
  if(code EQUAL 0 OR code LESS -32768 OR code GREATER 32767)
    message(FATAL_ERROR "${IN}:${line_number}: the code ${code} is not a 16-bit code other than 0")
  endif()
  if(code IN_LIST seen)
    message(FATAL_ERROR "${IN}:${line_number}: the code ${code} has a text already")
  endif()
  list(APPEND seen ${code})

  string(REPLACE "${semicolon_mark}" ";" text "${text}")
  string(REPLACE "${open_mark}" "[" text "${text}")
  string(REPLACE "${close_mark}" "]" text "${text}")
  # Escapes: a doubled backslash first stands aside so "\\n" stays literal.
  string(ASCII 4 backslash_mark)
  string(REPLACE "\\\\" "${backslash_mark}" text "${text}")
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "\\t" "\t" text "${text}")
  string(REPLACE "${backslash_mark}" "\\" text "${text}")

  math(EXPR word "(${code}) & 65535")
  math(EXPR low "${word} % 256")
  math(EXPR high "${word} / 256")
  stv_octal(${low} e_low)
  stv_octal(${high} e_high)
  string(APPEND escapes "${e_low}${e_high}")

  string(HEX "${text}" hex)
  string(LENGTH "${hex}" hex_length)
  set(i 0)
  while(i LESS hex_length)
    string(SUBSTRING "${hex}" ${i} 2 pair)
    math(EXPR byte "0x${pair}")
    stv_octal(${byte} e_byte)
    string(APPEND escapes "${e_byte}")
    math(EXPR i "${i} + 2")
  endwhile()
  string(APPEND escapes "\\000")
endforeach()
string(APPEND escapes "\\000\\000")

execute_process(COMMAND ${STV_PRINTF} "${escapes}" OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "StvErrorTexts: writing ${OUT} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
