#include "velmar/docfile/notexio_commands.h"

namespace {

constexpr uint32_t kXmlDeclarationStart = 0x3C3F786D;  // "<?xm"
constexpr int32_t kUnknownFileKind = 9;

}  // namespace

int32_t DetectXmlHeader(const uint8_t* header)
{
    if (!header)
        return kUnknownFileKind;
    const uint32_t first = (uint32_t(header[0]) << 24) | (uint32_t(header[1]) << 16) |
                           (uint32_t(header[2]) << 8) | uint32_t(header[3]);
    return first == kXmlDeclarationStart ? kNotexioFileKind : kUnknownFileKind;
}
