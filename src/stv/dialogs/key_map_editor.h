// Editing the records of a key whose scale is its own (mode above 1, or a
// key word of 0x4000 and up): its key format, its key map in dialog 173 (a
// grid of steps, each diatonic or chromatic, and a keyboard view of them),
// its accidental tables, and the enabling and display operations of the key
// attribute dialogs. No command opens these; a key editing dialog calls them.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/records/key_format.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kKeyMapEditorDialogId = IDD_KEY_MAP_EDITOR;
// The editor's map: one word per step, at most 100 steps and one more.
constexpr int32_t kKeyMapEditorItems = 101;
constexpr int16_t kKeyMapMaxSteps = 100;
constexpr uint32_t kKeyMapDiatonicBit = 0x80000000u;
// Cells of the step grid per row.
constexpr int32_t kKeyMapGridColumns = 25;

// Items of dialog 173.
enum : int {
    kKeyMapGridItem = 5,
    kKeyMapAllDiatonicItem = 10,
    kKeyMapDefaultItem = 20,
    kKeyMapStepBar = 30,
    kKeyMapStepCountItem = 40,
    kKeyMapDiatonicCountItem = 50,
    kKeyMapKeyboardBox = 60,
    kKeyMapKeyboardItem = 70,
};

struct KeyMapEditorData {
    int16_t key = 0;
    KeyFormat format;
    uint32_t* map = nullptr;
    int16_t stepCount = 0;
    int16_t diatonicCount = 0;
    uint8_t keyboardView = 0;
    HWND dialog = nullptr;
    HWND stepBar = nullptr;
    HWND grid = nullptr;
    HWND keyboard = nullptr;
    HBRUSH textBrush = nullptr;
    HBRUSH windowBrush = nullptr;
};

// The id the key's records are kept under: the word from 0x4000 on, else
// its high byte.
uint16_t KeyRecordsId(uint16_t key);

// Other record 160 of the key into `format` (zero when missing); saving
// deletes every incidence first and writes incidence 0.
bool LoadKeyFormatOfKey(uint16_t key, KeyFormat* format);
bool SaveKeyFormatOfKey(uint16_t key, const KeyFormat& format);

// Dialog 173 on the key's map; on OK the format's steps and diatonic steps
// come back in `format` and the map is stored. True for OK.
bool EditKeyMap(uint16_t key, KeyFormat* format, HWND parent);

// The diatonic steps among the first `count` words, their indices rewritten
// 0, 1, 2 ... in order; every later word becomes a diatonic word.
int16_t RenumberKeyMap(uint32_t* map, int16_t count);

// The rectangle (grid client pixels) of cell `index`; false outside the map.
bool GetKeyMapCellRect(HWND grid, int32_t index, RECT* rect);
// The cell under a grid point below the step count; -1 when none.
int32_t KeyMapCellAt(const KeyMapEditorData& data, POINT point);

// The per-clef octave tables of the accidentals: for each clef, the rows 0 to
// `limit` - 1 of the sharp table go to detail 1033 and, for keys up to
// 0x3FFF, those of the flat table to 1032; then the key's attributes are
// marked as holding their own octaves.
void SaveAccidentalAmounts(uint16_t key, int16_t limit, const int16_t (*flatRows)[kKeyClefCount],
                           const int16_t (*sharpRows)[kKeyClefCount]);
// The order and amount arrays (rows 0 to `limit`, then a 0): sharps to 117
// and 115, and for keys up to 0x3FFF flats to 116 and 114.
void SaveAccidentalOrder(uint16_t key, int16_t limit, const int16_t* sharpOrder, const int16_t* sharpAmounts,
                         const int16_t* flatOrder, const int16_t* flatAmounts);

// Enabling of an amount editor (items 3 and 4) and an order editor (items 4
// to 7).
void EnableAccidentalAmountItems(HWND dialog, int16_t value, int16_t limit, uint16_t key);
void EnableAccidentalOrderItems(HWND dialog, int16_t position, int16_t count, int16_t limit, uint16_t key);
// Items 30, 40 and 50 show the key's tonic offset, the value its table lists
// for the tonic and its accidental count; 120, 130 and 140 are enabled
// unless the key is major or minor.
void ShowKeyNumbers(HWND dialog, uint16_t key);

// The key and count a key attribute dialog edits, with its scroll bar and
// preview.
struct KeyAttributeState {
    uint16_t key = 0;
    int16_t count = 0;
    HWND scrollBar = nullptr;
    HWND preview = nullptr;
};
// A new accidental count from the scroll bar: taken when it differs (and,
// for a major or minor key, stays within seven); the key is rebuilt, the bar
// moved to 127 - count, the preview redrawn and the numbers shown again.
// True when the count was taken.
bool ScrollKeyAttributeCount(HWND dialog, KeyAttributeState& state, int16_t count);
