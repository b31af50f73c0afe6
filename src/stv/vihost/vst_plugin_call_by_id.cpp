/*
 * Lets callers reach a plug-in by its id alone. Each call asks the VST engine for the id again and
 * keeps no pointer afterwards, so the engine's present slots decide whether the call is passed on
 * or answered with the fallback value.
 */
#include "stv/vihost/vst_plugin_call_by_id.h"

#include "stv/vihost/vst_host.h"
#include "stv/vihost/vsthost.h"

namespace {

CPlugin* PluginOf(int32_t id)
{
    return GetVstEngine()->FindPlugin(id);
}

}  // namespace

bool VstPluginGetStateChunk(int32_t id, void** data, int32_t* size)
{
    CPlugin* plugin = PluginOf(id);
    // The pointers are tested before the first write, so after this refusal the caller's data and
    // size hold what they held before.
    if (!plugin || !data || !size || !plugin->GetEffect())
        return false;
    *data = nullptr;
    // In the VST 2 interface index 0 asks for the whole bank and index 1 for the current program.
    const intptr_t bytes = plugin->Dispatch(effGetChunk, 0, 0, data);
    *size = bytes > 0 && *data ? int32_t(bytes) : 0;
    return *size > 0;
}

int32_t VstPluginSendPlayerProgram(int32_t id, int16_t bank, int16_t program, const char* name, int32_t playerCode,
                                   int32_t libraryCode)
{
    CPlugin* plugin = PluginOf(id);
    return plugin ? plugin->SendPlayerProgram(bank, program, name, playerCode, libraryCode) : kNoPlayerProgram;
}

bool VstPluginQueryKontaktSlot(int32_t id, void* record)
{
    CPlugin* plugin = PluginOf(id);
    return plugin && plugin->QueryKontaktSlot(record);
}

bool VstPluginLyraGetInstrumentInfo(int32_t id, void* record)
{
    CPlugin* plugin = PluginOf(id);
    return plugin && plugin->LyraGetInstrumentInfo(record);
}

bool VstPluginLyraSetData(int32_t id, const void* data)
{
    CPlugin* plugin = PluginOf(id);
    return plugin && plugin->LyraSetData(data);
}

int32_t VstPluginLyraGetCount(int32_t id)
{
    CPlugin* plugin = PluginOf(id);
    return plugin ? plugin->LyraGetCount() : 0;
}

bool VstPluginLyraLoadInstrument(int32_t id, const char* name, int32_t value, int32_t flags)
{
    CPlugin* plugin = PluginOf(id);
    return plugin && plugin->LyraLoadInstrument(name, value, flags);
}
