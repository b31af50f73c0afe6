/*
 * Builds the creator text in two stages. The codes are first turned into names, mostly from string
 * resources, and held in local buffers; then a format string, also a resource, joins them. The
 * caller's buffer stays an empty text until the last step, so an early exit still leaves it
 * terminated.
 */
#include "velmar/util/describe_file_creator.h"

#include <cstdio>

#include "velmar/util/engine_errors.h"
#include "velmar/util/platform_services.h"

namespace {

constexpr int kCreatorNameSize = 64;

int PlatformNameId(int16_t platform)
{
    switch (platform) {
    case 1: return 7465;
    case 2: return 7466;
    default: return 7467;
    }
}

// The program family's editions by application code; code 4 changed its
// name with the version word 0x8000000.
int ApplicationNameId(int16_t application, uint32_t version)
{
    switch (application) {
    case 1: return 7460;
    // As VersionName splits the word, 0x8000000 is 8.0, so 7.15 (0x7F00000) still takes string
    // 7461.
    case 4: return version < 0x8000000u ? 7461 : 7487;
    case 6: return 7479;
    case 7: return 7472;
    case 8: return 7474;
    case 14: return 7488;
    default: return kFileCreatorUnknownStringId;
    }
}

void VersionName(uint32_t version, char* buffer, int size)
{
    if (version == 0) {
        LoadResString(kFileCreatorUnknownStringId, buffer, size);
        return;
    }
    // The top byte is the major number and the next four bits the minor one: 0x12300000 gives
    // "18.3". The low 20 bits are not shown.
    std::snprintf(buffer, size_t(size), "%u.%u", unsigned(version >> 24), unsigned((version >> 20) & 0xF));
}

}  // namespace

char* DescribeFileCreator(int16_t platformCode, int16_t applicationCode, uint32_t version, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    buffer[0] = 0;
    // One known part is enough to go on; the others then fall to the default names of their own
    // lookups.
    if (platformCode < 0 && applicationCode < 0 && version == 0) {
        LoadResString(kFileCreatorUnknownStringId, buffer, size);
        return buffer;
    }
    char format[kCreatorNameSize * 2];
    char application[kCreatorNameSize];
    char versionName[kCreatorNameSize];
    char platform[kCreatorNameSize];
    LoadResString(kFileCreatorFormatStringId, format, sizeof format);
    LoadResString(ApplicationNameId(applicationCode, version), application, sizeof application);
    VersionName(version, versionName, sizeof versionName);
    LoadResString(PlatformNameId(platformCode), platform, sizeof platform);
    if (!format[0])
        return buffer;
    // The format is the resource library's: it must take three texts.
    if (!FormatTakesArguments(format, "sss"))
        return buffer;
    std::snprintf(buffer, size_t(size), format, application, versionName, platform);
    return buffer;
}
