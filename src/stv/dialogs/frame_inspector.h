// A low-level editor of one frame (a staff, a measure, the current layer):
// the frame record's entry range, and for the entry and note in view their
// raw fields with every flag bit as a check box. The user steps through
// entries and notes, inserts and deletes them; OK writes the frame back in
// one undoable edit, Cancel takes back a deletion already recorded.
// UI thread only.
#pragma once

#include <cstdint>

#include "velmar/entry/tgraf.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int kFrameInspectorDialog = IDD_FRAME_INSPECTOR;
constexpr int32_t kFrameInspectorUndoId = IDS_FRAME_INSPECTOR_UNDO;

enum : int {
    kInspectorNumberListButton = 5,
    kInspectorFrameIdField = 10,
    kInspectorFirstEntryField = 20,
    kInspectorLastEntryField = 30,
    kInspectorEntryIndexField = 40,
    kInspectorEntryNumberField = 50,
    kInspectorDurationField = 60,
    kInspectorPositionField = 70,
    // Entry flag bit b has box 131 - b (bits 27-25, 18, 16, 9 and 5 have none).
    kInspectorEntryFlagBase = 131,
    kInspectorFlags2Bit6Clear = 132,
    kInspectorFlags2Bit5 = 133,
    kInspectorFlags2Bit9 = 16,
    kInspectorFlags2Bit8 = 17,
    kInspectorFlags2Bit12 = 18,
    kInspectorFlags2Bit10Clear = 281,
    kInspectorFlags2Bit11Clear = 282,
    kInspectorNextEntry = 150,
    kInspectorPreviousEntry = 160,
    kInspectorInsertEntry = 170,
    kInspectorDeleteEntry = 180,
    kInspectorNoteIndexField = 190,
    kInspectorFirstNoteBitBox = 200,  // note-word bits 31..24 in boxes 200..207
    kInspectorNoteIdField = 220,
    kInspectorNoteKeyField = 230,
    kInspectorNoteAlterationField = 240,
    kInspectorNextNote = 250,
    kInspectorPreviousNote = 260,
    kInspectorInsertNote = 270,
    kInspectorDeleteNote = 280,
    kInspectorNoteBit22Clear = 283,
    kInspectorNoteBit21Clear = 284,
    kInspectorNoteBit1 = 320,
    kInspectorNoteBit23 = 330,
};

// The entry flag bits the inspector shows no box for; storing clears them.
constexpr uint32_t kInspectorUnshownEntryBits = 0x0E000000u | 0x00040000u | 0x00010000u | 0x00000200u | 0x00000020u;

struct FrameInspectorRecord {
    int16_t entryIndex = 0;
    int16_t noteIndex = 0;
    int16_t staff = 0;
    int16_t measure = 0;
    int16_t layer = 0;
    uint16_t frameId = 0;
    bool percussion = false;
    int32_t notationKind = 0;
    TGRAF frame;
};

// True on OK.
bool RunFrameInspector(HWND parent, int16_t staff, int16_t measure);
INT_PTR FrameInspectorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Whether the inspector has opened its undo level (for the dialog's life).
bool FrameInspectorUndoOpen();
