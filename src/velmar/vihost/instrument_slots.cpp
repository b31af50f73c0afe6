/*
 * Forwards slot queries and load requests to the one installed host. The pointer is shared by all
 * functions here and not owned, so it must be replaced or set to null before that host is
 * destroyed. Queries put their outputs in an empty state before asking, which keeps them readable
 * after a false answer.
 */
#include "velmar/vihost/instrument_slots.h"

#include <algorithm>
#include <cstring>

#include "velmar/playback/host_playback_events.h"
#include "velmar/util/zalib/char_string.h"
#include "velmar/vihost/host_services.h"
#include "velmar/db/virtual_instrument_plugin_info.h"

namespace {
VirtualInstrumentHost* instrumentSlotHost = nullptr;
}  // namespace

void SetInstrumentSlotHost(VirtualInstrumentHost* host)
{
    instrumentSlotHost = host;
}

VirtualInstrumentHost* GetInstrumentSlotHost()
{
    return instrumentSlotHost;
}

int32_t GetSlotPluginCode(int32_t slot)
{
    if (!instrumentSlotHost)
        return 0;
    VirtualInstrumentPluginInfo info;
    instrumentSlotHost->GetInstrumentSlotPluginInfo(slot, info);
    return info.code;
}

bool GetSlotPluginName(int32_t slot, zaLib::CharString& name)
{
    name = "";
    if (!instrumentSlotHost)
        return false;
    name = instrumentSlotHost->GetInstrumentSlotPluginName(slot).GetText();
    return name.GetLength() > 0;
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
    K2QueryRecord record;
    std::memset(&record, 0, sizeof(record));
    record.request = 1;
    record.channel = channel;
    // The slot counts from 1 here and from 0 in the host, so slot 1 asks for 0; the other
    // functions pass their slot on unchanged.
    if (!instrumentSlotHost->QueryKontaktSlot(slot - 1, &record) || record.answerKind != kK2AnswerPresent)
        return false;
    if (value)
        *value = record.answerPointer;
    if (playedChannel)
        *playedChannel = record.answerValue;
    // The size test also keeps size_t(size) - 1 from wrapping at 0. With size 8 at most 7
    // characters are copied, leaving name[7] for the terminator.
    if (name && size > 0) {
        // The plug-in's text may lack its terminator.
        const size_t n = strnlen(record.answerText, std::min(size_t(size) - 1, sizeof(record.answerText) - 1));
        std::memcpy(name, record.answerText, n);
        name[n] = 0;
    }
    return true;
}

void LoadInstrumentSlot(int32_t slot, int32_t pluginCode)
{
    if (instrumentSlotHost)
        instrumentSlotHost->LoadInstrumentPluginById(slot, pluginCode);
}
