// The click (metronome) settings: what note the count-off and beat clicks
// play, on which channel and for how long. Two configurations, each with two
// click kinds (0: the first beat of a measure, 1: every other beat). They
// are process-wide values; a document stores them in option record 62.
#pragma once

#include <cstdint>

#include "stvmidi/midi_packet.h"

constexpr uint16_t kClickSettingsTag = 62;
constexpr uint16_t kClickSettingsCmper = 0xFFFE;

// The click request a play command hands to a run.
struct ClickRequest {
    uint8_t clicksOn = 0;
    uint8_t clickDuringPlayback = 0;
    int16_t clickCount = 0;
    int16_t countOffMeasures = 0;
    uint8_t flagsA[2] = {};  // the second: count in from the start of the start measure
    uint8_t flagsB[2] = {};
    uint8_t installHandler = 0;
};

class ClickSettings {
public:
    // kind 0 or 1, configuration 0 or 1; others are taken as 1.
    static uint16_t GetChannel(int kind, int config);
    static void SetChannel(int kind, int config, uint16_t channel);
    static uint16_t GetDuration(int kind, int config);
    static void SetDuration(int kind, int config, uint16_t milliseconds);
    static void GetNoteOn(int kind, int config, uint8_t* status, uint8_t* key, uint8_t* velocity);
    static void SetNoteOn(int kind, int config, uint8_t status, uint8_t key, uint8_t velocity);
    static void GetNoteOff(int kind, int config, uint8_t* status, uint8_t* key, uint8_t* velocity);
    static void SetNoteOff(int kind, int config, uint8_t status, uint8_t key, uint8_t velocity);
    // The message into the packet's status and two data bytes (count 2).
    static void MakeNoteOnPacket(MIDIPACKET* packet, int kind, int config);
    static void MakeNoteOffPacket(MIDIPACKET* packet, int kind, int config);
    // Configuration 0 always sends the note-off; configuration 1 as stored.
    static bool SendsNoteOff(int config);
    static void SetSendsNoteOff(bool sends);

    static int32_t GetConfig();
    static void SetConfig(int32_t config);
    static int16_t GetCount();
    static void SetCount(int16_t count);
    static void GetFlagsA(uint8_t* first, uint8_t* second);
    static void SetFlagsA(uint8_t first, uint8_t second);
    static void GetFlagsB(uint8_t* first, uint8_t* second);
    static void SetFlagsB(uint8_t first, uint8_t second);
    static int32_t GetValueA();
    static void SetValueA(int32_t value);
    static int16_t GetZero() { return 0; }
    static bool GetPositionDisplay();
    static void SetPositionDisplay(bool on);
    // The click-during-playback byte: nonzero makes a measure-range play
    // click through the whole run. 0 at start-up; Reset leaves it.
    static uint8_t GetByte20();
    static void SetByte20(uint8_t value);

    // The defaults: channel 9; kind 0 500 ms, note 37 at 127; kind 1 250 ms,
    // note 37 at 100; configuration 0, two clicks, flag pairs (1, 0).
    static void Reset();

    // Record 62 of the document; a missing incident keeps the current values.
    static void LoadFromDocument();
    static void SaveToDocument();

    // The request of the playback controls' play command (its click during
    // playback from GetByte20), and of the
    // playback that accompanies real-time transcription (mode 2: no
    // count-off and no flags).
    static ClickRequest MakePlayRequest();
    static ClickRequest MakeTranscriptionRequest(int16_t transcriptionMode);
};
