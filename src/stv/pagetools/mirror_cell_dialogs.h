// The two dialogs that draw a mirror's own cell with handles over it: the
// note-list dialog (152) marks the notes a mirror shows (note list N of the
// mirror's frame, detail records 1045) and steps between the frame's lists;
// the beam-break dialog (154) marks the entries at which the mirror's beams
// break (detail records 1020 of the cell). A click on a handle toggles its
// mark; in the note-list view a band marks the handles inside it, adding to
// the marks with Shift. Each dialog keeps its handles in a selection list
// of its own. UI thread only.
#pragma once

#include <cstdint>

#include "velmar/entry/measure_staff_info.h"
#include "velmar/entry/tgraf.h"
#include "velmar/view/selection_list.h"
#include "win32/wintypes.h"
#include "resources/resource_ids.h"

constexpr int32_t kMirrorNoteListDialogId = IDD_MIRROR_NOTE_LIST;
constexpr int32_t kMirrorBeamBreakDialogId = IDD_MIRROR_BEAM_BREAK;
constexpr int kNoNoteListString = IDS_NO_NOTE_LIST;
constexpr int16_t kNoteListHandleKind = 1045;
constexpr int16_t kBeamBreakHandleKind = 1020;

enum : int {
    kNoteListDlgFrameId = 10,
    kNoteListDlgListId = 20,
    kNoteListDlgView = 30,
    kNoteListDlgPrevious = 40,
    kNoteListDlgNext = 50,
    kBeamBreakDlgFrameId = 10,
    kBeamBreakDlgView = 20,
};

// What both views draw: the mirror's frame in its cell, laid out over the
// view.
struct MirrorCellView {
    HWND view = nullptr;
    int16_t staff = 0;
    int16_t measure = 0;
    uint16_t frameId = 0;
    int32_t stopEntry = 0;
    TGRAF frame;
    SelectionList handles;
    int32_t staffY = 0;     // VVPU, y up from the view's bottom
    int32_t entryStart = 0; // VVPU
    MeasureStaffInfo info;

    // Loads and lays out the frame for the view's client area; false when
    // the frame cannot be loaded.
    bool Load();
};

struct MirrorNoteListDialogData {
    MirrorCellView cell;
    int16_t listId = 0;
    bool reloadMarks = false;
};

// Builds one handle per note of the displayed frame (key = entry number,
// aux data the note) into the view's own list, unmarked.
void BuildNoteHandles(MirrorCellView& cell);
// Stores the marked handles as note list `listId` of the frame (the lowest
// free id from 1 when it is 0; nothing when none is free), replacing it.
void SaveMirrorNoteList(MirrorNoteListDialogData& data);
// Marks the handles whose note is in the stored list (none for id 0).
void LoadMirrorNoteListMarks(MirrorNoteListDialogData& data);
// A left click in the note-list view: a handle under the point toggles;
// elsewhere a band from the point (ending at `bandEnd`) marks the handles
// inside it, replacing the marks unless Shift is held.
void NoteListViewClick(MirrorNoteListDialogData& data, POINT point, POINT bandEnd, bool shift);
INT_PTR MirrorNoteListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
// Dialog 152 over the cell of the tracker (current tracker list); on OK
// the list id shown last is written back.
bool RunMirrorNoteListDialog(HWND parent, int32_t trackerIndex, uint16_t frameId, int16_t* listId,
                             int32_t stopEntry);

struct MirrorBeamBreakDialogData {
    MirrorCellView cell;  // one handle per stored entry, marked where it breaks
    bool stored = false;
};

// Dialog 154: true when OK stored at least one break.
bool RunMirrorBeamBreakDialog(HWND parent, int32_t trackerIndex, uint16_t frameId);
INT_PTR MirrorBeamBreakDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* data);
