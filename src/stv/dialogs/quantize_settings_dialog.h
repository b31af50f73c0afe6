// The quantization settings dialog (63607): the smallest note value that
// played notes are quantized to, how the quantizer works and whether it
// looks for tuplets, over a working copy of the program options that the
// MIDI file import, real-time transcription and the MIDI tool read. OK
// writes the copy back. UI thread only.
#pragma once

#include <cstdint>

#include "stv/parts/duration_radio_group.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kQuantizeSettingsDialog = IDD_QUANTIZE_SETTINGS;
// The further settings over the same copy, opened from button 12.
constexpr int kMoreQuantizeSettingsDialog = IDD_MORE_QUANTIZE_SETTINGS;
constexpr int kQuantizeUnitList = 1024;
// The MIDI menu's command that opens the settings.
constexpr unsigned kQuantizeSettingsCommand = ID_MIDI_QUANTIZATION_SETTINGS;
constexpr int kQuantizeTooShortMessage = IDS_QUANTIZE_TOO_SHORT_MESSAGE;
constexpr UINT kQuantizeTooShortBoxType = 49;
// Durations of 3 VDU or less cannot be quantized to.
constexpr int32_t kShortestQuantizeDuration = 3;

enum : int {
    kQuantizeModeCheck = 6,
    kQuantizeModeOffItem = 7,
    kQuantizeModeOnItem = 8,
    kQuantizeTupletCheck = 9,
    kQuantizeTupletOnItem = 10,
    kQuantizeTupletOffItem = 11,
    kQuantizeFirstPlainButton = 30,
    kQuantizeLastPlainButton = 37,
    kQuantizeFirstDottedButton = 38,
    kQuantizeLastDottedButton = 45,
    kQuantizeMoreButton = 12,
};

// Items of the further settings.
enum : int {
    kMoreQuantizeFlag5Check = 6,
    kMoreQuantizeFlag6Check = 7,
    kMoreQuantizeFlag3Check = 8,  // shown inverted
    kMoreQuantizeFlag363Check = 9,
    kMoreQuantizeFlag164Check = 10,
    kMoreQuantizeValue254Field = 11,
    kMoreQuantizeChoice0Radio = 12,
    kMoreQuantizeChoice1Radio = 13,
    kMoreQuantizeChoice2Radio = 14,
    kMoreQuantizeFlag252Check = 15,
    kMoreQuantizeCustomCheck = 16,
    kMoreQuantizeUnitCombo = 17,
    kMoreQuantizeUnitField = 18,
    kMoreQuantizeFlag436Check = 30,
    // Combo items 1..9 stand for 8192 >> (n - 1); item 10 is any other.
    kMoreQuantizeOtherItem = 10,
};

// Program options slots.
enum : int32_t {
    kQuantizeChoiceSlot = 2,
    kQuantizeFlag3Slot = 3,
    kQuantizeFlag5Slot = 5,
    kQuantizeFlag6Slot = 6,
    kQuantizeSmallestSlot = 8,
    kQuantizeModeSlot = 86,
    kQuantizeUnitSlot = 88,
    kQuantizeFlag164Slot = 164,
    kQuantizeFlag252Slot = 252,
    kQuantizeUseCustomSlot = 253,
    kQuantizeValue254Slot = 254,
    kQuantizeFlag363Slot = 363,
    kQuantizeFlag436Slot = 436,
};

// The working copy: every field loaded from its option (the custom value
// from the unit word's).
struct QuantizeSettingsCopy {
    QuantizeSettingsCopy();
    // Mode, unit word (half the smallest duration unless the custom value
    // is used) and smallest duration back into their options.
    void StoreDuration();
    // The eight flags, the choice and value 254; with the custom value in
    // use the copy's unit word becomes the custom value.
    void StoreOptions();

    int32_t mode = 0;
    int16_t unitWord = 0;
    int32_t smallest = 0;
    uint8_t flag5 = 0;
    uint8_t flag6 = 0;
    uint8_t flag3 = 0;
    uint8_t flag363 = 0;
    uint8_t flag436 = 0;
    uint8_t flag164 = 0;
    uint8_t flag252 = 0;
    uint8_t useCustom = 0;
    int16_t customValue = 0;
    int16_t value254 = 0;
    int32_t choice = 0;
    DurationRadioGroup durations;
};

// True on OK.
bool DoSettingsRecordDialog(HWND parent);
// The further settings (flags, the custom unit value, the choice and value
// 254) over the copy; OK stores the options. Runs from button 12 of the
// settings dialog; true on OK.
bool RunMoreQuantizeSettings(HWND parent, QuantizeSettingsCopy& copy);
INT_PTR MoreQuantizeSettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
