/*
 * Passes requests on to the active virtual-instrument host, which is looked up afresh on each
 * call, so no function here keeps the pointer. Questions about a document are answered from its
 * row, or from record 274 while the row's host state is still marked as default. A document switch
 * enters through the hook installed at the end: the old document's state is saved from the host
 * before the host is pointed at the new one. The shared state is storedHostValue and
 * CurrentDocumentNumber, which SendBackWord changes for one read and then puts back.
 */
#include "velmar/vihost/host_access.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_table.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/document_hooks.h"
#include "velmar/mixer/mixer_controller.h"
#include "velmar/playback/host_playback_events.h"
#include "velmar/util/tutorix/char_string.h"
#include "velmar/db/document_vi_presets.h"
#include "velmar/vihost/host_services.h"
#include "velmar/vihost/host_state_records.h"

namespace {

// Written by HostSetValue even when no host is active, so a value set early is still there for
// HostGetValue.
int32_t storedHostValue = 0;
constexpr uint16_t kSendBackRecordTag = 274;

VirtualInstrumentHost* Host()
{
    return GetActiveVirtualInstrumentHost();
}

// Word `index` of record 274 of a document, read with it current.
bool SendBackWord(int16_t document, int32_t index)
{
    // The load works on the current document, so the wanted number is put in place for that one
    // call and the caller's number is restored before returning. The words start as zero, and
    // `index` must stay within 0 to 5; the callers here pass 0 and 1.
    const int16_t previous = CurrentDocumentNumber;
    CurrentDocumentNumber = document;
    int16_t words[6] = {};
    LoadOtherRecord(kSendBackRecordTag, 0, 0, words, nullptr);
    CurrentDocumentNumber = previous;
    return words[index] != 0;
}

}  // namespace

void SetInstrumentSlotFlagOfHost(int16_t slot, bool flag)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetInstrumentSlotFlag(slot, flag);
}

void SetInsertSlotFlagOfHost(int16_t slot, bool flag)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetInsertSlotFlag(slot, flag);
}

void SetMasterSlotFlagOfHost(int16_t slot, bool flag)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetMasterSlotFlag(slot, flag);
}

bool HostKnowsPlugin(int32_t id)
{
    VirtualInstrumentHost* host = Host();
    // The null test has to come first: without a host the expression ends there with false, and no
    // member is called. The load functions below rely on the same order.
    return host && host->IsKnownPlugin(id);
}

bool HostLoadInstrumentById(int16_t slot, int32_t id)
{
    VirtualInstrumentHost* host = Host();
    return host && host->LoadInstrumentPluginById(slot, id);
}

bool HostLoadInsertById(int16_t slot, int32_t id)
{
    VirtualInstrumentHost* host = Host();
    return host && host->LoadInsertPluginById(slot, id);
}

bool HostLoadMasterEffectById(int16_t slot, int32_t id)
{
    VirtualInstrumentHost* host = Host();
    return host && host->LoadMasterPluginById(slot, id);
}

int32_t HostLyraSendProgram(int16_t slot, int16_t bank, int16_t program, const char* name, int32_t playerCode,
                            int32_t libraryCode)
{
    VirtualInstrumentHost* host = Host();
    // A missing host gets its own answer here, not the 0 or false used by the neighbouring
    // functions.
    if (!host)
        return kNoHostProgramAnswer;
    // A null name is sent as empty text.
    return host->SendPlayerProgram(slot, bank, program, Tutorix::CharString(name ? name : ""), playerCode,
                                   libraryCode);
}

int32_t HostLoadDefaultMasterEffect()
{
    VirtualInstrumentHost* host = Host();
    return host ? int32_t(host->LoadDefaultMasterEffect()) : 0;
}

int32_t HostSetMasterEffectData(const char* data)
{
    VirtualInstrumentHost* host = Host();
    return host ? int32_t(host->SelectMasterProgram(data)) : 0;
}

void HostSetDriverSendBack(bool on)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetDriverSendBack(on);
}

void HostSetDriverSendBackForDocument(int16_t document)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetDriverSendBack(DocumentPlaysThroughHost(document));
}

int32_t HostIsDocumentChanged()
{
    VirtualInstrumentHost* host = Host();
    return host ? int32_t(host->IsDocumentChanged()) : 0;
}

bool HostGetInstrumentName(int16_t slot, Tutorix::CharString& name)
{
    // Emptied before the host is asked, so that without a host the caller's old text is not taken
    // for a plug-in name by the length test below.
    name = Tutorix::CharString("");
    if (VirtualInstrumentHost* host = Host())
        name = host->GetInstrumentSlotPluginName(slot);
    return name.GetLength() > 0;
}

void HostReloadEngine()
{
    if (VirtualInstrumentHost* host = Host())
        host->CloseAllEditors();
}

int32_t HostLyraSetData(int16_t slot, const void* data)
{
    VirtualInstrumentHost* host = Host();
    // Null data is refused before the host sees it, with the same 0 as a missing host.
    if (!host || !data)
        return 0;
    return int32_t(host->LyraSetData(slot, data));
}

int32_t HostLyraGetInstruments(int16_t slot)
{
    VirtualInstrumentHost* host = Host();
    return host ? host->LyraGetCount(slot) : 0;
}

int32_t HostLyraLoadInstrument(int16_t slot, const char* name, int32_t value, int32_t flags)
{
    VirtualInstrumentHost* host = Host();
    return host ? int32_t(host->LyraLoadInstrument(slot, name, value, flags)) : 0;
}

bool HostIsLyraPlayerSlot(int16_t slot)
{
    VirtualInstrumentHost* host = Host();
    return host && host->IsLyraPlayerSlot(slot);
}

void HostSetSendBackMode(bool on, bool notify)
{
    if (VirtualInstrumentHost* host = Host()) {
        // The mode is set before either refresh, because RefreshMasterFader reads it to choose
        // between the host's gain and the document's volume.
        host->SetSendBackMode(on, notify);
        if (MixerController* mixer = GetMixerController())
            mixer->RefreshAll();
    }
    // Stands outside the host test so that the fader is also brought up to date from the
    // document's volume when no host is active.
    RefreshMasterFader();
}

void HostSetValue(int32_t value)
{
    storedHostValue = value;
    if (VirtualInstrumentHost* host = Host())
        host->SetHostValue(value);
}

int32_t HostGetValue()
{
    if (VirtualInstrumentHost* host = Host())
        host->GetHostValue();
    return storedHostValue;
}

int32_t HostStopEngineFor(int32_t id, int32_t value)
{
    VirtualInstrumentHost* host = Host();
    if (!host)
        return 0;
    // A `value` of 0 means that no value is to be cleared, so it is not compared.
    if (value != 0 && value == host->GetHostValue())
        host->SetHostValue(0);
    // Comes before the id test, so it happens for a request with another engine's id too.
    host->CloseAllEditors();
    // With a current engine id of 7, a call with 7 unloads the plug-ins and answers 0; a call with
    // 9 leaves them loaded and answers 9.
    if (id == host->GetCurrentEngineId()) {
        host->UnloadEnginePlugins();
        host->SetCurrentEngineId(0);
        return 0;
    }
    return id;
}

void HostNotifyPlaybackStart()
{
    if (VirtualInstrumentHost* host = Host())
        host->OnPlaybackStart();
}

void HostNotifyPlaybackEnd()
{
    if (VirtualInstrumentHost* host = Host())
        host->OnPlaybackEnd();
}

void HostNotifyDocumentSwitch(int16_t document)
{
    VirtualInstrumentHost* host = Host();
    // A repeated notice for the document the host already has does nothing, so its state is
    // neither stored nor reloaded again.
    if (!host || host->GetDocumentId() == document)
        return;
    // Must run before SetDocumentId: the host still holds the old document's plug-ins and gains,
    // and its document id says which row they belong to. With the order reversed they would be
    // written into the new document's row.
    StoreHostStateInDocument(host->GetDocumentId(), host);
    host->SetDocumentId(document);
    host->RequestReload();
}

int32_t HostGetCurrentEngineId()
{
    VirtualInstrumentHost* host = Host();
    return host ? host->GetCurrentEngineId() : 0;
}

VirtualInstrumentPresetGlob* HostGetCurrentSlotPreset()
{
    VirtualInstrumentHost* host = Host();
    return host ? host->SaveInstrumentSlotPreset(host->GetCurrentSlot()) : nullptr;
}

bool HostResetSlotClipped(int16_t slot)
{
    VirtualInstrumentHost* host = Host();
    return host && host->ResetSlotClipped(slot);
}

void HostResetMasterClipped()
{
    if (VirtualInstrumentHost* host = Host())
        host->ResetMasterClipped();
}

void HostSetMasterGain(float gain)
{
    if (VirtualInstrumentHost* host = Host())
        host->SetMasterGain(gain);
}

bool DocumentPlaysThroughHost(int16_t document)
{
    EDOCREC row;
    if (!GetDocumentRecord(row, document))
        return false;
    // While isDefault is set, the row's sendBackMode has not been filled in yet, so the stored
    // record decides. Once the state has been read or captured, the row is what counts, even if
    // the record says otherwise.
    if (row.viPresets->isDefault)
        return SendBackWord(document, 0);
    return row.viPresets->sendBackMode != 0;
}

bool DocumentSecondPlayFlag(int16_t document)
{
    EDOCREC row;
    if (!GetDocumentRecord(row, document))
        return false;
    // The row is needed only to show that the document exists; this flag is taken from the record
    // whether or not the host state was read.
    return SendBackWord(document, 1);
}

bool CurrentDocumentPlaysThroughHost()
{
    return DocumentPlaysThroughHost(CurrentDocumentNumber);
}

bool CurrentDocumentSecondPlayFlag()
{
    return DocumentSecondPlayFlag(CurrentDocumentNumber);
}

namespace {

// The host follows the current document: installed as soon as this file is part of the program.
[[maybe_unused]] const bool g_hostHooksInstalled = [] {
    // Runs during static initialisation, before a host can be expected, so it only stores the
    // function. The host is looked up when a switch happens.
    DocumentHooks& hooks = GetDocumentHooks();
    hooks.documentSwitched = [](int16_t document) { HostNotifyDocumentSwitch(document); };
    return true;
}();

}  // namespace
