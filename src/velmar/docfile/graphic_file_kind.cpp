/*
 * Tells a placed graphic by its leading bytes where the format has a test here, and otherwise by
 * its extension. The bytes come first, so a TIFF file named as a PNG is still a TIFF, while other
 * content is judged by the name alone. The extension texts come from the string table, so a
 * changed resource changes what is recognised.
 */
#include "velmar/docfile/graphic_file_kind.h"

#include <cctype>
#include <cstring>

#include "velmar/util/platform_services.h"
#include "velmar/util/velmarfile.h"

namespace {

struct ExtensionKind {
    int stringId;
    int32_t kind;
};

constexpr ExtensionKind kExtensionKinds[] = {
    {9924, kGraphicKindBitmap}, {9926, kGraphicKindGif},  {9927, kGraphicKindJpeg},
    {9928, kGraphicKindJpeg},   {9929, kGraphicKindPng},  {9930, kGraphicKindTiff},
    {9931, kGraphicKindTiff},   {9932, kGraphicKindMetafile},
};

constexpr size_t kShortestExtension = 2;
constexpr size_t kLongestExtension = 5;

bool Begins(const uint8_t* header, const void* bytes, size_t count)
{
    return std::memcmp(header, bytes, count) == 0;
}

}  // namespace

int32_t DetectGraphicKind(const VELMARFILE& file, const uint8_t* header)
{
    if (header) {
        static const uint8_t epsBinary[] = {0xC5, 0xD0, 0xD3, 0xC6};
        static const uint8_t tiffIntel[] = {0x49, 0x49, 0x2A, 0x00};
        static const uint8_t tiffMotorola[] = {0x4D, 0x4D, 0x00, 0x2A};
        if (Begins(header, "%!PS-Adobe", 10) || Begins(header, epsBinary, 4))
            return kGraphicKindEps;
        if (Begins(header, tiffIntel, 4) || Begins(header, tiffMotorola, 4))
            return kGraphicKindTiff;
    }
    const char* dot = std::strrchr(file.GetPath(), '.');
    if (!dot)
        return kGraphicKindUnknown;
    const size_t length = std::strlen(dot + 1);
    if (length < kShortestExtension || length > kLongestExtension)
        return kGraphicKindUnknown;
    // The length test above guarantees room for the lower-cased letters and the ending zero.
    char extension[kLongestExtension + 1] = {};
    for (size_t i = 0; i < length; ++i)
        extension[i] = char(std::tolower(static_cast<unsigned char>(dot[1 + i])));
    for (const ExtensionKind& entry : kExtensionKinds) {
        char text[32];
        LoadResString(entry.stringId, text, int(sizeof(text)));
        // The comparison stops at the extension's length, so "ti" also matches a text "tif". When
        // several texts begin alike, the order of the table decides.
        if (text[0] && std::strncmp(text, extension, length) == 0)
            return entry.kind;
    }
    return kGraphicKindUnknown;
}
