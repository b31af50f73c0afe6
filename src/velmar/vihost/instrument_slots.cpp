#include "velmar/vihost/instrument_slots.h"

#include "velmar/util/zalib/char_string.h"

namespace {
InstrumentSlotHost* instrumentSlotHost = nullptr;
}  // namespace

void SetInstrumentSlotHost(InstrumentSlotHost* host)
{
    instrumentSlotHost = host;
}

InstrumentSlotHost* GetInstrumentSlotHost()
{
    return instrumentSlotHost;
}

int32_t GetSlotPluginCode(int32_t slot)
{
    return instrumentSlotHost ? instrumentSlotHost->GetPluginCode(slot) : 0;
}

bool GetSlotPluginName(int32_t slot, zaLib::CharString& name)
{
    name = "";
    if (!instrumentSlotHost)
        return false;
    return instrumentSlotHost->GetPluginName(slot, name) && name.GetLength() > 0;
}

bool QueryK2Slot(int32_t slot, int32_t channel, int32_t* value, int32_t* playedChannel, char* name, int32_t size)
{
    if (value)
        *value = 0;
    if (playedChannel)
        *playedChannel = 0;
    if (name && size > 0)
        name[0] = 0;
    if (!instrumentSlotHost)
        return false;
    return instrumentSlotHost->QuerySampler(slot, channel, value, playedChannel, name, size);
}

void LoadInstrumentSlot(int32_t slot)
{
    if (instrumentSlotHost)
        instrumentSlotHost->LoadSlot(slot);
}
