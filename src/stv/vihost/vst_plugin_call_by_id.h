// The engine's plug-in calls by plug-in id: each finds the plug-in of that
// id in the program's VST engine and answers 0, false (or 2000 for the
// program request) when no slot holds it.
#pragma once

#include <cstdint>

// The plug-in's bank chunk; the bytes stay the plug-in's.
bool VstPluginGetStateChunk(int32_t id, void** data, int32_t* size);
int32_t VstPluginSendPlayerProgram(int32_t id, int16_t bank, int16_t program, const char* name, int32_t playerCode,
                                   int32_t libraryCode);
bool VstPluginQueryKontaktSlot(int32_t id, void* record);
bool VstPluginLyraGetInstrumentInfo(int32_t id, void* record);
bool VstPluginLyraSetData(int32_t id, const void* data);
int32_t VstPluginLyraGetCount(int32_t id);
bool VstPluginLyraLoadInstrument(int32_t id, const char* name, int32_t value, int32_t flags);
