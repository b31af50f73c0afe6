# Fails, naming each file, when a source or header of the engine includes a
# header of the application: the engine stands below it and must build and
# link without it.
file(GLOB_RECURSE engine_files "${SOURCE_DIR}/src/velmar/*.h" "${SOURCE_DIR}/src/velmar/*.cpp"
     "${SOURCE_DIR}/src/zalib/*.h" "${SOURCE_DIR}/src/zalib/*.cpp")
set(offenders "")
foreach(file ${engine_files})
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]stv/")
  foreach(line ${lines})
    file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
    string(STRIP "${line}" line)
    list(APPEND offenders "${name}: ${line}")
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "The engine includes application headers:\n  ${text}")
endif()
list(LENGTH engine_files count)
message(STATUS "${count} engine files include nothing of the application")
