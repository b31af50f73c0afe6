# Fails, naming each file and line, when a file of an ordered layer of the
# engine includes a header of a layer above its own (or of a folder not yet
# given a layer, which counts as above every ordered one). Each layer may
# include its own folders and those of the layers below it.
#
# The layers, from the bottom:
#   foundation: velmar/util, velmar/services (strings, lists, regions,
#               files, math, the error reporter, the service interfaces)
#   zalib:      the utility and audio device library
#   stvmidi, auvex: the MIDI driver and the audio library the program
#               loads, over the foundation and zalib; the engine reads their
#               headers (the MIDI packets), never links them
#   settings:   velmar/settings, the program's settings and folders
#   records:    velmar/db, velmar/records, the record database and the
#               typed records kept in it
#   docfile:    velmar/docfile, reading and writing the file formats (the
#               container's sections and binary body, the text transport
#               file, the old single-file format, file kinds); what a read
#               hands up (the upgrade, texts and fonts) goes through the
#               hooks of docfile/document_read_hooks.h
#   entries and layout: velmar/entry, velmar/layout, velmar/parts,
#               velmar/maps, velmar/options, velmar/dialogs (entries and
#               notes, part definitions, the percussion and notation maps,
#               the document options, the layout of pages, systems and
#               staves, the dialog layer); what they hand up goes through
#               the hooks of entry/entry_layout_hooks.h
#   graphics and drawing: velmar/graphics, velmar/entrydraw,
#               velmar/measuredraw, velmar/shapes, velmar/text,
#               velmar/chords, velmar/placed, velmar/spacing,
#               velmar/reports, velmar/view (the drawing context and
#               fonts, what draws entries, measures, shapes, texts, chords
#               and placed graphics, spacing, the reports of what was
#               drawn, the view's drawing state); what drawing asks of the
#               layers above goes through the hooks of
#               graphics/drawing_hooks.h
#   hosting and playback: velmar/playback, velmar/mixer, velmar/vihost,
#               velmar/plugins (the playback of the score and its MIDI
#               packets, the mixer and the instrument list, the instrument
#               host, the plug-in records)
#   editing steps: velmar/expressions, velmar/measures, velmar/clip (the
#               expressions and their assignments, the operations on
#               measures, the clips of the edit commands)
#   checks:     velmar/datacheck (the data check, fonts and text encodings)
#   file imports: velmar/midifile (MIDI files read and written,
#               transcription); the default file an import starts from is
#               read through SetImportDefaultFileReader (midi_file.h)
#   document and library load: velmar/docload, velmar/library (the document
#               load road and the upgrade of older records, the library
#               files that use it); at the top, this layer installs the
#               hooks the layers below hand work up through:
#               docload/document_read_steps.cpp, entry_layout_steps.cpp
#               and drawing_steps.cpp
# Every folder of the engine belongs to a layer: a folder (or a file directly
# under src/velmar) given none fails the check until it is given one.
# One item per layer, its folders separated by "|".
set(layers
  "velmar/util|velmar/services"
  "zalib"
  "stvmidi|auvex"
  "velmar/settings"
  "velmar/db|velmar/records"
  "velmar/docfile"
  "velmar/entry|velmar/layout|velmar/parts|velmar/maps|velmar/options|velmar/dialogs"
  "velmar/graphics|velmar/entrydraw|velmar/measuredraw|velmar/shapes|velmar/text|velmar/chords|velmar/placed|velmar/spacing|velmar/reports|velmar/view"
  "velmar/playback|velmar/mixer|velmar/vihost|velmar/plugins"
  "velmar/expressions|velmar/measures|velmar/clip"
  "velmar/datacheck"
  "velmar/midifile"
  "velmar/docload|velmar/library")
# -DNEXT="velmar/a|velmar/b;..." tries layers above these, from the lowest
# up, before they are added (scripts/layer_includes):
# the includes that would run against the order are named and counted, in
# all and from each folder to each folder.
if(DEFINED NEXT)
  list(APPEND layers ${NEXT})
endif()

set(below "")
set(offenders "")
set(checked 0)
set(layer 0)
foreach(entry ${layers})
  math(EXPR layer "${layer} + 1")
  set(against_${layer} 0)
  string(REPLACE "|" ";" folders "${entry}")
  list(APPEND below ${folders})
  foreach(folder ${folders})
    file(GLOB_RECURSE files "${SOURCE_DIR}/src/${folder}/*.h" "${SOURCE_DIR}/src/${folder}/*.cpp")
    foreach(file ${files})
      math(EXPR checked "${checked} + 1")
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](velmar|zalib|stv|stvmidi|auvex|kinetica|notexio)/")
      foreach(line ${lines})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" header "${line}")
        set(allowed FALSE)
        foreach(low ${below})
          string(LENGTH "${low}/" n)
          string(SUBSTRING "${header}" 0 ${n} start)
          if(start STREQUAL "${low}/")
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
          string(STRIP "${line}" line)
          list(APPEND offenders "${name} (${entry}): ${line}")
          math(EXPR against_${layer} "${against_${layer}} + 1")
          string(REGEX REPLACE "^((velmar|zalib|stv|stvmidi|auvex|kinetica|notexio)(/[^/]+)?)/.*" "\\1" to "${header}")
          set(pair "${folder}+${to}")
          if(NOT DEFINED count_${pair})
            set(count_${pair} 0)
            list(APPEND pairs "${pair}")
          endif()
          math(EXPR count_${pair} "${count_${pair}} + 1")
        endif()
      endforeach()
    endforeach()
  endforeach()
endforeach()
# What lies under src/velmar outside every layer: a folder or file that is
# not checked, so nothing would stop its includes running either way.
set(unlayered "")
file(GLOB items LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}/src" "${SOURCE_DIR}/src/velmar/*")
foreach(item ${items})
  list(FIND below "${item}" found)
  if(found EQUAL -1)
    list(APPEND unlayered "${item}")
  endif()
endforeach()
if(unlayered)
  list(LENGTH unlayered count)
  list(JOIN unlayered "\n  " text)
  message(FATAL_ERROR "Engine folders and files given no layer (${count}); add each to a layer here:\n  ${text}")
endif()

if(offenders)
  list(LENGTH offenders count)
  list(JOIN offenders "\n  " text)
  set(summary "")
  if(DEFINED NEXT)
    set(layer 0)
    foreach(entry ${layers})
      math(EXPR layer "${layer} + 1")
      if(against_${layer})
        string(APPEND summary "\n${against_${layer}} from ${entry}")
      endif()
    endforeach()
    set(counted "")
    foreach(pair ${pairs})
      # Padded on the left so that the largest count sorts first.
      string(LENGTH "${count_${pair}}" width)
      string(SUBSTRING "      " ${width} -1 pad)
      string(REPLACE "+" " -> " name "${pair}")
      list(APPEND counted "${pad}${count_${pair}} ${name}")
    endforeach()
    list(SORT counted COMPARE STRING ORDER DESCENDING)
    list(JOIN counted "\n" pairs_text)
    set(summary "\nBy layer:${summary}\nFrom folder to folder:\n${pairs_text}")
  endif()
  message(FATAL_ERROR "Engine files include headers of a layer above their own (${count}):\n  ${text}${summary}")
endif()
message(STATUS "${checked} files of the ordered engine layers include only their own layer and those below")
