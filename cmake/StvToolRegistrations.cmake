# Writes the list of the program's tool registrations: every
# STV_REGISTER_TOOL / STV_REGISTER_TOOL_LIST line of the application's
# sources, in order key order, and apart from them every
# STV_REGISTER_TOOL_PROCS line (the tools' procedures), in theirs. The list
# names each registration, so the linker keeps the file that carries it. Two
# registrations of one name or one key (of one kind) fail the build, naming
# their files. The output is rewritten only when
# its text changes.
# Usage: cmake -DSOURCE_DIR=src/stv -DOUTPUT=tool_registrations.cpp -P StvToolRegistrations.cmake
file(GLOB_RECURSE sources "${SOURCE_DIR}/*.cpp")
list(SORT sources)
set(pattern "^[ \t]*STV_REGISTER_TOOL(_LIST|_PROCS)?\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([0-9]+)")
set(entries "")
set(proc_entries "")
set(problems "")
foreach(file ${sources})
  file(STRINGS "${file}" lines REGEX "${pattern}")
  foreach(line ${lines})
    string(REGEX MATCH "${pattern}" _ "${line}")
    # Tools and procedures have names and keys of their own.
    if(CMAKE_MATCH_1 STREQUAL "_PROCS")
      set(kind proc_)
    else()
      set(kind "")
    endif()
    set(name "${CMAKE_MATCH_2}")
    set(key "${CMAKE_MATCH_3}")
    file(RELATIVE_PATH where "${SOURCE_DIR}" "${file}")
    if(DEFINED seen_${kind}name_${name})
      list(APPEND problems "the name ${name} is registered in ${seen_${kind}name_${name}} and in ${where}")
    endif()
    if(DEFINED seen_${kind}key_${key})
      list(APPEND problems "the order key ${key} is taken by ${seen_${kind}key_${key}} and by ${name} (${where})")
    endif()
    set(seen_${kind}name_${name} "${where}")
    set(seen_${kind}key_${key} "${name} (${where})")
    # Zero-padded, so that the text sort below is the order of the keys.
    string(LENGTH "${key}" digits)
    set(padded "${key}")
    while(digits LESS 10)
      string(PREPEND padded "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    list(APPEND ${kind}entries "${padded}:${name}")
  endforeach()
endforeach()
if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "Tool registrations clash:\n  ${text}")
endif()
list(SORT entries)
list(SORT proc_entries)

# The declarations and the array lines of one kind of registration, in the
# order of the sorted entries.
function(registration_lines entries type prefix)
  set(declarations "")
  set(pointers "")
  foreach(entry ${entries})
    string(REGEX REPLACE "^[0-9]+:" "" name "${entry}")
    string(APPEND declarations "extern const ${type} ${prefix}${name};\n")
    string(APPEND pointers "    &${prefix}${name},\n")
  endforeach()
  set(declarations "${declarations}" PARENT_SCOPE)
  set(pointers "${pointers}" PARENT_SCOPE)
endfunction()

registration_lines("${proc_entries}" ToolProcRegistration kToolProcRegistration_)
set(proc_declarations "${declarations}")
set(proc_pointers "${pointers}")
list(LENGTH proc_entries proc_count)
registration_lines("${entries}" ToolRegistration kToolRegistration_)
list(LENGTH entries count)
if(proc_count EQUAL 0)
  # An array needs one element; the count stays 0.
  set(proc_pointers "    nullptr,\n")
endif()
set(text "// Made by the build from the tool registrations of the application's
// sources (cmake/StvToolRegistrations.cmake); not edited by hand.
#include \"stv/tools/tool_registration.h\"

${declarations}${proc_declarations}
namespace {

const ToolRegistration* const kRegistrations[] = {
${pointers}};

const ToolProcRegistration* const kProcRegistrations[] = {
${proc_pointers}};

}  // namespace

const ToolRegistration* const* ProgramToolRegistrations(int32_t* count)
{
    *count = ${count};
    return kRegistrations;
}

const ToolProcRegistration* const* ProgramToolProcRegistrations(int32_t* count)
{
    *count = ${proc_count};
    return kProcRegistrations;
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
