cmake_minimum_required(VERSION 3.20)
# Fails, naming each line, when code outside a record's flag header writes a
# hexadecimal literal on one of the record words below: a bit of those words
# is named once, beside its record, and every reader and writer uses the name.
#   word            header that names its bits
set(named_words
    meflag          src/velmar/records/meas_spec_flags.h
    auxflag         src/velmar/records/meas_spec_flags.h
    newflag         src/velmar/records/meas_spec_flags.h
    flagsA          src/velmar/records/staff_flags.h
    flagsB          src/velmar/records/staff_flags.h
    flagsC          src/velmar/records/staff_flags.h
    SetFlagsA       src/velmar/records/staff_flags.h
    SetFlagsB       src/velmar/records/staff_flags.h
    SetFlagsC       src/velmar/records/staff_flags.h
    tuplFlag        src/velmar/layout/tuplet_def_flags.h
    maskA           src/velmar/records/staff_style_masks.h
    maskB           src/velmar/records/staff_style_masks.h
    maskC           src/velmar/records/staff_style_masks.h)
# Words whose name other records use too: checked in the files that name
# their record.
#   word            record          header that names its bits
set(scoped_words
    flag            TupletDef       src/velmar/layout/tuplet_def_flags.h
    flag            LayerPrefs      src/velmar/records/layers.h)
# Words of the entry record, named the same in the stored record and in a
# frame's entry: checked where an entry's word is written, by the names
# entries go by, in the files that name an entry record.
#   word            header that names its bits
set(entry_words
    flags           src/velmar/records/entry_flags.h
    flags2          src/velmar/records/entry_flags.h)
set(entry_records "ENTRYREC|TENTRY|EntryRecord|LTGRAF|TGRAF")
set(entry_objects "[A-Za-z_]*[Ee]ntry|[A-Za-z_]*[Ee]ntries\\[[^]]*\\]|e|record|stored|launcher|filler|rebuilt|partner")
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
# The word, an operator or an argument comma, then the literal; or a setter
# of the word given the literal.
macro(literal_on_word_pattern out words_alternatives)
  set(${out} "(^|[^A-Za-z0-9_])(${words_alternatives})([ \t]*([&|^]?=|[&|^]|,)|\\([^;]*,)[ \t]*([~(]|u?int(16|32)_t\\()*0[xX][0-9A-Fa-f]")
endmacro()
literal_on_word_pattern(pattern "${alternatives}")
set(scoped_records "")
set(scoped_headers "")
list(LENGTH scoped_words n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 3)
  math(EXPR j "${i} + 1")
  math(EXPR k "${i} + 2")
  list(GET scoped_words ${i} word)
  list(GET scoped_words ${j} record)
  list(GET scoped_words ${k} header)
  list(APPEND scoped_records ${record})
  list(APPEND scoped_headers "${SOURCE_DIR}/${header}")
  list(APPEND alternatives_shown ${word})
endforeach()

file(GLOB_RECURSE files "${SOURCE_DIR}/src/*.h" "${SOURCE_DIR}/src/*.cpp")
set(offenders "")
# The lines of `content` where the pattern in the variable named
# `pattern_variable` matches outside a comment.
macro(collect_offenders pattern_variable)
  # One list item a line; a semicolon in code is no list separator here.
  string(REPLACE ";" "," listed "${content}")
  string(REPLACE "\n" ";" lines "${listed}")
  foreach(line ${lines})
    # What a comment says of a bit is no code.
    string(REGEX REPLACE "//.*" "" code "${line}")
    if(code MATCHES "${${pattern_variable}}")
      file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      list(APPEND offenders "${name}: ${line}")
    endif()
  endforeach()
endmacro()
list(LENGTH entry_words n)
math(EXPR last "${n} - 1")
set(entry_alternatives "")
set(entry_header "")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET entry_words ${i} word)
  list(GET entry_words ${j} header)
  list(APPEND entry_alternatives ${word})
  set(entry_header "${SOURCE_DIR}/${header}")
endforeach()
list(JOIN entry_alternatives "|" entry_alternatives)
set(entry_pattern "(^|[^A-Za-z0-9_])(${entry_objects})(\\.|->)(${entry_alternatives})[ \t]*([&|^]?=|[&|^])[ \t]*([~(]|u?int(16|32)_t\\()*0[xX][0-9A-Fa-f]")
foreach(file ${files})
  file(READ "${file}" content)
  if(NOT file STREQUAL entry_header AND content MATCHES "(^|[^A-Za-z0-9_])(${entry_records})([^A-Za-z0-9_]|$)" AND
     content MATCHES "${entry_pattern}")
    collect_offenders(entry_pattern)
  endif()
  if(NOT file IN_LIST headers AND content MATCHES "${pattern}")
    collect_offenders(pattern)
  endif()
  list(LENGTH scoped_records count)
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE 0 ${last})
      list(GET scoped_records ${i} record)
      list(GET scoped_headers ${i} header)
      math(EXPR w "${i} * 3")
      list(GET scoped_words ${w} word)
      literal_on_word_pattern(word_pattern "${word}")
      if(NOT file STREQUAL header AND content MATCHES "(^|[^A-Za-z0-9_])${record}([^A-Za-z0-9_]|$)" AND
         content MATCHES "${word_pattern}")
        collect_offenders(word_pattern)
      endif()
    endforeach()
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Record bits written as numbers instead of their names:\n  ${text}")
endif()
list(LENGTH files count)
message(STATUS "${count} source files name the bits of ${alternatives}, ${alternatives_shown} and the entry words ${entry_alternatives}")
