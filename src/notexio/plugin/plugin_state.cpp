/*
 * Holds the one ModuleState that the plug-in's calls share, with the small services around it:
 * host release tests, texts from the library's own string table and alerts. HostFromYear and
 * ShowAlert read the year and window last stored there, so the entry points must store them first.
 */
#include "notexio/plugin/plugin_state.h"

#include <array>
#include <cstring>

#include "notexio/plugin/host_forwarders.h"
#include "win32/winbase.h"

namespace notexio {

namespace {

struct ReleaseYear {
    uint8_t topByte;
    int32_t year;
};

// No release came out in 1999: 0x05 is the 2000 one.
constexpr std::array<ReleaseYear, 13> kReleaseYears = {{
    {0x04, 1998}, {0x05, 2000}, {0x06, 2001}, {0x07, 2002}, {0x08, 2003}, {0x09, 2004}, {0x0A, 2005},
    {0x0B, 2006}, {0x0C, 2007}, {0x0D, 2008}, {0x0E, 2009}, {0x0F, 2010}, {0x10, 2011},
}};

struct HostEdition {
    const char* programFile;
    int32_t code;
};

// The family's programs, in the order they are asked for.
constexpr std::array<HostEdition, 1> kHostEditions = {{{"StavioVistel.exe", 1}}};

}  // namespace

ModuleState& State()
{
    static ModuleState state;
    return state;
}

// Only the top byte counts: 0x09000000 gives 0x09 and so 2004, while 0x11, but also anything below
// 0x04, falls through to 9999.
int32_t GetHostReleaseYear(uint32_t hostVersion)
{
    const uint8_t top = uint8_t(hostVersion >> 24);
    for (const ReleaseYear& entry : kReleaseYears) {
        if (entry.topByte == top)
            return entry.year;
    }
    return 9999;
}

bool HostFromYear(int32_t year)
{
    return State().hostReleaseYear >= year;
}

int32_t GetHostEditionCode()
{
    for (const HostEdition& edition : kHostEditions) {
        if (GetModuleHandleA(edition.programFile))
            return edition.code;
    }
    return 1;
}

HMODULE OwnModule()
{
    // An address inside this library identifies its module, looked up once; as the reference count
    // is left unchanged, there is nothing to release.
    static HMODULE module = [] {
        HMODULE found = nullptr;
        GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(&OwnModule), &found);
        return found;
    }();
    return module;
}

void LoadPluginString(int16_t id, char* buffer, int32_t size)
{
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    // Going through uint16_t keeps a negative id from being sign-extended: -1 becomes 65535.
    LoadStringA(OwnModule(), UINT(uint16_t(id)), buffer, size);
}

void ShowAlert(int16_t style, int16_t textId)
{
    SX_AlertMessage(State().hostWindow, style, textId, nullptr);
}

}  // namespace notexio
