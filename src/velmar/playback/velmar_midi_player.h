// The immediate MIDI player: notes entered or edited are heard at once,
// outside any play run. One player for the process owns driver queue 2: it
// allocates the queue, starts the driver's timer, sends every channel's
// patch once, then queues note-ons at the driver's current time with their
// note-offs one note length later. Note entry and the fretboard dialogs use
// it; the application destroys or restarts it around play runs and when the
// driver is replaced. UI thread only; the driver's timer drains the queue.
#pragma once

#include <cstdint>

// Driver queue of the immediate player and its size.
constexpr int16_t kImmediatePlayerQueue = 2;
constexpr int16_t kImmediatePlayerQueueSize = 64;

// How long every immediately played note lasts (milliseconds).
int32_t GetImmediateNoteLength();
void SetImmediateNoteLength(int32_t milliseconds);

class VelmarMidiPlayer {
public:
    // The player, created and started when there is none.
    static VelmarMidiPlayer* GetInstance();
    // Stops and deletes the player; nothing when there is none.
    static void DestroyInstance();
    // A new player in place of the old one; a restart asked for while one
    // runs is ignored.
    static void Restart();

    ~VelmarMidiPlayer();
    VelmarMidiPlayer(const VelmarMidiPlayer&) = delete;
    VelmarMidiPlayer& operator=(const VelmarMidiPlayer&) = delete;

    // Allocates queue 2, starts the timer and sends the initial patches.
    void Start();
    // Kills the sounding notes, stops the timer, frees the queue.
    void Stop();
    void StartTimer();
    void StopTimer();
    bool IsReady() const { return active && timerStarted; }
    // Only when the playback options send patches at the start: every
    // virtual channel's bank and program from the instruments' play records.
    void SendInitialPatches();

    // Nothing while not ready or for channel -1. Notes are (key, velocity)
    // byte pairs.
    void PlayNote(int16_t channel, uint8_t key, uint8_t velocity);
    // The pairs sounded together (an entry or a chord), after the channel's
    // volume and pan.
    void PlayEntry(int16_t channel, int32_t count, const uint8_t* notes);
    // The pairs one after the other, a note length apart.
    void PlaySequence(int16_t channel, int32_t count, const uint8_t* notes);

    bool active = false;
    bool timerStarted = false;
    bool queueAllocated = false;

private:
    VelmarMidiPlayer() = default;
};

bool VelmarMidiPlayerIsInitialized();
