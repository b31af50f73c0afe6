/*
 * Runs the program's virtual-instrument host: one table of slot records ties plug-ins from the
 * scanned lists to the ids under which the engine runs them. A load goes from a name through the
 * lists to the engine and ends in the record; an unload takes the id from the record and then
 * clears it. Mixer calls pass to the VST engine, while audio, plug-in state and player calls go to
 * the audio driver engine. Records only borrow their plug-in objects from the lists, so a rescan
 * must look them up again. Slot choices are saved by plug-in path, presets as blobs of name and
 * state.
 */
#include "stv/vihost/vsthost.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/asio_output.h"
#include "stv/vihost/plugin_list_callback.h"
#include "stv/vihost/vst_channel_render.h"
#include "stv/vihost/vst_host.h"
#include "velmar/playback/stv_midi_binding.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/vihost/audio_device_settings.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/host_state_records.h"
#include "velmar/vihost/instrument_slots.h"
#include "zalib/ini_store.h"
#include "velmar/util/zalib/ptr_array.h"
#include "win32/winbase.h"
#include "zalib/sound_out_dx.h"

namespace {

// Inserts follow the eight instruments in the one record table: insert slot 2 is record 10.
constexpr int32_t kInsertRecordBase = 8;
// Master slot 1 is record 17. The saved settings are keyed by record number, so moving either base
// would send stored choices to other slots.
constexpr int32_t kMasterRecordBase = 16;
constexpr int32_t kDumpLineSize = 1024;

CVSTHost* HostVstEngine()
{
    return GetVstEngine();
}

// The device queries below branch on this: sound-out answers come from the base class or the
// sound-out object, and for the other kinds the device lists come from the ASIO output.
bool IsEngineKindSoundOut()
{
    return GetAudioDriverEngine().GetDriverKind() == kAudioDriverSoundOut;
}

// The attribute lets the compiler check the arguments against the format; 2 and 3 are the places
// of the format and of the first variable argument, counted from 1.
void AppendDumpLine(std::string& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendDumpLine(std::string& text, const char* format, ...)
{
    char line[kDumpLineSize];
    va_list args;
    va_start(args, format);
    // A line over 1023 characters is cut but still ends in a zero. It then loses its newline, so
    // the next line follows directly on it.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    text += line;
}

}  // namespace

// Frees the stored preset block and marks the record empty. The block must come from malloc or
// calloc; a null one is fine, so resetting twice does no harm. The engine is not told, and since
// the id becomes -1, a caller that wants the plug-in unloaded has to do that first. The plug-in
// object itself stays with its list.
void BankPlugin::Reset()
{
    std::free(m_pGlob);
    m_pPlug = nullptr;
    m_iPlugCode = 0;
    m_pGlob = nullptr;
    m_lGlobSize = 0;
    m_bVisible = 0;
    m_iPlugID = -1;
}

// A local static is built on the first call, so the list is ready even when a static initialiser
// in another file asks for it.
STVLIST<StvVSTPlugin*>& InstrumentPluginList()
{
    static STVLIST<StvVSTPlugin*> list;
    return list;
}

STVLIST<StvVSTPlugin*>& EffectPluginList()
{
    static STVLIST<StvVSTPlugin*> list;
    return list;
}

VSTHost::VSTHost()
{
    // The lists are made before the host, so that they outlive it.
    InstrumentPluginList();
    EffectPluginList();
    // The host built last becomes the slot host.
    SetInstrumentSlotHost(this);
    SetDocumentInstrumentsLoader(LoadDocumentInstruments);
}

VSTHost::~VSTHost()
{
    // The registration is withdrawn only if it is still this object's, so destroying an older host
    // does not unregister a newer one.
    if (GetInstrumentSlotHost() == this)
        SetInstrumentSlotHost(nullptr);
}

void VSTHost::OnPlaybackStart()
{
    if (!capturePath.empty())
        StartAudioCapture(capturePath.c_str());
}

// A slot out of range gives null, and so do the two methods below. Callers treat that like an
// empty slot and mostly make no range test of their own.
BankPlugin* VSTHost::InstrumentRecord(int32_t slot)
{
    return slot >= 0 && slot < kHostInstrumentSlots ? &records[slot] : nullptr;
}

BankPlugin* VSTHost::InsertRecord(int32_t slot)
{
    return slot >= 0 && slot < kHostInstrumentSlots ? &records[kInsertRecordBase + slot] : nullptr;
}

BankPlugin* VSTHost::MasterRecord(int32_t slot)
{
    return slot >= 0 && slot < kHostMasterSlots ? &records[kMasterRecordBase + slot] : nullptr;
}

// ---- Debug dump ------------------------------------------------------------

std::string VSTHost::DumpText()
{
    std::string text;
    AppendDumpLine(text, "Stavio VSTHost - DumpInfo()\n");
    AppendDumpLine(text, "--- Currently Loaded Document ID = %d\n", int(documentId));
    for (int32_t i = 1; i < kHostInstrumentSlots; ++i) {
        const BankPlugin& record = records[i];
        AppendDumpLine(text, "--- BankPlugin[%d]\n", int(i));
        if (record.m_pPlug) {
            // A pointer can be wider than the int that %d takes, so the cast goes through intptr_t
            // and the number may show only the low bits of the address.
            AppendDumpLine(text, "--- ] StvVSTPlugin*     m_pPlug     = %d\n", int(intptr_t(record.m_pPlug)));
            AppendDumpLine(text, "--- ] [ m_pPlug->m_sFile         = %s\n", record.m_pPlug->m_sFile.c_str());
            AppendDumpLine(text, "--- ] [ m_pPlug->m_bLoaded       = %d\n", int(record.m_pPlug->m_bLoaded));
            AppendDumpLine(text, "--- ] [ m_pPlug->m_iFourCharCode = %d\n", int(record.m_pPlug->m_iFourCharCode));
        } else {
            AppendDumpLine(text, "--- ] StvVSTPlugin*     m_pPlug     = NULL\n");
        }
        AppendDumpLine(text, "--- ] unsigned char* m_pGlob     = %d\n", int(intptr_t(record.m_pGlob)));
        AppendDumpLine(text, "--- ] long           m_lGlobSize = %d\n", int(record.m_lGlobSize));
        AppendDumpLine(text, "--- ] bool           m_bVisible  = %d\n", int(record.m_bVisible));
        AppendDumpLine(text, "--- ] int            m_iPlugID   = %d\n", int(record.m_iPlugID));
    }
    STVLIST<StvVSTPlugin*>& list = InstrumentPluginList();
    AppendDumpLine(text, "--- m_listPlugin introspection...\n");
    AppendDumpLine(text, "--- m_listPlugin.GetSize() = %d\n", int(list.GetCount()));
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        StvVSTPlugin* element = nullptr;
        if (!list.GetAt(i, &element)) {
            AppendDumpLine(text, "--- m_listPlugin[%d] = ERROR\n", int(i));
            continue;
        }
        AppendDumpLine(text, "--- m_listPlugin[%d] = %d\n", int(i), int(intptr_t(element)));
        if (element) {
            AppendDumpLine(text, "--- ] [ m_listPlugin[%d]->m_sFile         = %s\n", int(i), element->m_sFile.c_str());
            AppendDumpLine(text, "--- ] [ m_listPlugin[%d]->m_bLoaded       = %d\n", int(i), int(element->m_bLoaded));
            AppendDumpLine(text, "--- ] [ m_listPlugin[%d]->m_iFourCharCode = %d\n", int(i),
                       int(element->m_iFourCharCode));
        }
    }
    return text;
}

// Sends the dump one line at a time, each with its newline. A last piece without one is sent as it
// is: "a\nb" goes out as "a\n" and then "b".
void VSTHost::DumpInfo()
{
    const std::string text = DumpText();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        const size_t stop = end == std::string::npos ? text.size() : end + 1;
        OutputDebugStringA(text.substr(start, stop - start).c_str());
        start = stop;
    }
}

// ---- Plug-ins and audio -----------------------------------------------------

void VSTHost::UnloadAllPlugins()
{
    // The engine drops its plug-ins in one call, so the records are cleared in bulk afterwards.
    // Left alone, they would go on naming ids whose plug-ins are gone.
    UnloadEnginePlugins();
    for (BankPlugin& record : records)
        record.Reset();
}

void VSTHost::StopAudio()
{
    GetAudioDriverEngine().Stop();
}

void VSTHost::StartAudio()
{
    // The first start initialises the engine, after listing the ASIO
    // drivers, so that a host instrument sounds on the sound card.
    if (!IsAudioEngineInitialised()) {
        CreateAsioDriverList();
        GetAsioOutput()->BuildDriverList();
        InitAudioEngine(PluginListCallback);
    }
    GetAudioDriverEngine().Start();
}

void VSTHost::CloseAllEditors()
{
    GetAudioDriverEngine().ReloadHostEngine();
}

void VSTHost::UnloadEnginePlugins()
{
    GetAudioDriverEngine().UnloadAllHostPlugins();
}

// The last argument is ignored, so the 0 or 1 that callers pass makes no difference. The answer is
// the engine's id, or -1.
int32_t VSTHost::LoadPluginIntoSlot(int32_t slot, const char* fileName, int32_t)
{
    return LoadPluginIntoBank(SlotBank::Instrument, slot, fileName);
}

bool VSTHost::UnloadSlotPlugin(int32_t slot)
{
    return UnloadBankPlugin(SlotBank::Instrument, slot);
}

namespace {

// Takes a display name, a file name or a full path, since presets carry a name, loads by code pass
// the file and saved slots hold a path. The match is exact, including case. Instruments are
// searched first, so an instrument wins over an effect that shares its name.
StvVSTPlugin* FindListedPlugin(const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (STVLIST<StvVSTPlugin*>* list : {&InstrumentPluginList(), &EffectPluginList()})
        for (StvVSTPlugin* plugin : *list)
            if (plugin && (plugin->m_sName == name || plugin->m_sFile == name || plugin->m_sPath == name))
                return plugin;
    return nullptr;
}

constexpr const char* kSlotSection = "VSTSLOTS";

// The settings key of slot record r (instruments 0-7, inserts 8-15, masters
// 16-18).
std::string SlotKey(int32_t r)
{
    return "Slot_" + std::to_string(r);
}

}  // namespace

// Leaves the range test to the three methods it picks from, so a bad slot comes back as null.
BankPlugin* VSTHost::RecordOf(SlotBank bank, int32_t slot)
{
    return bank == SlotBank::Instrument ? InstrumentRecord(slot)
           : bank == SlotBank::Insert   ? InsertRecord(slot)
                                        : MasterRecord(slot);
}

int32_t VSTHost::LoadPluginIntoBank(SlotBank bank, int32_t slot, const char* name)
{
    BankPlugin* record = RecordOf(bank, slot);
    StvVSTPlugin* plugin = FindListedPlugin(name);
    if (!record || !plugin)
        return -1;
    // An instrument slot takes instruments, the effect slots effects.
    if ((bank == SlotBank::Instrument) != (plugin->m_iKind == kPluginKindInstrument))
        return -1;
    // The refusals above come before this point, so an unknown name or a plug-in of the wrong kind
    // leaves the slot as it was. From here on the old plug-in is gone: if the engine then fails to
    // load the new one, the slot ends up empty.
    UnloadBankPlugin(bank, slot);
    CVSTHost* engine = HostVstEngine();
    const std::string path = plugin->m_sPath.empty() ? plugin->m_sFile : plugin->m_sPath;
    const int32_t id = bank == SlotBank::Instrument ? engine->LoadInstrumentPlugin(slot, path.c_str())
                       : bank == SlotBank::Insert   ? engine->LoadInsertPlugin(slot, path.c_str())
                                                    : engine->LoadMasterPlugin(slot, path.c_str());
    if (id == -1)
        return -1;
    // The record is filled only once the engine has given an id. Other methods therefore take a
    // set m_pPlug as proof that m_iPlugID can be used.
    record->m_pPlug = plugin;
    record->m_iPlugCode = plugin->m_iFourCharCode;
    record->m_iPlugID = id;
    plugin->m_bLoaded = 1;
    // The refresh comes after the record is filled, so that it runs with the new instrument in
    // place. Effect slots do not need it.
    if (bank == SlotBank::Instrument)
        RefreshLiveVstChannels();
    return id;
}

// Answers false for an empty slot and changes nothing, which lets LoadPluginIntoBank call it
// without asking first.
bool VSTHost::UnloadBankPlugin(SlotBank bank, int32_t slot)
{
    BankPlugin* record = RecordOf(bank, slot);
    if (!record || !record->m_pPlug)
        return false;
    // The engine must be told before the reset, because the reset sets the id to -1.
    HostVstEngine()->UnloadPlugin(record->m_iPlugID);
    record->Reset();
    if (bank == SlotBank::Instrument)
        RefreshLiveVstChannels();
    return true;
}

// A slot counts only if the record holds a plug-in and the engine also reports the slot as loaded.
bool VSTHost::AnyInstrumentLoaded()
{
    for (int32_t i = 0; i < kHostInstrumentSlots; ++i)
        if (records[i].m_pPlug && HostVstEngine()->IsSlotLoaded(i, false))
            return true;
    return false;
}

void VSTHost::ScanPluginFolders(std::vector<FailedPluginLibrary>* failed)
{
    // The scan makes the lists again: the records keep their plug-ins'
    // paths to find them in the new lists.
    std::string paths[kVSTHostSlotRecords];
    for (int32_t r = 0; r < kVSTHostSlotRecords; ++r)
        if (records[r].m_pPlug)
            paths[r] = records[r].m_pPlug->m_sPath;
    // The old pointers must not outlive the old lists. Only the pointers are cleared: ids and
    // preset blocks stay, so the records can be joined up again after the scan.
    for (BankPlugin& record : records)
        record.m_pPlug = nullptr;
    ScanPlugins(PluginListCallback, failed);
    for (int32_t r = 0; r < kVSTHostSlotRecords; ++r) {
        if (paths[r].empty())
            continue;
        // When the path is still listed, only the pointer changes and the plug-in is not loaded
        // again.
        records[r].m_pPlug = FindListedPlugin(paths[r].c_str());
        if (!records[r].m_pPlug) {
            // The plug-in is no longer listed, so it is unloaded by the id the record kept.
            HostVstEngine()->UnloadPlugin(records[r].m_iPlugID);
            records[r].Reset();
        }
    }
}

// Every record is written, empty ones as an empty text, so that a choice saved earlier for a slot
// since emptied does not come back at the next restore.
void VSTHost::SaveSlotChoices()
{
    const std::string ini = GetAudioEngineIniPath();
    if (ini.empty())
        return;
    zaLib::IniStore store(ini.c_str());
    for (int32_t r = 0; r < kVSTHostSlotRecords; ++r) {
        const std::string key = SlotKey(r);
        const BankPlugin& record = records[r];
        store.SetValue(kSlotSection, key.c_str(), record.m_pPlug ? record.m_pPlug->m_sPath.c_str() : "");
    }
    store.Save();
}

// Looks only for a non-empty text. A path whose plug-in is no longer listed counts too, so true
// does not promise that RestoreSlotChoices will load anything.
bool VSTHost::HasSavedSlotChoices()
{
    const std::string ini = GetAudioEngineIniPath();
    if (ini.empty())
        return false;
    zaLib::IniStore store(ini.c_str());
    for (int32_t r = 0; r < kVSTHostSlotRecords; ++r) {
        const std::string key = SlotKey(r);
        const zaLib::CharString value = store.GetValue(kSlotSection, key.c_str(), "");
        if (value.GetText() && value.GetText()[0])
            return true;
    }
    return false;
}

// Needs the plug-in lists to be filled first, because a load finds listed plug-ins only. The
// answer counts successful loads; a choice that fails is passed over and the rest are still tried.
int32_t VSTHost::RestoreSlotChoices()
{
    const std::string ini = GetAudioEngineIniPath();
    if (ini.empty())
        return 0;
    zaLib::IniStore store(ini.c_str());
    int32_t loaded = 0;
    for (int32_t r = 0; r < kVSTHostSlotRecords; ++r) {
        const std::string key = SlotKey(r);
        const zaLib::CharString value = store.GetValue(kSlotSection, key.c_str(), "");
        const std::string path = value.GetText() ? value.GetText() : "";
        // A slot that already holds a plug-in keeps it, so a second call does not replace
        // anything.
        if (path.empty() || records[r].m_pPlug)
            continue;
        const SlotBank bank = r < kInsertRecordBase    ? SlotBank::Instrument
                              : r < kMasterRecordBase ? SlotBank::Insert
                                                      : SlotBank::Master;
        // Turns the record number back into a slot of its bank: record 5 is instrument 5, record
        // 10 is insert 2 and record 17 is master 1.
        const int32_t slot = r < kInsertRecordBase ? r : r < kMasterRecordBase ? r - kInsertRecordBase : r - kMasterRecordBase;
        if (LoadPluginIntoBank(bank, slot, path.c_str()) != -1)
            ++loaded;
    }
    return loaded;
}

bool VSTHost::ShowPluginEditor(int32_t, bool, int32_t)
{
    return false;
}

bool VSTHost::ShowMasterPluginEditor(int32_t, bool)
{
    return false;
}

// Code 0 is refused, so a plug-in listed with code 0 cannot be found this way. If two plug-ins
// share a code, the first one listed wins, instruments before effects.
StvVSTPlugin* VSTHost::FindKnownPlugin(int32_t code)
{
    if (code == 0)
        return nullptr;
    for (STVLIST<StvVSTPlugin*>* list : {&InstrumentPluginList(), &EffectPluginList()})
        for (StvVSTPlugin* plugin : *list)
            if (plugin && plugin->m_iFourCharCode == code)
                return plugin;
    return nullptr;
}

bool VSTHost::IsKnownPlugin(int32_t code)
{
    return FindKnownPlugin(code) != nullptr;
}

// The code is used only to find a file name, and the load then searches the lists again by that
// name. What gets loaded is thus the first listed plug-in that the name matches.
bool VSTHost::LoadInstrumentPluginById(int32_t slot, int32_t code)
{
    StvVSTPlugin* plugin = FindKnownPlugin(code);
    return plugin && LoadPluginIntoSlot(slot, plugin->m_sFile.c_str(), 1) != -1;
}

bool VSTHost::LoadInsertPluginById(int32_t slot, int32_t code)
{
    return LoadInstrumentPluginById(slot, code);
}

bool VSTHost::LoadMasterPluginById(int32_t slot, int32_t code)
{
    if (!IsValidMasterSlot(slot))
        return false;
    return LoadInstrumentPluginById(slot, code);
}

bool VSTHost::LoadDefaultMasterEffect()
{
    StvVSTPlugin* plugin = FindKnownPlugin(kDefaultMasterEffectCode);
    if (!plugin)
        plugin = FindKnownPlugin(kDefaultMasterEffectAltCode);
    if (!plugin)
        return false;
    const bool loaded = LoadPluginIntoSlot(0, plugin->m_sFile.c_str(), 1) != -1;
    SetMasterSlotFlag(0, true);
    return loaded;
}

bool VSTHost::SelectMasterProgram(const char* name)
{
    return HostVstEngine()->SelectMasterProgram(0, name);
}

// ---- Names, info and presets ------------------------------------------------

Tutorix::CharString VSTHost::PluginName(const BankPlugin* record)
{
    // An empty slot and a slot out of range both give an empty name, which
    // VSTAUSetupGlue::ReadState shows as the no-plug-in entry.
    if (!record || !record->m_pPlug)
        return Tutorix::CharString();
    const StvVSTPlugin& plugin = *record->m_pPlug;
    // A plug-in without a display name is shown by its file name.
    return Tutorix::CharString(plugin.m_sName.empty() ? plugin.m_sFile.c_str() : plugin.m_sName.c_str());
}

Tutorix::CharString VSTHost::GetInstrumentSlotPluginName(int32_t slot)
{
    return PluginName(InstrumentRecord(slot));
}

Tutorix::CharString VSTHost::GetInsertSlotPluginName(int32_t slot)
{
    return PluginName(InsertRecord(slot));
}

Tutorix::CharString VSTHost::GetMasterSlotPluginName(int32_t slot)
{
    return PluginName(MasterRecord(slot));
}

void VSTHost::PluginInfo(const BankPlugin* record, VirtualInstrumentPluginInfo& info)
{
    // Cleared before the test, so that an empty slot does not leave the caller with the details of
    // another plug-in.
    info.Clear();
    if (!record || !record->m_pPlug)
        return;
    info.code = record->m_pPlug->m_iFourCharCode;
    const std::string& name = record->m_pPlug->m_sName;
    // The copy includes the closing zero, so the longest name that fits is one byte shorter than
    // the field. A longer name is reported and left out, not cut, while the code is still filled
    // in.
    if (name.size() >= size_t(kPluginInfoTextSize))
        ReportStringOverflow();
    else
        std::memcpy(info.texts[0], name.c_str(), name.size() + 1);
}

void VSTHost::GetInstrumentSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info)
{
    PluginInfo(InstrumentRecord(slot), info);
}

void VSTHost::GetInsertSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info)
{
    PluginInfo(InsertRecord(slot), info);
}

void VSTHost::GetMasterSlotPluginInfo(int32_t slot, VirtualInstrumentPluginInfo& info)
{
    PluginInfo(MasterRecord(slot), info);
}

// Asks the driver engine for the plug-in's state, packs it with the plug-in's name into one blob
// and keeps that blob in the record. The glob returned is allocated with new and is the caller's
// to delete. Null means there is no plug-in, no state to save, or a failed allocation or copy.
VirtualInstrumentPresetGlob* VSTHost::SavePreset(BankPlugin* record)
{
    if (!record || !record->m_pPlug)
        return nullptr;
    auto* glob = new (std::nothrow) VirtualInstrumentPresetGlob();
    if (!glob)
        return nullptr;
    uint8_t* image = nullptr;
    int32_t imageSize = 0;
    const std::string& name = record->m_pPlug->m_sName;
    // These tests run before the stored block is freed, so a failed read leaves the record's
    // earlier preset in place. A blob size of 0 is taken as a refusal as well.
    if (!GetAudioDriverEngine().SavePluginState(record->m_iPlugID, &image, &imageSize) || !image || imageSize <= 0 ||
        PresetBlobSize(name.size(), imageSize) == 0) {
        delete glob;
        return nullptr;
    }
    std::free(record->m_pGlob);
    record->m_lGlobSize = PresetBlobSize(name.size(), imageSize);
    // The size comes from the same call as in the test above, so block and writer agree on it. The
    // memory starts zeroed, so bytes the writer leaves untouched hold no stray data, and Reset can
    // release it with free.
    record->m_pGlob = static_cast<uint8_t*>(std::calloc(size_t(record->m_lGlobSize), 1));
    if (!record->m_pGlob) {
        // Pointer and size must agree: a null block goes with size 0.
        record->m_lGlobSize = 0;
        delete glob;
        return nullptr;
    }
    WritePresetBlob(record->m_pGlob, record->m_lGlobSize, name.data(), name.size(), image, imageSize);
    if (!glob->SetData(record->m_pGlob, record->m_lGlobSize)) {
        delete glob;
        return nullptr;
    }
    return glob;
}

VirtualInstrumentPresetGlob* VSTHost::SaveInstrumentSlotPreset(int32_t slot)
{
    return SavePreset(InstrumentRecord(slot));
}

VirtualInstrumentPresetGlob* VSTHost::SaveInsertSlotPreset(int32_t slot)
{
    return SavePreset(InsertRecord(slot));
}

VirtualInstrumentPresetGlob* VSTHost::SaveMasterSlotPreset(int32_t slot)
{
    return SavePreset(MasterRecord(slot));
}

bool VSTHost::LoadPreset(BankPlugin* record, PresetGlob* glob)
{
    // The distance from the start of the table is the record number, and the remainder by 8 is the
    // slot within its bank, since both bases are multiples of 8: record 10 gives 2, record 17
    // gives 1.
    const int32_t slot = record ? int32_t(record - records) % kInsertRecordBase : 0;
    if (!glob || glob->GetSize() <= 0 || !glob->GetData()) {
        if (record && record->m_pPlug)
            return UnloadSlotPlugin(slot);
        return false;
    }
    if (!record)
        return false;
    // The blob is checked before the slot's stored preset goes, so that a
    // short blob leaves the preset the slot had.
    PresetBlobParts parts;
    if (!ParsePresetBlob(glob->GetData(), glob->GetSize(), &parts))
        return false;
    std::free(record->m_pGlob);
    record->m_pGlob = nullptr;
    record->m_lGlobSize = 0;
    if (parts.imageSize > 0) {
        record->m_pGlob = static_cast<uint8_t*>(std::malloc(size_t(parts.imageSize)));
        if (!record->m_pGlob)
            return false;
        std::memcpy(record->m_pGlob, parts.image, size_t(parts.imageSize));
        record->m_lGlobSize = parts.imageSize;
    }
    if (record->m_pPlug)
        UnloadSlotPlugin(slot);
    return LoadPluginIntoSlot(slot, parts.name, 0) != -1;
}

bool VSTHost::LoadInstrumentSlotPreset(int32_t slot, PresetGlob* glob)
{
    return LoadPreset(InstrumentRecord(slot), glob);
}

bool VSTHost::LoadInsertSlotPreset(int32_t slot, PresetGlob* glob)
{
    return LoadPreset(InsertRecord(slot), glob);
}

bool VSTHost::LoadMasterSlotPreset(int32_t slot, PresetGlob* glob)
{
    if (!IsValidMasterSlot(slot))
        return false;
    return LoadPreset(MasterRecord(slot), glob);
}

// ---- Mixer values -------------------------------------------------------------

void VSTHost::SetSlotGain(int32_t slot, float gain)
{
    HostVstEngine()->SetSlotGain(slot, gain);
}

float VSTHost::GetSlotGain(int32_t slot)
{
    return HostVstEngine()->GetSlotGain(slot);
}

void VSTHost::SetMasterGain(float gain)
{
    HostVstEngine()->SetMasterGain(gain);
}

float VSTHost::GetMasterGain()
{
    return HostVstEngine()->GetMasterGain();
}

bool VSTHost::SetSlotBypass(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kHostInstrumentSlots)
        return false;
    // The answer reflects only the range test; nothing the engine does here is reported back.
    HostVstEngine()->SetInsertBypass(slot, on);
    return true;
}

bool VSTHost::GetSlotBypass(int32_t slot)
{
    return HostVstEngine()->GetInsertBypass(slot);
}

bool VSTHost::SetMasterEffectBypass(int32_t slot, bool on)
{
    if (!IsValidMasterSlot(slot))
        return false;
    HostVstEngine()->SetMasterBypass(slot, on);
    return true;
}

bool VSTHost::GetMasterEffectBypass(int32_t slot)
{
    return HostVstEngine()->GetMasterBypass(slot);
}

bool VSTHost::GetSlotClipped(int32_t slot)
{
    return HostVstEngine()->IsSlotClipped(slot);
}

bool VSTHost::GetMasterClipped()
{
    return HostVstEngine()->IsMasterClipped();
}

bool VSTHost::ResetSlotClipped(int32_t slot)
{
    return HostVstEngine()->ResetSlotClip(slot);
}

void VSTHost::ResetMasterClipped()
{
    HostVstEngine()->ResetMasterClip();
}

// ---- Send-back, players and editors --------------------------------------------

bool VSTHost::SetSendBackMode(bool on, bool)
{
    // The second argument has no effect.
    return SetDriverSendBack(on);
}

bool VSTHost::SetDriverSendBack(bool on)
{
    const bool answer = on ? StvMidiBinding::StvSetSendBackDataON() : StvMidiBinding::StvSetSendBackDataOFF();
    // The mode is kept whatever the driver answered: a driver loaded later
    // is switched from it.
    sendBack = on ? 1 : 0;
    return answer;
}

namespace {

// The engine's slot identifier of the record's plug-in; -1 without one.
int32_t SlotPluginId(BankPlugin* record)
{
    return record && record->m_pPlug ? record->m_iPlugID : -1;
}

}  // namespace

bool VSTHost::QueryKontaktSlot(int32_t slot, void* record)
{
    // With an empty slot the call is still made, with -1 as the id, so the driver engine decides
    // the answer. The Lyra calls below work the same way.
    return GetAudioDriverEngine().QueryK2Plugin(SlotPluginId(InstrumentRecord(slot)), record);
}

bool VSTHost::LyraGetInstrumentInfo(int32_t slot, void* record)
{
    return GetAudioDriverEngine().LyraGetInstrumentInfo(SlotPluginId(InstrumentRecord(slot)), record);
}

bool VSTHost::LyraSetData(int32_t slot, const void* data)
{
    return GetAudioDriverEngine().LyraSetData(SlotPluginId(InstrumentRecord(slot)), data);
}

int32_t VSTHost::LyraGetCount(int32_t slot)
{
    return GetAudioDriverEngine().LyraGetCount(SlotPluginId(InstrumentRecord(slot)));
}

bool VSTHost::LyraLoadInstrument(int32_t slot, const char* name, int32_t value, int32_t flags)
{
    return GetAudioDriverEngine().LyraLoadInstrument(SlotPluginId(InstrumentRecord(slot)), name, value, flags);
}

int32_t VSTHost::SendPlayerProgram(int32_t slot, int16_t bank, int16_t program, Tutorix::CharString name,
                                   int32_t playerCode, int32_t libraryCode)
{
    const int32_t answer = GetAudioDriverEngine().LyraSendProgram(SlotPluginId(InstrumentRecord(slot)), bank,
                                                                  program, name.GetText(), playerCode, libraryCode);
    // Handed on before the flag is considered: no player took the request.
    if (answer == kNoPlayerProgram)
        return answer;
    // Only the answer 0 sets the slot's flag. Other values reach the caller without touching it.
    if (answer == 0)
        SetInstrumentSlotFlag(slot, true);
    return answer;
}

bool VSTHost::ToggleSlotEditor(int32_t slot, bool insert)
{
    BankPlugin* record = insert ? InsertRecord(slot) : InstrumentRecord(slot);
    // With no plug-in the answer depends on the bank: true for an insert slot, false for an
    // instrument slot.
    if (!record || !record->m_pPlug)
        return insert;
    if (insert)
        SetInsertSlotFlag(slot, true);
    else
        SetInstrumentSlotFlag(slot, true);
    // Asks for the opposite of the recorded visibility, which is what makes the call a toggle.
    return ShowPluginEditor(record->m_iPlugID, !record->m_bVisible, slot);
}

bool VSTHost::ToggleMasterEditor(int32_t slot)
{
    BankPlugin* record = MasterRecord(slot);
    if (!record)
        return false;
    // Unlike a slot out of range, a valid but empty master slot answers true.
    if (!record->m_pPlug)
        return true;
    SetMasterSlotFlag(slot, true);
    return ShowMasterPluginEditor(record->m_iPlugID, !record->m_bVisible);
}

// ---- Devices ----------------------------------------------------------------------

int32_t VSTHost::GetInputDeviceList(PtrArray& names)
{
    if (IsEngineKindSoundOut())
        return VirtualInstrumentHost::GetInputDeviceList(names);
    // An ASIO output that is absent or not loaded gives a count of 0 and leaves the caller's array
    // untouched.
    AsioOutput* asio = GetAsioOutput();
    return asio && asio->IsLoaded() ? asio->ListInputPairs(names) : 0;
}

float VSTHost::GetInputSampleRate()
{
    return IsEngineKindSoundOut() ? VirtualInstrumentHost::GetInputSampleRate() : 0.0f;
}

float VSTHost::GetInputVolume()
{
    // Without sound-out the input volume reads as unity, whereas GetOutputVolume answers 0 in that
    // case.
    return IsEngineKindSoundOut() ? VirtualInstrumentHost::GetInputVolume() : 1.0f;
}

int32_t VSTHost::GetOutputDeviceList(PtrArray& names)
{
    zaLib::SoundOutDx* output = GetAudioDriverEngine().GetSoundOut();
    // The driver kind can be sound-out while the object is still null, so both are tested.
    if (IsEngineKindSoundOut())
        return output ? output->GetDeviceList(names) : 0;
    AsioOutput* asio = GetAsioOutput();
    return asio && asio->IsLoaded() ? asio->ListOutputPairs(names) : 0;
}

// Fills in whatever is available and answers true only if both device names are non-empty. On
// false the caller may still find one of the names and the ASIO mark set.
bool VSTHost::GetAudioDeviceInfo(AudioDeviceSettings& settings)
{
    settings.Clear();
    settings.useAsio = GetAudioDriverKind() == kAudioDriverAsio ? 1 : 0;
    zaLib::CharString name;
    if (recording && recording->GetDeviceName(name))
        CopyStringBounded(settings.inputDevice, sizeof settings.inputDevice, name.GetText(), size_t(name.GetLength()));
    // Tests for the object and not for the driver kind, so the output name is filled in under ASIO
    // too if a sound-out object exists.
    if (zaLib::SoundOutDx* output = GetAudioDriverEngine().GetSoundOut()) {
        zaLib::CharString outputName;
        output->GetDeviceName(outputName);
        CopyStringBounded(settings.outputDevice, sizeof settings.outputDevice, outputName.GetText(),
                          size_t(outputName.GetLength()));
    }
    return settings.inputDevice[0] != 0 && settings.outputDevice[0] != 0;
}

float VSTHost::GetOutputSampleRate()
{
    zaLib::SoundOutDx* output = GetAudioDriverEngine().GetSoundOut();
    // A rate of 0 means that none is known here, either because another driver kind is in use or
    // because no sound-out object exists.
    return IsEngineKindSoundOut() && output ? output->GetSampleRate() : 0.0f;
}

float VSTHost::GetOutputVolume()
{
    zaLib::SoundOutDx* output = GetAudioDriverEngine().GetSoundOut();
    return IsEngineKindSoundOut() && output ? output->GetVolume() : 0.0f;
}

// ---- Non-virtual operations -------------------------------------------------------

bool VSTHost::Init(intptr_t)
{
    return true;
}

StvVSTPlugin* VSTHost::GetMasterSlotPlugin(int32_t index)
{
    BankPlugin* record = MasterRecord(index);
    return record ? record->m_pPlug : nullptr;
}

namespace {
SlotMidiObserver slotMidiObserver = nullptr;
}  // namespace

// There is one observer at a time: a new one replaces the last, and null turns observing off.
void SetSlotMidiObserver(SlotMidiObserver observer)
{
    slotMidiObserver = observer;
}

bool VSTHost::SendMidiToSlot(int32_t slot, int32_t status, int32_t data1, int32_t data2, int32_t timeMs,
                             int32_t further)
{
    BankPlugin* record = InstrumentRecord(slot);
    const bool held = record && record->m_pPlug;
    // The observer is called before the empty-slot test, so it also hears of events for empty or
    // invalid slots, with held as false. It runs within the sender's call, so a slow observer
    // delays the event.
    if (slotMidiObserver)
        slotMidiObserver(slot, status, held);
    if (!held)
        return false;
    // The event is queued under the engine's id, not the slot number. The two are separate
    // numbers, and only the record links them.
    return QueueVstMidiEvent(record->m_iPlugID, status, data1, data2, timeMs, further);
}

// Answers the handle just stored, not the previous one.
HINSTANCE VSTHost::SetInstanceHandle(HINSTANCE instance)
{
    instanceHandle = instance;
    return instance;
}

// ---- The program's host ---------------------------------------------------------------

namespace {
// Built by the static initialisers, before the program starts.
VSTHost programHost;
}  // namespace

// The order in which static objects of different files are built is not fixed, so another file's
// static initialiser must not use the host through this reference.
VSTHost& GetProgramVSTHost()
{
    return programHost;
}

// Kept in the program by name, so that the host is built at start-up
// although nothing in the program names it.
extern "C" VirtualInstrumentHost* StvProgramInstrumentHost()
{
    return &programHost;
}
