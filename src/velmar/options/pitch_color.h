// Pitch colours: notes can be drawn in a colour chosen by their pitch class
// (MIDI key modulo 12, 0 = C). The table is a document option kept in option
// record 113 in the layout below; the note drawer reads it, and the size of
// each stacked notehead layer, from here.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

constexpr uint16_t kPitchColorTableTag = 113;
constexpr int32_t kPitchClassCount = 12;
constexpr int32_t kPitchColorTableSize = 74;

#pragma pack(push, 1)
class PitchColorTable {
public:
    // The built-in colours.
    PitchColorTable() { ResetToDefaults(); }
    PitchColorTable(const PitchColorTable& other) { CopyFrom(other); }
    PitchColorTable& operator=(const PitchColorTable& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }

    // isDefault = 1 and the twelve built-in colours.
    void ResetToDefaults();
    // Index 0..11 stores the three 8-bit channels (x 256); others are ignored.
    void SetColor(int32_t index, COLORREF colour);
    // The colour of index 0..11; any other index answers the current drawing
    // colour.
    COLORREF GetColor(int32_t index) const;
    // The colour of a MIDI key (the remainder of its 16-bit value by 12).
    COLORREF GetColorForKey(int16_t key) const;

    uint8_t isDefault = 1;
    uint8_t pad = 0;
    uint16_t red[kPitchClassCount] = {};
    uint16_t green[kPitchClassCount] = {};
    uint16_t blue[kPitchClassCount] = {};

private:
    void CopyFrom(const PitchColorTable& other);
};
#pragma pack(pop)
static_assert(sizeof(PitchColorTable) == kPitchColorTableSize);

// The current document's table; the document-option store reads it from
// and writes it to record 113.
extern PitchColorTable DocPitchColors;

// Sets each of the twelve colours to the built-in one; true when any changed.
bool ResetColorArray(COLORREF colours[kPitchClassCount]);

// The size percent of a stacked notehead layer: 100 outside layers 1..5;
// the layer that is 2 for character 207 and 5 otherwise draws at 90; else
// 100, 94, 86, 80, 90 for layers 1 to 5.
int32_t NoteheadLayerPercent(int32_t layer, int32_t character);
