#include "fake_host.h"

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace notexio_fake_host {

Host& Get()
{
    static Host host;
    return host;
}

Host& Reset()
{
    Get() = Host();
    return Get();
}

std::vector<int16_t> AlertIds()
{
    std::vector<int16_t> ids;
    for (const Alert& alert : Get().alerts)
        ids.push_back(alert.textId);
    return ids;
}

}  // namespace notexio_fake_host

using notexio_fake_host::Get;

FAKE_EXPORT int16_t SX_AlertMessage(void*, int16_t style, int16_t stringId, const char*, uint32_t)
{
    Get().alerts.push_back({style, stringId});
    return 1;
}

FAKE_EXPORT int16_t SX_GetStavioPath(int16_t kind, char* path, uint32_t)
{
    if (kind != 11 || Get().pluginFolder.empty())
        return 0;
    std::strncpy(path, Get().pluginFolder.c_str(), 259);
    path[259] = '\0';
    return 1;
}

FAKE_EXPORT int16_t SX_LoadEData(uint32_t, void*, void* buffer, uint32_t* size, uint32_t)
{
    ++Get().recordLoads;
    if (buffer && size)
        std::memset(buffer, 0x5A, *size);
    return 1;
}

FAKE_EXPORT int16_t SX_NextEData(uint32_t, void* key, void*, uint32_t, uint32_t)
{
    if (!Get().hasFrameHolder)
        return 0;
    std::memcpy(key, &Get().firstFrameHolderMeasure, sizeof(uint16_t));
    return 1;
}

FAKE_EXPORT int16_t SX_ExecuteMenuItem(int32_t command, uint32_t)
{
    Get().executedCommands.push_back(command);
    return Get().executeAnswer;
}
