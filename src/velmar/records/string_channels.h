// The program-wide table of the MIDI channel each string of a fretted
// instrument sends on (strings 1 to 24), and the switch that makes MIDI input
// assign incoming notes to strings by their channel. Guitar-type controllers
// send each string on its own channel.
//
// Defaults: string s sends on channel s - 1; the switch is on. Carrying the
// table with the other program options waits for the shell's program-options
// array.
#pragma once

#include <cstdint>

constexpr int32_t kStringChannelCount = 24;

bool IsPerStringValueEnabled();
void SetPerStringValueEnabled(bool on);
// The channel of string 1 to 24; -1 for a string outside that range.
int32_t GetPerStringValue(int32_t string);
// False (nothing changed) for a string outside 1 to 24.
bool SetPerStringValue(int32_t string, uint8_t channel);
// The first string from 1 to 24 whose channel equals the value; -1 when none.
int32_t FindStringForChannel(int32_t channel);
// The defaults back: channels 0 to 23, switch on.
void ResetPerStringValues();
