// The requests a slot's plug-in answers when it is one of the sample
// players: the program request and slot query of the two-channel player,
// and the instrument queries and loads of the multi-sample player.
#include <cstring>

#include "stv/vihost/cplugin.h"
#include "velmar/playback/host_playback_events.h"

namespace {

constexpr int32_t kKontaktPlayerId = VstFourCC('N', 'i', 'P', '2');
constexpr int32_t kKontaktProgramIndex = 0x4E494B00;
constexpr int32_t kKontaktQueryIndex = 0x4E494B02;
constexpr int32_t kPlayerProgramIndex = VstFourCC('N', 'I', 'V', 'S');
// The values agreed with the player's maker are not ours to know; these
// stand in for them.
constexpr int32_t kDefaultLibraryCode = 0;
constexpr intptr_t kPlayerVendorValue = 0;
constexpr int32_t kLyraIndex = VstFourCC('L', 'y', 'r', 'a');
constexpr intptr_t kLyraSetData = 0x10000;
constexpr intptr_t kLyraCount = 0x10002;
constexpr intptr_t kLyraInfo = 0x10004;
constexpr intptr_t kLyraLoad = 0x10005;
constexpr intptr_t kLyraVersion = 0x10008;
constexpr size_t kLyraRequestBytes = 1024;

int32_t RequestWord(const void* record, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

void SetRequestWord(void* record, size_t offset, int32_t value)
{
    std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

}  // namespace

bool CPlugin::IsKontaktPlayer() const
{
    return HasUniqueId(kKontaktPlayerId) || (fileName && std::strcmp(fileName, "KontaktPlayer2.dll") == 0);
}

bool CPlugin::IsLyraPlayer() const
{
    return (effect && IsLyraPlayerCode(effect->uniqueID)) || (fileName && std::strcmp(fileName, "SonaviaVST_x86.dll") == 0);
}

bool CPlugin::QueryKontaktSlot(void* record)
{
    return record && IsKontaktPlayer() && Dispatch(effVendorSpecific, kKontaktQueryIndex, 0, record) == 0;
}

int32_t CPlugin::SendPlayerProgram(int16_t bankNumber, int16_t program, const char* name, int32_t playerCode,
                                   int32_t libraryCode)
{
    intptr_t result = 0;
    if (playerCode == kKontaktPlayerId) {
        intptr_t words[6] = {2, libraryCode ? libraryCode : kDefaultLibraryCode, bankNumber, program,
                             reinterpret_cast<intptr_t>(name), 0};
        result = Dispatch(effVendorSpecific, kKontaktProgramIndex, 0, words);
    } else {
        intptr_t words[5] = {1, bankNumber, program, reinterpret_cast<intptr_t>(name), 0};
        result = Dispatch(effVendorSpecific, kPlayerProgramIndex, kPlayerVendorValue, words);
    }
    latency = 0;
    return int32_t(result);
}

bool CPlugin::LyraGetInstrumentInfo(void* record)
{
    if (!record || !IsLyraPlayer())
        return false;
    SetRequestWord(record, 8, 0);
    int32_t version[3] = {1, 0, 0};
    Dispatch(effVendorSpecific, kLyraIndex, kLyraVersion, version);
    if (version[1] == 0) {
        // An older player fills a request of its own size: only the two
        // leading words go in, and what it answers is copied back.
        uint8_t request[kLyraRequestBytes] = {};
        std::memcpy(request, record, 8);
        Dispatch(effVendorSpecific, kLyraIndex, kLyraInfo, request);
        std::memcpy(static_cast<uint8_t*>(record) + 8, request + 8, 12);
        for (size_t offset : {size_t(320), size_t(384), size_t(448)})
            std::memcpy(static_cast<uint8_t*>(record) + offset, request + offset, 64);
        std::memcpy(static_cast<uint8_t*>(record) + 512, request + 512, 512);
        SetRequestWord(record, 20, 0);
    } else {
        Dispatch(effVendorSpecific, kLyraIndex, kLyraInfo, record);
    }
    const int32_t state = RequestWord(record, 8);
    return state == 2 || state == 3;
}

bool CPlugin::LyraSetData(const void* bytes)
{
    if (!bytes || !IsLyraPlayer())
        return false;
    return Dispatch(effVendorSpecific, kLyraIndex, kLyraSetData, const_cast<void*>(bytes)) != 0;
}

int32_t CPlugin::LyraGetCount()
{
    if (!IsLyraPlayer())
        return 0;
    int32_t count = 0;
    Dispatch(effVendorSpecific, kLyraIndex, kLyraCount, &count);
    return count;
}

bool CPlugin::LyraLoadInstrument(const char* name, int32_t value, int32_t flags)
{
    if (!IsLyraPlayer())
        return false;
    uint8_t request[kLyraRequestBytes] = {};
    SetRequestWord(request, 0, 1);
    SetRequestWord(request, 4, flags);
    SetRequestWord(request, 20, value);
    if (name)
        std::strncpy(reinterpret_cast<char*>(request + 512), name, 511);
    return Dispatch(effVendorSpecific, kLyraIndex, kLyraLoad, request) != 0;
}
