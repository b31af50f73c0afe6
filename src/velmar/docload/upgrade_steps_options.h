// Document option records as the upgrade steps change them: option N is
// other record N with cmper -2, incident 0, six 16-bit words; an option
// array is a run of such incidents holding one block of bytes.
#pragma once

#include <cstdint>

constexpr uint16_t kUpgradeOptionCmper = 0xFFFE;
constexpr int32_t kOptionArray38Size = 270;

// The working copy of option array 38, held from the first option step of
// the upgrade to the one that stores it back.
extern uint8_t UpgradeOptionArray38[kOptionArray38Size];

struct OptionWords {
    int16_t w[6] = {};
};

// True when the option exists; the words are zero when it does not.
bool LoadUpgradeOption(uint16_t tag, OptionWords& out);
void SaveUpgradeOption(uint16_t tag, const OptionWords& words);

// Loads the option (zeros when missing), lets `change` edit it and stores it,
// so that a missing option is created.
template <typename Change>
void ChangeOptionStored(uint16_t tag, Change change)
{
    OptionWords words;
    LoadUpgradeOption(tag, words);
    change(words);
    SaveUpgradeOption(tag, words);
}

// Changes and stores the option only when it exists.
template <typename Change>
void ChangeOptionWhenPresent(uint16_t tag, Change change)
{
    OptionWords words;
    if (!LoadUpgradeOption(tag, words))
        return;
    change(words);
    SaveUpgradeOption(tag, words);
}

// The array's bytes from incidents 0, 1, ... of the option (missing bytes
// read as zero); true when its first incident exists.
bool LoadUpgradeOptionArray(uint16_t tag, uint16_t cmper, void* out, int32_t size);
// The same from incident `first` on: true when that incident exists.
bool LoadUpgradeOptionArrayFrom(uint16_t tag, uint16_t cmper, int16_t first, void* out, int32_t size);
// Stores the bytes as incidents 0, 1, ... (the last one padded with zeros)
// and deletes every incident beyond them.
void SaveUpgradeOptionArray(uint16_t tag, uint16_t cmper, const void* bytes, int32_t size);
// Stores the bytes as incidents 0, 1, ... (the last one padded with zeros),
// as saving each in turn would, and keeps every incident beyond them.
void SaveUpgradeOptionIncidents(uint16_t tag, uint16_t cmper, const void* bytes, int32_t size);
