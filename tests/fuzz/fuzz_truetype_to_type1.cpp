// TrueType fonts on any bytes, converted to Type 1 as PostScript output
// does: the input is a font file whose tables are handed to the converter
// by their directory. A font the converter takes must give a whole program,
// ending in its cleartomark line.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "velmar/graphics/ttto_t1.h"
#include "velmar/placed/type1_writer.h"

namespace {

uint32_t FuzzSfntU32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 12)
        return 0;
    const size_t count = size_t(data[4]) << 8 | data[5];
    const auto source = [&](const char tag[4], std::vector<uint8_t>& out) {
        for (size_t i = 0; i < count; ++i) {
            const size_t entry = 12 + 16 * i;
            if (entry + 16 > size)
                return false;
            if (std::memcmp(data + entry, tag, 4) != 0)
                continue;
            const uint32_t offset = FuzzSfntU32(data + entry + 8);
            const uint32_t length = FuzzSfntU32(data + entry + 12);
            if (offset > size || length > size - offset)
                return false;
            out.assign(data + offset, data + offset + length);
            return true;
        }
        return false;
    };
    CTTtoT1 named;
    named.SetTableSource(source);
    std::string name;
    named.GetPostScriptName(&name);

    CTTtoT1 converter;
    converter.SetTableSource(source);
    if (!converter.ReadTables())
        return 0;
    std::string program;
    Type1Writer writer(&program);
    converter.SetOutputStream(&writer);
    converter.WriteType1Font();
    const std::string end = "cleartomark\n";
    if (program.size() < end.size() || program.compare(program.size() - end.size(), end.size(), end) != 0)
        __builtin_trap();
    return 0;
}
