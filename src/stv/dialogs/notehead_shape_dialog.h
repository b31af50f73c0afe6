// Dialog 231: the notehead characters of a notehead shape list, one per
// duration class for every note of a sequence (the degrees of a scale). The
// user picks a class and a note by number or by name, sees its character and
// types another one or picks it from the symbol grid of the list's font. The
// list belongs to a staff (tag 1062) or a staff style (tag 1063). UI thread
// only.
#pragma once

#include <cstdint>

#include "velmar/records/notehead_shapes.h"
#include "velmar/records/fontspec.h"
#include "win32/wintypes.h"

constexpr int32_t kNoteShapeDialogTemplate = 231;
constexpr int32_t kNoteShapeUndo = 5121;
constexpr int kNoteShapeClassList = 1037;
constexpr int kNoteShapeNameList = 50181;

// Items of template 231.
enum : int {
    kNoteShapeByNumberRadio = 3,
    kNoteShapeByNameRadio = 4,
    kNoteShapeClassCombo = 6,
    kNoteShapeNumberField = 8,
    kNoteShapeSpin = 9,
    kNoteShapeCharField = 11,
    kNoteShapeGridButton = 12,
    kNoteShapeNameCombo = 13,
};

// Duration classes as the dialog counts them.
enum : int16_t {
    kNoteShapeQuarterClass = 1,  // quarter and shorter
    kNoteShapeHalfClass = 2,
    kNoteShapeWholeClass = 3,
    kNoteShapeBreveClass = 4,  // breve and longer
};

struct NoteShapeDialogData {
    HWND dialog = nullptr;
    FONTSPEC font{};
    int16_t currentClass = kNoteShapeQuarterClass;
    int16_t currentNote = 1;
    NOTESHAPES_LIST list;
    uint8_t chooseByName = 0;
    int16_t noteCount = 7;

    // Field 8 while choosing by number, combo 13 while choosing by name.
    void UpdateChooser();
    // Stores what the current note shows first when class or note change.
    void ShowNote(int16_t noteClass, int16_t note);
    // The first character of field 11 for the current class and note.
    void StoreNote();
};

// The column of the list a duration class draws from.
uint16_t NoteShapeColumnOfClass(int16_t noteClass);
// Combo 13 starts its names two notes into the sequence: its item for a
// note (both 1-based), and the note of an item.
int32_t NoteShapeNameItemForNote(int32_t note, int32_t count);
int32_t NoteShapeNoteForNameItem(int32_t item, int32_t count);
// The notes a list can hold: the most scale steps of the document's key
// formats (at least 7), never more than the list's entries.
int16_t NoteShapeNoteCount();

INT_PTR NoteShapeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// Dialog 231 on the staff's (tag 1062) or the style's (tag 1063) list; on
// OK the list is saved as one undoable edit. True on OK.
bool EditStaffNoteShapes(HWND parent, uint16_t id, const FONTSPEC& font);
bool EditNoteShapesOfKind1063(HWND parent, uint16_t id, const FONTSPEC& font);
