/*
 * Sounds single notes, chords and note sequences by queueing time-stamped MIDI packets for the
 * driver. GetInstance creates and starts the sole player; the play methods then check IsReady,
 * read the driver's clock once and queue note-ons together with their later note-offs. Nothing
 * here waits for a note to end. Stop undoes Start in an order that matters, and the destructor
 * runs it.
 */
#include "velmar/playback/velmar_midi_player.h"

#include "stvmidi/midi_packet.h"
#include "velmar/options/playback_options.h"
#include "velmar/records/output_channel.h"
#include "velmar/records/patch_spec.h"
#include "velmar/records/play_specs.h"
#include "velmar/playback/stv_midi_binding.h"

namespace {

VelmarMidiPlayer* playerInstance = nullptr;
// Set for the length of a Restart, so a nested call returns at once instead of deleting the player
// being built.
bool playerRestarting = false;
int32_t immediateNoteLength = 500;

MIDIPACKET ImmediateNotePacket(int16_t channel, uint8_t status, uint8_t key, uint8_t velocity, int32_t time)
{
    MIDIPACKET packet{};
    packet.time = time;
    packet.etime = 0;
    // The channel travels in virtChannel, while the status byte holds only the message kind, 0x90
    // for on and 0x80 for off.
    packet.virtChannel = uint16_t(channel);
    packet.dataBytes = 2;
    packet.status = status;
    packet.data[0] = key;
    packet.data[1] = velocity;
    return packet;
}

// A full queue loses the packet: feedback notes are not worth a wait.
void SendImmediatePacket(const MIDIPACKET& packet)
{
    StvMidiBinding::StvXmit(kImmediatePlayerQueue, &packet);
}

}  // namespace

int32_t GetImmediateNoteLength()
{
    return immediateNoteLength;
}

void SetImmediateNoteLength(int32_t milliseconds)
{
    // A negative length would date note-offs before their note-ons; 0 puts both at the same time.
    immediateNoteLength = milliseconds < 0 ? 0 : milliseconds;
}

VelmarMidiPlayer* VelmarMidiPlayer::GetInstance()
{
    if (!playerInstance) {
        // The pointer is set before Start runs, so a nested GetInstance finds this player and
        // makes no second one.
        playerInstance = new VelmarMidiPlayer();
        playerInstance->Start();
    }
    return playerInstance;
}

void VelmarMidiPlayer::DestroyInstance()
{
    if (!playerInstance)
        return;
    VelmarMidiPlayer* player = playerInstance;
    // Cleared before the delete, so VelmarMidiPlayerIsInitialized already answers false while the
    // destructor stops the driver.
    playerInstance = nullptr;
    delete player;
}

void VelmarMidiPlayer::Restart()
{
    if (playerRestarting)
        return;
    playerRestarting = true;
    DestroyInstance();
    GetInstance();
    playerRestarting = false;
}

VelmarMidiPlayer::~VelmarMidiPlayer()
{
    Stop();
}

void VelmarMidiPlayer::Start()
{
    active = StvMidiBinding::StvAllocMIDI(kImmediatePlayerQueue, kImmediatePlayerQueueSize);
    // The result is kept twice because Stop clears active at once but must still know whether
    // there is a queue to free.
    queueAllocated = active;
    StartTimer();
    SendInitialPatches();
}

void VelmarMidiPlayer::Stop()
{
    // Clearing active first makes IsReady refuse new notes. The queue goes last, after the timer
    // that drains it has stopped.
    active = false;
    StvMidiBinding::StvKillMIDI(false);
    StopTimer();
    if (queueAllocated)
        StvMidiBinding::StvFreeMIDI(kImmediatePlayerQueue);
    queueAllocated = false;
}

void VelmarMidiPlayer::StartTimer()
{
    // The flag makes a repeated call harmless, and a failed start leaves it false so that a later
    // call tries again.
    if (!timerStarted)
        timerStarted = StvMidiBinding::StvStartMIDI(true);
}

void VelmarMidiPlayer::StopTimer()
{
    if (timerStarted)
        StvMidiBinding::StvStopMIDI();
    timerStarted = false;
}

void VelmarMidiPlayer::SendInitialPatches()
{
    if (!PlaybackOptions::SendsPatchesAtStart(nullptr))
        return;
    PatchSpec patches[kVirtualChannelCount];
    // Fills the whole array in one call, indexed by virtual channel.
    ApplyInstPlayRecordsToSpecs(patches);
    for (int16_t channel = 0; channel < kVirtualChannelCount; ++channel) {
        MIDIPACKET packet{};
        packet.virtChannel = uint16_t(channel);
        packet.dataBytes = 1;
        packet.status = 0xC0;
        packet.time = 0;
        PatchSpec::MakeChangePackets(-1, patches[channel], packet);
    }
}

void VelmarMidiPlayer::PlayNote(int16_t channel, uint8_t key, uint8_t velocity)
{
    if (!IsReady() || channel == -1)
        return;
    const int32_t now = StvMidiBinding::StvTimeMIDI(false);
    SendImmediatePacket(ImmediateNotePacket(channel, 0x90, key, velocity, now));
    // With the clock at 10000 and a length of 500, the release is queued now for 10500.
    SendImmediatePacket(ImmediateNotePacket(channel, 0x80, key, 0, now + immediateNoteLength));
}

void VelmarMidiPlayer::PlayEntry(int16_t channel, int32_t count, const uint8_t* notes)
{
    if (!IsReady() || channel == -1 || count <= 0 || !notes)
        return;
    const int32_t now = StvMidiBinding::StvTimeMIDI(false);
    SC_ChannelPlaySpec spec;
    spec.Load(channel);
    // Sent ahead of the note-ons so that the chord sounds with the channel's own settings.
    spec.SendMixerControllers();
    // Pair i lies at bytes 2i and 2i + 1. All note-ons carry the same time, so the chord starts
    // together.
    for (int32_t i = 0; i < count; ++i)
        SendImmediatePacket(ImmediateNotePacket(channel, 0x90, notes[2 * i], notes[2 * i + 1], now));
    for (int32_t i = 0; i < count; ++i)
        SendImmediatePacket(ImmediateNotePacket(channel, 0x80, notes[2 * i], 0, now + immediateNoteLength));
}

void VelmarMidiPlayer::PlaySequence(int16_t channel, int32_t count, const uint8_t* notes)
{
    if (!IsReady() || channel == -1 || count <= 0 || !notes)
        return;
    const int32_t now = StvMidiBinding::StvTimeMIDI(false);
    for (int32_t i = 0; i < count; ++i) {
        // At 10000 with a length of 500, note 2 runs from 11000 to 11500. Each note-off is queued
        // before the next note-on, which has the same time.
        const int32_t start = now + i * immediateNoteLength;
        SendImmediatePacket(ImmediateNotePacket(channel, 0x90, notes[2 * i], notes[2 * i + 1], start));
        SendImmediatePacket(ImmediateNotePacket(channel, 0x80, notes[2 * i], 0, start + immediateNoteLength));
    }
}

bool VelmarMidiPlayerIsInitialized()
{
    // Asks without creating a player, unlike GetInstance.
    return playerInstance != nullptr;
}
