/*
 * Holds the pointer to the one registered instrument host and passes the playback events on to it,
 * and implements the part of the host that needs no plug-in engine: slot flags, document check,
 * recording input and meters. A document change takes two calls: CheckDocumentChanged stores its
 * finding and SyncWithDocument acts on it, so the check has to come first. The loader callback is
 * shared by SyncWithDocument, which runs it for a pending reload, and HostOnPlaybackEnd, which
 * runs it each time.
 */
#include "velmar/playback/host_playback_events.h"

#include "velmar/db/current_state.h"
#include "velmar/vihost/audio_buffer_level.h"
#include "velmar/vihost/audio_recording_mech.h"
#include "velmar/vihost/instrument_slots.h"
#include "velmar/db/virtual_instrument_plugin_info.h"
#include "zalib/sound_in.h"

namespace {

// Not owned: registering another host simply replaces the pointer, and nothing here deletes the
// host.
VirtualInstrumentHost* registeredHost = nullptr;
DocumentInstrumentsLoader documentInstrumentsLoader = nullptr;

// The sample players' vendor: every code whose three high bytes are these.
constexpr uint32_t kSampleonVendorPrefix = uint32_t(MakePluginCode('S', 'm', 'p', 0)) >> 8;

// The device is looked up anew for each query. A null answer covers both a missing mechanism and a
// missing device, and the callers turn it into 0 or false.
zaLib::SoundIn* InputOf(AudioRecordingMech* mech)
{
    return mech ? mech->GetInputDevice() : nullptr;
}

}  // namespace

bool IsSampleonPlayerId(uint32_t id)
{
    // Dropping the low byte leaves the three vendor bytes, so all 256 values of the last byte
    // match.
    return id >> 8 == kSampleonVendorPrefix;
}

bool IsLyraPlayerCode(int32_t code)
{
    // The player's fixed codes, then every code of its 'SPN' family.
    constexpr int32_t fixedCodes[] = {MakePluginCode('S', 'P', '2', 'K'), MakePluginCode('S', 'P', '2', 'k'),
                                      MakePluginCode('S', 'P', 'S', 'I'), MakePluginCode('S', 'P', 'S', 'i')};
    for (int32_t fixed : fixedCodes)
        if (code == fixed)
            return true;
    // The cast to unsigned makes the shift bring in zeros, where a negative code would otherwise
    // keep its sign bits.
    if (uint32_t(code) >> 8 == uint32_t(MakePluginCode('S', 'P', 'N', 0)) >> 8)
        return true;
    return IsSampleonPlayerId(uint32_t(code));
}

VirtualInstrumentHost::VirtualInstrumentHost()
{
    // Registration happens before a derived constructor has run, so an event sent during that time
    // reaches the base versions.
    SetVirtualInstrumentHost(this);
    hostValue = 0;
    recording = GetRecordingMech();
}

VirtualInstrumentHost::~VirtualInstrumentHost()
{
    // Called from a destructor, this runs the base version even if a derived class overrides it.
    ReleaseMeters();
    // The test keeps the destruction of an older host from unregistering a newer one that has
    // taken its place.
    if (registeredHost == this)
        registeredHost = nullptr;
}

bool VirtualInstrumentHost::CheckDocumentChanged()
{
    // The document id is not updated here, so the answer stays true until SetDocumentId is given
    // the current number.
    documentChanged = documentId != CurrentDocumentNumber ? 1 : 0;
    return documentChanged != 0;
}

int32_t VirtualInstrumentHost::SyncWithDocument()
{
    if (documentChanged)
        OnPlaybackPrepare();
    if (reloadPending) {
        if (documentInstrumentsLoader)
            documentInstrumentsLoader();
        // Cleared after the loader returns, so IsReloadPending still answers true while it runs.
        reloadPending = 0;
    }
    return 0;
}

bool VirtualInstrumentHost::GetInstrumentSlotFlag(int32_t slot)
{
    return slot >= 0 && slot < kHostInstrumentSlots && instrumentSlotFlags[slot] != 0;
}

// The answer tells whether the slot was in range, not what the flag was before. The insert and
// master setters follow the same rule, with 8 insert slots and 3 master slots.
bool VirtualInstrumentHost::SetInstrumentSlotFlag(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kHostInstrumentSlots)
        return false;
    instrumentSlotFlags[slot] = on ? 1 : 0;
    return true;
}

bool VirtualInstrumentHost::GetInsertSlotFlag(int32_t slot)
{
    return slot >= 0 && slot < kHostInstrumentSlots && insertSlotFlags[slot] != 0;
}

bool VirtualInstrumentHost::SetInsertSlotFlag(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kHostInstrumentSlots)
        return false;
    insertSlotFlags[slot] = on ? 1 : 0;
    return true;
}

bool VirtualInstrumentHost::GetMasterSlotFlag(int32_t slot)
{
    return slot >= 0 && slot < kHostMasterSlots && masterSlotFlags[slot] != 0;
}

bool VirtualInstrumentHost::SetMasterSlotFlag(int32_t slot, bool on)
{
    if (slot < 0 || slot >= kHostMasterSlots)
        return false;
    masterSlotFlags[slot] = on ? 1 : 0;
    return true;
}

// The slot number is passed on unchecked; the derived host's GetInstrumentSlotPluginInfo decides
// what an unusable slot reports.
bool VirtualInstrumentHost::IsLyraPlayerSlot(int32_t slot)
{
    VirtualInstrumentPluginInfo info;
    GetInstrumentSlotPluginInfo(slot, info);
    return IsLyraPlayerCode(info.code);
}

bool VirtualInstrumentHost::IsOwnSynthSlot(int32_t slot)
{
    VirtualInstrumentPluginInfo info;
    GetInstrumentSlotPluginInfo(slot, info);
    return info.code == kSoftSynthPluginCode;
}

int32_t VirtualInstrumentHost::GetInputDeviceList(PtrArray& names)
{
    zaLib::SoundIn* in = InputOf(recording);
    return in ? in->GetDeviceList(names) : 0;
}

// The name goes through the mechanism itself, unlike the rate, volume and mixer calls, which need
// its device.
bool VirtualInstrumentHost::GetInputDeviceName(zaLib::CharString& name)
{
    return recording && recording->GetDeviceName(name);
}

bool VirtualInstrumentHost::SetInputDeviceName(const zaLib::CharString& name)
{
    return recording && recording->SetDeviceName(name);
}

float VirtualInstrumentHost::GetInputSampleRate()
{
    zaLib::SoundIn* in = InputOf(recording);
    return in ? in->GetSampleRate() : 0.0f;
}

bool VirtualInstrumentHost::SetInputSampleRate(float rate)
{
    zaLib::SoundIn* in = InputOf(recording);
    return in && in->SetSampleRate(rate);
}

float VirtualInstrumentHost::GetInputVolume()
{
    zaLib::SoundIn* in = InputOf(recording);
    return in ? in->GetInputVolume() : 0.0f;
}

bool VirtualInstrumentHost::SetInputVolume(float volume)
{
    zaLib::SoundIn* in = InputOf(recording);
    return in && in->SetInputVolume(volume);
}

int32_t VirtualInstrumentHost::GetInputMixerSwitch()
{
    zaLib::SoundIn* in = InputOf(recording);
    return in ? in->GetMixerSwitch() : 0;
}

bool VirtualInstrumentHost::SetInputMixerSwitch(int32_t on)
{
    zaLib::SoundIn* in = InputOf(recording);
    return in && in->SetMixerSwitch(on);
}

void VirtualInstrumentHost::ReleaseMeters()
{
    // The loop variable is a reference to the array element, so the null is stored in the array
    // and a second release, as in the destructor, deletes nothing twice.
    for (AudioBufferLevel*& meter : slotMeters) {
        delete meter;
        meter = nullptr;
    }
    delete masterMeter;
    masterMeter = nullptr;
}

int32_t VirtualInstrumentHost::GetSlotMeter(int32_t slot, int32_t channel)
{
    // A negative channel must be stopped before the cast, which would turn -1 into 4294967295.
    if (slot < 0 || slot >= kHostInstrumentSlots || !slotMeters[slot] || channel < 0)
        return 0;
    return slotMeters[slot]->GetLevel(uint32_t(channel));
}

int32_t VirtualInstrumentHost::GetMasterMeter(int32_t channel)
{
    if (!masterMeter || channel < 0)
        return 0;
    return masterMeter->GetLevel(uint32_t(channel));
}

void VirtualInstrumentHost::SetSlotMeterObject(int32_t slot, AudioBufferLevel* meter)
{
    if (slot < 0 || slot >= kHostInstrumentSlots) {
        // Ownership passes with the call even when the slot is out of range, so the meter is
        // deleted here and not leaked.
        delete meter;
        return;
    }
    // The old meter is deleted before the new one is stored, so the caller must pass a different
    // object, or null to leave the slot without one.
    delete slotMeters[slot];
    slotMeters[slot] = meter;
}

void VirtualInstrumentHost::SetMasterMeterObject(AudioBufferLevel* meter)
{
    delete masterMeter;
    masterMeter = meter;
}

void SetVirtualInstrumentHost(VirtualInstrumentHost* host)
{
    registeredHost = host;
}

VirtualInstrumentHost* GetVirtualInstrumentHost()
{
    return registeredHost;
}

void SetDocumentInstrumentsLoader(DocumentInstrumentsLoader loader)
{
    documentInstrumentsLoader = loader;
}

void HostCheckDocumentChanged()
{
    // The answer is dropped here; it stays in the host, where SyncWithDocument and
    // IsDocumentChanged read it.
    if (registeredHost)
        registeredHost->CheckDocumentChanged();
}

int32_t HostSyncWithDocument()
{
    return registeredHost ? registeredHost->SyncWithDocument() : 0;
}

void HostOnPlaybackPrepare()
{
    if (registeredHost)
        registeredHost->OnPlaybackPrepare();
}

void HostOnPlaybackStart()
{
    if (registeredHost)
        registeredHost->OnPlaybackStart();
}

int32_t HostOnPlaybackEnd()
{
    // The result is taken before the loader runs, so reloading cannot alter what the play command
    // reports. The loader runs even when no host is registered.
    const int32_t result = registeredHost ? registeredHost->OnPlaybackEnd() : 0;
    // Playback may have changed what the slots play; they go back to what
    // the document gives them.
    if (documentInstrumentsLoader)
        documentInstrumentsLoader();
    return result;
}
