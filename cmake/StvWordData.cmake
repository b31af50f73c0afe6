# Turns a readable list of 16-bit words (IN: numbers separated by white
# space, decimal or 0x hexadecimal, negative ones as their 16-bit form,
# '#' starting a comment to the end of its line) into the binary data
# resource OUT: the words in order, little-endian.
#
#   cmake -DIN=<words.txt> -DOUT=<file> -P StvWordData.cmake
#
# CMake strings cannot hold a NUL byte, so the bytes are written by the
# system's printf from octal escapes.
cmake_minimum_required(VERSION 3.20)
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "StvWordData: IN and OUT are required")
endif()
find_program(STV_PRINTF printf REQUIRED)

function(stv_word_octal value out)
  math(EXPR d1 "${value} / 64")
  math(EXPR d2 "(${value} / 8) % 8")
  math(EXPR d3 "${value} % 8")
  set(${out} "\\${d1}${d2}${d3}" PARENT_SCOPE)
endfunction()

file(STRINGS ${IN} lines)
set(escapes "")
set(line_number 0)
foreach(line IN LISTS lines)
  math(EXPR line_number "${line_number} + 1")
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  foreach(word IN LISTS words)
    if(NOT word MATCHES "^-?(0x[0-9A-Fa-f]+|[0-9]+)$")
      message(FATAL_ERROR "${IN}:${line_number}: '${word}' is not a number")
    endif()
    math(EXPR value "${word}")
    if(value LESS -32768 OR value GREATER 65535)
      message(FATAL_ERROR "${IN}:${line_number}: ${word} does not fit 16 bits")
    endif()
    if(value LESS 0)
      math(EXPR value "${value} + 65536")
    endif()
    math(EXPR low "${value} % 256")
    math(EXPR high "${value} / 256")
    stv_word_octal(${low} e1)
    stv_word_octal(${high} e2)
    string(APPEND escapes "${e1}${e2}")
  endforeach()
endforeach()

execute_process(COMMAND ${STV_PRINTF} "${escapes}" OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "StvWordData: writing ${OUT} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
