# Writes the list of the program's tool registrations: every
# STV_REGISTER_TOOL / STV_REGISTER_TOOL_LIST line of the application's
# sources, in order key order. The list names each registration, so the
# linker keeps the file that carries it. Two registrations of one name or one
# key fail the build, naming their files. The output is rewritten only when
# its text changes.
# Usage: cmake -DSOURCE_DIR=src/stv -DOUTPUT=tool_registrations.cpp -P StvToolRegistrations.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(pattern "^[ \t]*STV_REGISTER_TOOL(_LIST)?\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([0-9]+)")
set(entries "")
set(problems "")
foreach(file ${sources})
  file(STRINGS "${file}" lines REGEX "${pattern}")
  foreach(line ${lines})
    string(REGEX MATCH "${pattern}" _ "${line}")
    set(name "${CMAKE_MATCH_2}")
    set(key "${CMAKE_MATCH_3}")
    file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
    if(DEFINED seen_name_${name})
      list(APPEND problems "the name ${name} is registered in ${seen_name_${name}} and in ${where}")
    endif()
    if(DEFINED seen_key_${key})
      list(APPEND problems "the order key ${key} is taken by ${seen_key_${key}} and by ${name} (${where})")
    endif()
    set(seen_name_${name} "${where}")
    set(seen_key_${key} "${name} (${where})")
    # Zero-padded, so that the text sort below is the order of the keys.
    string(LENGTH "${key}" digits)
    set(padded "${key}")
    while(digits LESS 10)
      string(PREPEND padded "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    list(APPEND entries "${padded}:${name}")
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Tool registrations clash:\n  ${text}")
endif()
list(SORT entries)

set(declarations "")
set(pointers "")
foreach(entry ${entries})
  string(REGEX REPLACE "^[0-9]+:" "" name "${entry}")
  string(APPEND declarations "extern const ToolRegistration kToolRegistration_${name};\n")
  string(APPEND pointers "    &kToolRegistration_${name},\n")
endforeach()
list(LENGTH entries count)
set(text "// Made by the build from the tool registrations of the application's
// sources (cmake/StvToolRegistrations.cmake); not edited by hand.
#include \"stv/tools/tool_registration.h\"

${declarations}
namespace {

const ToolRegistration* const kRegistrations[] = {
${pointers}};

}  // namespace

const ToolRegistration* const* ProgramToolRegistrations(int32_t* count)
{
    *count = ${count};
    return kRegistrations;
}
")
if(count EQUAL 0)
  message(FATAL_ERROR "No tool registrations found under ${SOURCE_DIR}")
endif()
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}.tmp" "${text}")
  file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
endif()
