/*
 * Turns plug-in scan messages into two program-wide lists, instruments and effects, and passes
 * calls from the rest of the program on to the one VSTHost. A rescan start message empties both
 * lists, and add messages then fill them with heap records the lists own. The setup dialog's name
 * lists are built from those records, and the user's pick comes back as a slot, an item number and
 * a name, which loads or unloads a plug-in and saves the slot choices. Whether an editor window is
 * open is kept in m_bVisible of the slot records, which both the toggle methods and the
 * editor-closed message change.
 */
#include "stv/vihost/plugin_list_callback.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "resources/resource_ids.h"
#include "stv/vihost/audio_driver_engine.h"
#include "stv/vihost/vsthost.h"
#include "velmar/vihost/host_services.h"
#include "velmar/plugins/library_load_text.h"
#include "velmar/util/platform_services.h"
#include "velmar/db/virtual_instrument_plugin_info.h"
#include "win32/winuser.h"

namespace {

VSTHost& ProgramHost()
{
    return GetProgramVSTHost();
}

// The host the relinking asks for: the accessor answers none.
VirtualInstrumentHost* RelinkHost()
{
    return nullptr;
}

// Copies the description into a new record and hands that record to one of the two lists. The
// message picks both the kind and the list, so the two must be kept in step. A null description,
// an already listed path or a failed allocation adds nothing and gives no message.
void AddListedPlugin(int32_t message, const VirtualInstrumentPluginDesc* description)
{
    if (!description || IsPluginListed(description))
        return;
    auto* plugin = new (std::nothrow) StvVSTPlugin();
    if (!plugin)
        return;
    plugin->m_sPath = description->path;
    plugin->m_sFile = description->fileName;
    plugin->m_sName = description->name;
    plugin->m_iFourCharCode = description->code;
    plugin->m_Desc = *description;
    plugin->m_iKind = message == kPluginListAddInstrument ? kPluginKindInstrument : kPluginKindEffect;
    STVLIST<StvVSTPlugin*>& list =
        message == kPluginListAddInstrument ? InstrumentPluginList() : EffectPluginList();
    // On -1 the list has not taken the pointer, so the record still belongs to this function and
    // must be deleted here. After a successful append, ClearPluginLists is what frees it.
    if (list.AppendPointer(&plugin, 0) == -1) {
        StvMessageBox(nullptr, MB_ICONEXCLAMATION, kPluginListFullStringId);
        delete plugin;
    }
}

// The message carries a plug-in id and no slot, so the records are searched for it. An id counts
// only while m_pPlug is set, which keeps an id left in an empty slot from matching. The break ends
// only the first loop, so the master slots are searched even after a match among the instruments
// or inserts.
void MarkEditorClosed(int32_t pluginId)
{
    VSTHost& host = ProgramHost();
    for (int32_t i = 0; i < kHostInstrumentSlots; ++i) {
        BankPlugin* instrument = host.InstrumentRecord(i);
        if (instrument->m_pPlug && instrument->m_iPlugID == pluginId) {
            instrument->m_bVisible = 0;
            break;
        }
        BankPlugin* insert = host.InsertRecord(i);
        if (insert->m_pPlug && insert->m_iPlugID == pluginId) {
            insert->m_bVisible = 0;
            break;
        }
    }
    for (int32_t m = 0; m < kHostMasterSlots; ++m) {
        BankPlugin* master = host.MasterRecord(m);
        if (master->m_pPlug && master->m_iPlugID == pluginId) {
            master->m_bVisible = 0;
            break;
        }
    }
}

}  // namespace

// The add messages use only the description and the editor-closed message only the id; the rescan
// messages use neither. An unknown message is ignored.
void PluginListCallback(int32_t message, VirtualInstrumentPluginDesc* description, int32_t pluginId)
{
    switch (message) {
    case kPluginListRescanStart:
        ClearPluginLists();
        break;
    case kPluginListAddInstrument:
    case kPluginListAddEffect:
        AddListedPlugin(message, description);
        break;
    case kPluginListEditorClosed:
        MarkEditorClosed(pluginId);
        break;
    case kPluginListRescanEnd:
        RelinkSlotPlugins();
        break;
    default:
        break;
    }
}

void ClearPluginLists()
{
    for (STVLIST<StvVSTPlugin*>* list : {&InstrumentPluginList(), &EffectPluginList()}) {
        for (StvVSTPlugin* element : *list)
            delete element;
        // The count goes to zero right after the deletes, since the list would otherwise still
        // hold pointers to freed records.
        list->SetCount(0);
    }
}

void RelinkSlotPlugins()
{
    auto* host = dynamic_cast<VSTHost*>(RelinkHost());
    if (!host)
        return;
    for (int32_t i = 0; i < kHostInstrumentSlots; ++i)
        for (BankPlugin* record : {host->InstrumentRecord(i), host->InsertRecord(i)}) {
            record->m_pPlug = nullptr;
            if (record->m_iPlugCode != 0)
                record->m_pPlug = host->FindKnownPlugin(record->m_iPlugCode);
        }
    for (int32_t m = 0; m < kHostMasterSlots; ++m) {
        BankPlugin* record = host->MasterRecord(m);
        record->m_pPlug = nullptr;
        if (record->m_iPlugCode != 0)
            record->m_pPlug = host->FindKnownPlugin(record->m_iPlugCode);
    }
}

bool IsPluginListed(const VirtualInstrumentPluginDesc* description)
{
    if (!description)
        return false;
    for (const StvVSTPlugin* element : InstrumentPluginList())
        if (element && element->m_sPath == description->path)
            return true;
    return false;
}

// ---- C-style wrappers ------------------------------------------------------------

namespace {

// Each library on a line of its own, with why it did not load.
void ReportFailedLibraries(HWND owner, const std::vector<FailedPluginLibrary>& failed)
{
    if (failed.empty())
        return;
    // The resource text is used as a printf format, so it must take exactly two strings, the file
    // name first and the reason second.
    char format[256] = {};
    LoadResString(IDS_PLUGIN_NOT_LOADED_LINE, format, sizeof format);
    std::string lines;
    for (const FailedPluginLibrary& library : failed) {
        // Sized per line from both strings plus the whole format buffer, so long reasons are not
        // cut. A 10 character name and a 30 character reason give 10 + 30 + 256 = 296 bytes, which
        // leaves room for the format's own words and the closing zero.
        std::vector<char> line(library.fileName.size() + library.why.size() + sizeof format, 0);
        std::snprintf(line.data(), line.size(), format, library.fileName.c_str(), library.why.c_str());
        if (!lines.empty())
            lines += "\n";
        lines += line.data();
    }
    const std::string text = FormatResText(IDS_VST_SCAN_LEFT_OUT, lines);
    MessageBoxA(owner, text.c_str(), "Instrument Setup", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void PrepareInstrumentHost(HWND owner, bool report)
{
    std::vector<FailedPluginLibrary> failed;
    VSTHost& host = ProgramHost();
    // With report false the host gets no place to note failures, so the vector stays empty and the
    // report below shows no box.
    host.ScanPluginFolders(report ? &failed : nullptr);
    // Restoring comes after the scan, so the saved choices meet freshly scanned folders. The
    // message box comes last because it blocks until the user closes it.
    host.RestoreSlotChoices();
    ReportFailedLibraries(owner, failed);
}

// Scans and reports as PrepareInstrumentHost does, but leaves the slot choices alone.
void ScanPluginFoldersAndReport(HWND owner)
{
    std::vector<FailedPluginLibrary> failed;
    ProgramHost().ScanPluginFolders(&failed);
    ReportFailedLibraries(owner, failed);
}

bool VSTHostInit(intptr_t value)
{
    const bool answer = ProgramHost().Init(value);
    // The audio engine is stopped and started again whatever Init answered; the return value tells
    // only of Init.
    AudioDriverEngine& engine = GetAudioDriverEngine();
    engine.Stop();
    engine.Start();
    return answer;
}

bool VSTHostIsAvailable()
{
    return true;
}

int32_t VSTHostLoadPlugin(int32_t slot, const char* fileName)
{
    return ProgramHost().LoadPluginIntoSlot(slot, fileName, 1);
}

bool VSTHostUnloadPlugin(int32_t slot)
{
    return ProgramHost().UnloadSlotPlugin(slot);
}

// A destination of zero or more packs slot and channel as slot * 16 + channel: 35 is slot 2,
// channel 3, and status 0x90 goes out as 0x93. A negative destination sends to every instrument
// slot, and the answer is then false if any slot refused, though the remaining slots still get the
// message.
bool VSTHostSendMidi(int16_t destination, int32_t status, int32_t data1, int32_t data2, int32_t timeMs,
                     int32_t further)
{
    VSTHost& host = ProgramHost();
    if (destination >= 0) {
        const int32_t slot = destination / 16;
        const int32_t channel = destination % 16;
        const int32_t routed = (status & 0xFFF0) | channel;
        return host.SendMidiToSlot(slot, routed, data1, data2, timeMs, further);
    }
    const int32_t low = status & 0xFF;
    // Status bytes 0x80 to 0xEF carry a channel in their low four bits, so a broadcast repeats
    // them for all 16 channels: 0xB0 goes out as 0xB0 to 0xBF. Others, such as the clock 0xF8,
    // have no channel and go once to each slot, unchanged.
    const bool channelMessage = low >= 0x80 && low < 0xF0;
    bool answer = true;
    for (int32_t channel = 0; channel < (channelMessage ? 16 : 1); ++channel) {
        const int32_t sent = channelMessage ? (status & 0xFFF0) | channel : status;
        for (int32_t slot = 0; slot < kHostInstrumentSlots; ++slot)
            if (!host.SendMidiToSlot(slot, sent, data1, data2, timeMs, further))
                answer = false;
    }
    return answer;
}

int32_t VSTHostGetDriverKind()
{
    return ProgramHost().GetAudioDriverKind();
}

void VSTHostSetInstance(HINSTANCE instance)
{
    ProgramHost().SetInstanceHandle(instance);
}

// ---- The setup dialog's glue ---------------------------------------------------------

VSTGUIHandlers::VSTGUIHandlers()
{
    host = &GetProgramVSTHost();
}

namespace {

// Rebuilds the names from scratch on each call. A plug-in without a name of its own appears under
// its file name. Null elements are skipped, so a position in names can differ from the position in
// plugins.
void ListNames(STVLIST<StvVSTPlugin*>& plugins, STVLIST<Tutorix::CharString>& names)
{
    names.SetCount(0, false);
    for (const StvVSTPlugin* plugin : plugins) {
        if (!plugin)
            continue;
        Tutorix::CharString name(plugin->m_sName.empty() ? plugin->m_sFile.c_str() : plugin->m_sName.c_str());
        names.Add(name);
    }
}

}  // namespace

// The returned list is a member of this object: the caller must not delete it, and the next call
// refills it.
STVLIST<Tutorix::CharString>* VSTGUIHandlers::GetInstrumentNames()
{
    ListNames(InstrumentPluginList(), instrumentNames);
    return &instrumentNames;
}

STVLIST<Tutorix::CharString>* VSTGUIHandlers::GetEffectNames()
{
    ListNames(EffectPluginList(), effectNames);
    return &effectNames;
}

namespace {

using Bank = VSTHost::SlotBank;

bool SelectPlugin(Bank bank, int32_t slot, int32_t item, const Tutorix::CharString& name)
{
    VSTHost& host = ProgramHost();
    const Tutorix::CharString current = bank == Bank::Instrument ? host.GetInstrumentSlotPluginName(slot)
                                        : bank == Bank::Insert   ? host.GetInsertSlotPluginName(slot)
                                                                 : host.GetMasterSlotPluginName(slot);
    // Picking the plug-in the slot already has ends here, so it is not loaded again and nothing is
    // marked or saved.
    if (current.GetLength() == name.GetLength() && std::memcmp(current.GetText(), name.GetText(), size_t(name.GetLength())) == 0)
        return true;
    auto markChanged = [&] {
        if (bank == Bank::Instrument)
            host.SetInstrumentSlotFlag(slot, true);
        else if (bank == Bank::Insert)
            host.SetInsertSlotFlag(slot, true);
        else
            host.SetMasterSlotFlag(slot, true);
    };
    // Item 1 empties the slot whatever the name says; for any other item only the name decides
    // what is loaded.
    if (item == 1) {
        host.UnloadBankPlugin(bank, slot);
        markChanged();
        host.SaveSlotChoices();
        return true;
    }
    const int32_t loaded = host.LoadPluginIntoBank(bank, slot, name.GetText());
    markChanged();
    // The slot is marked and the choices are saved before the result is looked at, so this happens
    // after a failed load too. Only -1 counts as failure.
    host.SaveSlotChoices();
    if (loaded == -1) {
        const std::string text = std::string("The plug-in \"") + name.GetText() + "\" could not be loaded into this slot.";
        MessageBoxA(GetActiveWindow(), text.c_str(), "Instrument Setup", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace

bool VSTGUIHandlers::SetInstrument(int32_t slot, int32_t item, Tutorix::CharString name)
{
    return SelectPlugin(Bank::Instrument, slot, item, name);
}

bool VSTGUIHandlers::SetInsertEffect(int32_t slot, int32_t item, Tutorix::CharString name)
{
    return SelectPlugin(Bank::Insert, slot, item, name);
}

bool VSTGUIHandlers::SetMasterEffect(int32_t slot, int32_t item, Tutorix::CharString name)
{
    return SelectPlugin(Bank::Master, slot, item, name);
}

namespace {

// Hides a slot's open editor, or marks the slot and shows it.
void ToggleSlotEditor(VSTHost& vst, BankPlugin* record, int32_t slot,
                      bool (VirtualInstrumentHost::*markSlot)(int32_t, bool))
{
    if (!record || !record->m_pPlug)
        return;
    // Hiding clears the flag without looking at the host's answer, whereas showing sets it only if
    // the host reports success. After a failed show the next toggle therefore tries to show again.
    // The slot stays marked either way.
    if (record->m_bVisible) {
        vst.ShowPluginEditor(record->m_iPlugID, false, slot);
        record->m_bVisible = 0;
        return;
    }
    (vst.*markSlot)(slot, true);
    if (vst.ShowPluginEditor(record->m_iPlugID, true, slot))
        record->m_bVisible = 1;
}

}  // namespace

void VSTGUIHandlers::ToggleInstrumentEditor(int32_t slot)
{
    VSTHost& vst = ProgramHost();
    ToggleSlotEditor(vst, vst.InstrumentRecord(slot), slot, &VirtualInstrumentHost::SetInstrumentSlotFlag);
}

void VSTGUIHandlers::ToggleInsertEditor(int32_t slot)
{
    VSTHost& vst = ProgramHost();
    ToggleSlotEditor(vst, vst.InsertRecord(slot), slot, &VirtualInstrumentHost::SetInsertSlotFlag);
}

// Follows the same steps as ToggleSlotEditor, but the master editor call takes no slot number, so
// that helper cannot be shared.
void VSTGUIHandlers::ToggleMasterEditor(int32_t slot)
{
    VSTHost& vst = ProgramHost();
    BankPlugin* record = vst.MasterRecord(slot);
    if (!record || !record->m_pPlug)
        return;
    if (record->m_bVisible) {
        vst.ShowMasterPluginEditor(record->m_iPlugID, false);
        record->m_bVisible = 0;
        return;
    }
    vst.SetMasterSlotFlag(slot, true);
    if (vst.ShowMasterPluginEditor(record->m_iPlugID, true))
        record->m_bVisible = 1;
}

void VSTGUIHandlers::SetSlotGain(int32_t slot, float gain)
{
    ProgramHost().SetSlotGain(slot, gain);
}

void VSTGUIHandlers::SetMasterGain(float gain)
{
    ProgramHost().SetMasterGain(gain);
}

bool VSTGUIHandlers::SetSlotBypass(int32_t slot, bool on)
{
    return ProgramHost().SetSlotBypass(slot, on);
}

bool VSTGUIHandlers::SetMasterEffectBypass(int32_t slot, bool on)
{
    return ProgramHost().SetMasterEffectBypass(slot, on);
}

bool VSTGUIHandlers::IsSoftSynthSlot(int32_t slot)
{
    return IsSoftSynthInSlot(&ProgramHost(), slot);
}
