# Writes OUT: a C++ source holding the bytes of each file of PAIRS
# ("name=path|name=path") and the exported table function.
string(REPLACE "|" ";" pairs "${PAIRS}")
set(body "// Generated from the module's resource files; do not edit.\n#include <cstddef>\n\nnamespace {\n")
set(table "")
set(k 0)
foreach(pair ${pairs})
  string(FIND "${pair}" "=" eq)
  string(SUBSTRING "${pair}" 0 ${eq} rname)
  math(EXPR from "${eq} + 1")
  string(SUBSTRING "${pair}" ${from} -1 rfile)
  file(READ ${rfile} hex HEX)
  string(LENGTH "${hex}" hexlen)
  math(EXPR size "${hexlen} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  string(APPEND body "const unsigned char kData${k}[] = {\n${bytes}0x00};\n")
  string(APPEND table "    {\"${rname}\", kData${k}, ${size}},\n")
  math(EXPR k "${k} + 1")
endforeach()
# The entry type is the platform's own (win32/module_table.h), token for
# token, so the exported function and the pointer the platform calls it
# through have one type.
string(APPEND body "}\n\nstruct StvModuleResourceEntry { const char* name; const unsigned char* data; size_t size; };\n\n")
string(APPEND body "extern \"C\" __attribute__((visibility(\"default\"))) const StvModuleResourceEntry* StvModuleResources()\n{\n")
string(APPEND body "    static const StvModuleResourceEntry table[] = {\n${table}    {nullptr, nullptr, 0}};\n    return table;\n}\n")
file(WRITE ${OUT}.tmp "${body}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
file(REMOVE ${OUT}.tmp)
