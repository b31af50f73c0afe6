// The rest of the program reaches the virtual-instrument host through these
// free functions without holding it: each asks the active host
// (GetActiveVirtualInstrumentHost) and, without one, does nothing and
// answers its stated default. Beside them the two tests on a document's
// play-through setting.
#pragma once

#include <cstdint>

namespace Tutorix {
class CharString;
}
class VirtualInstrumentPresetGlob;

void SetInstrumentSlotFlagOfHost(int16_t slot, bool flag);
void SetInsertSlotFlagOfHost(int16_t slot, bool flag);
void SetMasterSlotFlagOfHost(int16_t slot, bool flag);
bool HostKnowsPlugin(int32_t id);
bool HostLoadInstrumentById(int16_t slot, int32_t id);
bool HostLoadInsertById(int16_t slot, int32_t id);
bool HostLoadMasterEffectById(int16_t slot, int32_t id);
// The answer without a host.
constexpr int32_t kNoHostProgramAnswer = 1999;
int32_t HostLyraSendProgram(int16_t slot, int16_t bank, int16_t program, const char* name, int32_t playerCode,
                            int32_t libraryCode);
int32_t HostLoadDefaultMasterEffect();
int32_t HostSetMasterEffectData(const char* data);
void HostSetDriverSendBack(bool on);
void HostSetDriverSendBackForDocument(int16_t document);
int32_t HostIsDocumentChanged();
// The text is emptied first; true when the slot's name is not empty.
bool HostGetInstrumentName(int16_t slot, Tutorix::CharString& name);
void HostReloadEngine();
int32_t HostLyraSetData(int16_t slot, const void* data);
int32_t HostLyraGetInstruments(int16_t slot);
int32_t HostLyraLoadInstrument(int16_t slot, const char* name, int32_t value, int32_t flags);
bool HostIsLyraPlayerSlot(int16_t slot);
// With a host its send-back mode is set and every mixer strip refreshed; the
// mixer's master fader follows in every case.
void HostSetSendBackMode(bool on, bool notify);
// Kept here as well, so that it answers without a host.
void HostSetValue(int32_t value);
int32_t HostGetValue();
// When `value` is not 0 and is the host's value, the host's value is
// cleared; then the engine reloads; when `id` is the host's current engine
// id, the engine's plug-ins are unloaded and that id becomes 0. Answers the
// id, 0 once the engine stopped for it or without a host.
int32_t HostStopEngineFor(int32_t id, int32_t value);
// Playback began and ended: the host's own steps (its capture starts, ...).
void HostNotifyPlaybackStart();
void HostNotifyPlaybackEnd();
// Another document became current: the host keeps the state of the
// document it leaves in that document's row, takes the new one as its
// document and loads its instruments at the next synchronisation.
void HostNotifyDocumentSwitch(int16_t document);
// The host's current engine id; 0 without a host.
int32_t HostGetCurrentEngineId();
// The preset of the host's current slot, owned by the caller; null without a
// host or when the slot gives none.
VirtualInstrumentPresetGlob* HostGetCurrentSlotPreset();
bool HostResetSlotClipped(int16_t slot);
void HostResetMasterClipped();
void HostSetMasterGain(float gain);

// Whether a document plays through the host: false without a row; before
// its host state was read, word 0 of its record 274 (read with it current);
// after, the play-through flag of the read state.
bool DocumentPlaysThroughHost(int16_t document);
// Word 1 of record 274; false without a row.
bool DocumentSecondPlayFlag(int16_t document);
bool CurrentDocumentPlaysThroughHost();
bool CurrentDocumentSecondPlayFlag();
