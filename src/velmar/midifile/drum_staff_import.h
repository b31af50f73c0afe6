// Drum tracks of a MIDI file become percussion staves: the channel that
// General MIDI keeps for drums (10), or a channel whose instrument plays
// through a percussion MIDI map, is imported onto one staff with the
// percussion clef, a note type for each drum key and a drum-kit layout that
// gives every instrument its own staff position and notehead.
#pragma once

#include <cstdint>

struct MidiImportTrack;

// Channel 9 (the tenth), or a channel whose instrument in the current
// document names a percussion MIDI map.
bool IsPercussionImportChannel(int16_t channel);

// What IsPercussionImportChannel answers, for a set-up that asks about one
// channel after another of a document it leaves unchanged meanwhile: the
// instrument records are walked once, when a channel other than the tenth is
// first asked about, and each channel's instrument is read once.
class PercussionImportChannels {
public:
    bool Is(int16_t channel);

private:
    static constexpr int16_t kChannels = 16;
    bool walked = false;
    int32_t instruments[kChannels] = {};
    // 0 not yet read, 1 percussion, 2 not.
    uint8_t answers[kChannels] = {};
};

// The track goes onto one percussion staff with the percussion clef; its
// notes keep their keys (no key ranges, no hand split).
void SetUpPercussionImportTrack(MidiImportTrack* track);

// The library index of the percussion MIDI map an instrument (0-based)
// plays through; the default map's 0 when it names none.
int32_t PercussionMapOfInstrument(int32_t instrument);

// Makes the new staff a percussion staff: the percussion notation style,
// stems up, and a percussion map of its own, the drum-kit layout of every
// note type the MIDI map of library index `mapIndex` plays. False when the
// map cannot be stored.
bool MakePercussionImportStaff(int16_t staff, const char* name, int32_t mapIndex);

// The staff position (2 = bottom line) and notehead kind the drum-kit
// layout gives a General MIDI drum key; false for a key it does not place.
enum class DrumHead : uint8_t { kNormal, kX, kCircleX, kDiamond };
bool DrumKitPlace(int32_t key, int16_t* level, DrumHead* head);
