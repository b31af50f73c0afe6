# Turns a readable list of 16-bit words (IN: numbers separated by blanks or
# line ends, '#' comments) into the binary data resource OUT, each word
# little-endian. The file dialog descriptors of the resource library are
# written this way.
#
#   cmake -DIN=<words.txt> -DOUT=<file> -P StvResourceWords.cmake
#
# CMake strings cannot hold a NUL byte, so the bytes are written by the
# system's printf from octal escapes.
cmake_minimum_required(VERSION 3.20)
if(NOT IN OR NOT OUT)
  message(FATAL_ERROR "StvResourceWords: IN and OUT are required")
endif()
find_program(STV_PRINTF printf REQUIRED)

function(stv_words_octal value out)
  math(EXPR d1 "${value} / 64")
  math(EXPR d2 "(${value} / 8) % 8")
  math(EXPR d3 "${value} % 8")
  set(${out} "\\${d1}${d2}${d3}" PARENT_SCOPE)
endfunction()

file(STRINGS ${IN} lines)
set(escapes "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "#.*$" "" line "${line}")
  string(REGEX MATCHALL "[^ \t]+" words "${line}")
  foreach(word IN LISTS words)
    if(NOT word MATCHES "^[0-9]+$" OR word GREATER 65535)
      message(FATAL_ERROR "${IN}: ${word} is no 16-bit word")
    endif()
    math(EXPR low "${word} % 256")
    math(EXPR high "${word} / 256")
    stv_words_octal(${low} a)
    stv_words_octal(${high} b)
    string(APPEND escapes "${a}${b}")
  endforeach()
endforeach()

execute_process(COMMAND ${STV_PRINTF} "${escapes}" OUTPUT_FILE ${OUT}.tmp RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "StvResourceWords: writing ${OUT} failed (${result})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
