// VelmarMidiPlayer: a small immediate MIDI player that dialogs use to let
// the user hear a string, a chord or a diagram while editing.
//
// Least form: the player keeps its state flags and records every chord it
// is asked to play, with its channel and (key, velocity) pairs, in one
// program-wide log, instead of queueing the notes on the MIDI output.
// UI thread only.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct VelmarPlayedChord {
    int16_t channel = 0;
    std::vector<std::pair<uint8_t, uint8_t>> notes;  // key, velocity
};

class VelmarMidiPlayer {
public:
    VelmarMidiPlayer() = default;
    ~VelmarMidiPlayer();
    VelmarMidiPlayer(const VelmarMidiPlayer&) = delete;
    VelmarMidiPlayer& operator=(const VelmarMidiPlayer&) = delete;

    // Takes its output queue and starts its timer.
    void Start();
    // Ends both; also done on destruction.
    void Stop();
    void StartTimer();
    void StopTimer();
    // Sends the program change of every channel again.
    void SendInitialPatches();
    // Queues `count` notes from the pairs (key, velocity, key, velocity,
    // ...); nothing for channel -1, a count of 0 or below, or a player not
    // started.
    void PlayChord(int16_t channel, int32_t count, const uint8_t* pairs);

    bool IsStarted() const { return m_started != 0; }
    bool IsTimerRunning() const { return m_timerRunning != 0; }

private:
    uint8_t m_started = 0;
    uint8_t m_timerRunning = 0;
};

// What every player was asked, in order: the chords played, and how often
// the patches were sent.
std::vector<VelmarPlayedChord>& GetVelmarMidiPlayerLog();
int32_t GetVelmarMidiPlayerPatchSends();
void ClearVelmarMidiPlayerLog();
