/*
 * Draws a mirror's cell in a dialog control and lays clickable handles over it, one per note or
 * one per entry. MirrorCellView::Load lays out the frame for the control's size, so the control
 * must exist first; the handles are then placed from that layout and marked from the stored detail
 * records. Clicks change only the marks in the handle list. The marks become records when OK is
 * pressed, or when the note-list dialog steps to another list. Loading sets the shared graphics
 * scale to 100, and the two Run functions put the old scale back.
 */
#include "stv/pagetools/mirror_cell_dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "stv/entrytools/special_tool_handles.h"
#include "stv/pagetools/mirror_dialogs.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/enote.h"
#include "velmar/entry/frame_options.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/util/app_globals.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/util/tool_key_messages.h"
#include "velmar/view/handle_size.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "velmar/records/entry_flags.h"

namespace {

// Set in the note word of a used note slot; BuildNoteHandles stops at the first slot without it.
constexpr uint32_t kCellNoteUsed = 0x80000000u;
constexpr int32_t kCellViewRightMargin = 96;
constexpr int32_t kCellHalfStaffDevice = 12;

// A null window gives an empty rectangle, so callers can measure without testing the handle first.
RECT CellClientOf(HWND window)
{
    RECT client{0, 0, 0, 0};
    if (window)
        GetClientRect(window, &client);
    return client;
}

void Repaint(const MirrorCellView& cell)
{
    if (cell.view)
        RedrawWindowNow(cell.view, true);
}

// The handle of the list whose square holds the point.
SELECTIONS* HandleAt(SelectionList& list, POINT point)
{
    // The extra pixel makes the square that takes a click slightly larger than the one drawn: a
    // handle 8 wide answers up to 8 / 2 + 1 = 5 pixels either side of its point.
    const int32_t halfW = GetHandleWidth() / 2 + 1;
    const int32_t halfH = GetHandleHeight() / 2 + 1;
    // Runs from the last handle to the first, because PaintCell draws them in list order: where
    // two overlap, the one on top gets the click.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        SELECTIONS* item = list.GetAt(i);
        if (item && item->valid && std::abs(point.x - item->point.x) <= halfW &&
            std::abs(point.y - item->point.y) <= halfH)
            return item;
    }
    return nullptr;
}

void PaintCell(HWND view, MirrorCellView& cell)
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(view, &paint);
    if (dc) {
        const RECT client = CellClientOf(view);
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        // The music goes down before the handles, which would otherwise be covered by it.
        DrawFrameInControl(view, dc, cell.frame, client, cell.staffY, cell.entryStart, cell.staff, cell.measure,
                           cell.info);
        const int32_t halfW = GetHandleWidth() / 2;
        const int32_t halfH = GetHandleHeight() / 2;
        HBRUSH text = GetSysColorBrush(COLOR_WINDOWTEXT);
        for (int32_t i = 0; i < cell.handles.GetCount(); ++i) {
            const SELECTIONS* item = cell.handles.GetAt(i);
            if (!item || !item->valid)
                continue;
            // The right and bottom edges are counted from the left and top by the full handle
            // size, so an odd size isn't cut by the halving: a width of 7 runs from x - 3 to x +
            // 4.
            RECT box{item->point.x - halfW, item->point.y - halfH, item->point.x - halfW + GetHandleWidth(),
                     item->point.y - halfH + GetHandleHeight()};
            if (item->marked)
                FillRect(dc, &box, text);
            FrameRect(dc, &box, text);
        }
    }
    EndPaint(view, &paint);
    // Drops whatever became invalid during the drawing, so that it doesn't bring on another
    // WM_PAINT.
    ValidateRect(view, nullptr);
}

// Fills in the cell's staff and measure, without which Load refuses to work. On false the cell is
// untouched and the callers give up before opening a dialog.
bool CellOfTracker(int32_t trackerIndex, MirrorCellView& cell)
{
    IMTRACKER tracker;
    if (!GetTrackerAt(trackerIndex, &tracker))
        return false;
    cell.staff = tracker.staff;
    cell.measure = tracker.measure;
    return true;
}

void ShowListId(HWND dialog, int16_t listId)
{
    // Id 0 stands for no list yet and is shown as a text from the resources instead of a number.
    if (listId == 0) {
        char text[64] = {};
        LoadStringA(ResourceLibraryHandle, UINT(kNoNoteListString), text, int(sizeof text));
        SetDlgItemTextA(dialog, kNoteListDlgListId, text);
    } else {
        SetDlgItemUShort(dialog, kNoteListDlgListId, uint16_t(listId));
    }
}


INT_PTR NoteListViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<MirrorNoteListDialogData*>(userData);
    if (!data)
        return DefWindowProcA(view, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        // A pending reload has to come before the drawing, so that the marks painted belong to the
        // list id now current.
        if (data->reloadMarks) {
            LoadMirrorNoteListMarks(*data);
            data->reloadMarks = false;
        }
        PaintCell(view, data->cell);
        return 0;
    case WM_LBUTTONDOWN: {
        // The words go through int16_t so that a position left of or above the view stays
        // negative: 0xFFFF becomes -1, not 65535.
        const POINT point{int32_t(int16_t(LOWORD(lParam))), int32_t(int16_t(HIWORD(lParam)))};
        // The band's far corner is where the button comes up; without a
        // queued release the band is the point alone.
        POINT end = point;
        MSG msg;
        // Takes only mouse messages that are already queued and doesn't wait for more. The release
        // ends the loop, so later input stays in the queue.
        while (PeekMessageA(&msg, view, WM_MOUSEMOVE, WM_LBUTTONUP, PM_REMOVE)) {
            end = POINT{int32_t(int16_t(LOWORD(msg.lParam))), int32_t(int16_t(HIWORD(msg.lParam)))};
            if (msg.message == WM_LBUTTONUP)
                break;
        }
        NoteListViewClick(*data, point, end, (wParam & MK_SHIFT) != 0 || GetModifierKeyState(1));
        Repaint(data->cell);
        return 0;
    }
    default:
        return DefWindowProcA(view, message, wParam, lParam);
    }
}

void StepList(HWND dialog, MirrorNoteListDialogData& data, int16_t by)
{
    // The marks exist only in the handles, so they are stored under the old id before it changes.
    // With id 0 the save picks a free id first: if that is 1, Next goes on to list 2 and Previous
    // returns to 0.
    SaveMirrorNoteList(data);
    data.listId = int16_t(data.listId + by);
    ShowListId(dialog, data.listId);
    data.reloadMarks = true;
    LoadMirrorNoteListMarks(data);
    // Were the flag left up, the next paint would load the stored marks again and wipe out clicks
    // made since.
    data.reloadMarks = false;
    Repaint(data.cell);
}

// ---- Beam breaks -----------------------------------------------------------

int32_t BreakPositionOf(const DETAILBLOCK& block)
{
    // The position is 32 bits wide and lies across words 1 and 2, after the frame id in word 0. It
    // is copied bytewise because the 16-bit words promise no alignment for an int32_t.
    // StoreBeamBreaks writes the same layout.
    int32_t position = 0;
    std::memcpy(&position, &block.words[1], sizeof(position));
    return position;
}

INT_PTR BeamBreakViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<MirrorBeamBreakDialogData*>(userData);
    if (!data)
        return DefWindowProcA(view, message, wParam, lParam);
    if (message == WM_PAINT) {
        PaintCell(view, data->cell);
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        const POINT point{int32_t(int16_t(LOWORD(lParam))), int32_t(int16_t(HIWORD(lParam)))};
        // A click beside the handles changes nothing; there is no band in this view.
        if (SELECTIONS* item = HandleAt(data->cell.handles, point)) {
            item->marked = !item->marked;
            Repaint(data->cell);
        }
        return 0;
    }
    return DefWindowProcA(view, message, wParam, lParam);
}

bool OpenBeamBreakDialog(HWND dialog, MirrorBeamBreakDialogData& data)
{
    SetDlgItemUShort(dialog, kBeamBreakDlgFrameId, data.cell.frameId);
    // The view is created before Load, which measures its client area to lay out the frame.
    data.cell.view = CreateDispControl(dialog, kBeamBreakDlgView, BeamBreakViewProc, &data);
    if (!data.cell.Load())
        return false;
    const RECT client = CellClientOf(data.cell.view);
    STVLIST<DETAILBLOCK> breaks;
    // The records belong to the whole cell, so this list can hold breaks of other frames too; the
    // loop below compares the frame id in word 0.
    LoadAllDetailRecords(kFrameBeamBreakTag, uint16_t(data.cell.staff), uint16_t(data.cell.measure), breaks);
    data.cell.handles.Clear(false);
    for (int32_t i = 0; i < data.cell.frame.GetEntryCount(); ++i) {
        const TENTRY* entry = data.cell.frame.GetEntry(i);
        // Entries without a number are not stored ones and get no handle, so no break can be set
        // on them.
        if (!(entry->flags & kEntryValid) || entry->entryNumber == 0)
            continue;
        SELECTIONS item;
        item.itemKind = kBeamBreakHandleKind;
        item.SetKey(uint32_t(entry->entryNumber));
        // StoreBeamBreaks writes this position into the record; the entry number in the key is not
        // stored there.
        item.toolWords[0] = entry->elapsed;
        // All handles sit on one line two thirds down the view: in a view 90 pixels high, at y =
        // 60.
        item.point = POINT{GlobalGState.VvpuToDevX(data.cell.entryStart + entry->xPos),
                           client.top + (client.bottom - client.top) * 2 / 3};
        for (int32_t b = 0; b < breaks.GetCount(); ++b) {
            const DETAILBLOCK& block = breaks.GetItems()[b];
            if (uint16_t(block.words[0]) == data.cell.frameId && BreakPositionOf(block) == entry->elapsed)
                item.marked = true;
        }
        data.cell.handles.Add(item);
    }
    return true;
}

// The breaks of the cell's other frames stay; this frame's are replaced
// by the marked handles. The engine reads a break as the position of the
// entry it falls on.
bool StoreBeamBreaks(MirrorBeamBreakDialogData& data)
{
    const uint16_t staff = uint16_t(data.cell.staff);
    const uint16_t measure = uint16_t(data.cell.measure);
    STVLIST<DETAILBLOCK> all;
    // Everything is read before the delete, because the delete goes by cell and takes the breaks
    // of the other frames with it. Those are created again from this copy.
    LoadAllDetailRecords(kFrameBeamBreakTag, staff, measure, all);
    DeleteDetailRecords(kFrameBeamBreakTag, staff, measure, 0, 0x7FFF);
    for (int32_t b = 0; b < all.GetCount(); ++b)
        if (uint16_t(all.GetItems()[b].words[0]) != data.cell.frameId)
            CreateDetailRecord(kFrameBeamBreakTag, staff, measure, &all.GetItems()[b]);
    int32_t stored = 0;
    for (int32_t i = 0; i < data.cell.handles.GetCount(); ++i) {
        const SELECTIONS* item = data.cell.handles.GetAt(i);
        if (!item || !item->valid || !item->marked)
            continue;
        DETAILBLOCK block{};
        block.words[0] = int16_t(data.cell.frameId);
        const int32_t position = item->toolWords[0];
        std::memcpy(&block.words[1], &position, sizeof(position));
        // Only records that were really created count. With nothing marked, the frame's old breaks
        // are gone and the result is false, which also makes the dialog end with 0.
        if (CreateDetailRecord(kFrameBeamBreakTag, staff, measure, &block) >= 0)
            ++stored;
    }
    return stored > 0;
}

}  // namespace

bool MirrorCellView::Load()
{
    // Emptied before the checks, so that a failed load leaves no entries of an earlier frame
    // behind.
    frame.Empty();
    if (staff <= 0 || measure <= 0 || frameId == 0)
        return false;
    const RECT client = CellClientOf(view);
    GState& gs = GlobalGState;
    // The conversions below and the later placing of handles rely on this scale; the Run functions
    // restore the caller's.
    gs.SetScale(100.0f, true, true);
    info.Load(staff, measure);
    // The y counts up from the bottom, and the top line lies half a staff above the middle: a view
    // 100 pixels high gives (100 + 24) / 2 = 62, which is 12 above 50.
    staffY = gs.DevToVvpuY((client.bottom - client.top + 2 * kCellHalfStaffDevice) / 2);
    float symbol = 0.0f;
    if (EGraphicsContext* context = gs.GetCurrentContext())
        symbol = context->GetCachedSymbolWidth();
    // Leaves three symbol widths before the first entry. Without a context, or with a cached width
    // of 0, 24 is used, giving 72.
    entryStart = int32_t(3.0f * (symbol > 0.0f ? symbol : 24.0f));
    const int32_t width = gs.DevToVvpuX(client.right - client.left) - kCellViewRightMargin - entryStart;
    if (!LoadFrameForDisplay(staff, measure, frame, frameId, stopEntry, width, info))
        return false;
    const KeySpec key(staff, measure);
    // The note ids are what stored lists refer to, so they must be assigned before
    // BuildNoteHandles copies the notes into the handles.
    frame.AssignNoteIds(false, &key);
    return true;
}

// Needs a cell that Load has laid out, as the positions come from the frame. Clearing first keeps
// a second call from doubling the handles.
void BuildNoteHandles(MirrorCellView& cell)
{
    cell.handles.Clear(false);
    const RECT client = CellClientOf(cell.view);
    for (int32_t i = 0; i < cell.frame.GetEntryCount(); ++i) {
        const TENTRY* entry = cell.frame.GetEntry(i);
        if (!(entry->flags & kEntryValid) || !(entry->flags & kEntryIsNote) || entry->entryNumber == 0)
            continue;
        const int32_t x = GlobalGState.VvpuToDevX(cell.entryStart + entry->xPos);
        // Used slots are taken to lie at the front, so the first unused one ends the entry.
        for (int16_t n = 0; n < entry->noteCount && n < kMaxEntryNotes; ++n) {
            if (!(entry->notes[n].noteWord & kCellNoteUsed))
                break;
            SELECTIONS item;
            item.itemKind = kNoteListHandleKind;
            // The notes of a chord share this key; only the note in the aux data tells their
            // handles apart.
            item.SetKey(uint32_t(entry->entryNumber));
            NoteSelectStuff stuff;
            stuff.note = entry->notes[n];
            item.SetAuxData(stuff);
            // Turns the upward y into a client y counted downward: with the bottom at 100, a
            // height of 40 pixels gives 60.
            item.point = POINT{x, client.bottom - GlobalGState.VvpuToDevY(entry->staffRefY + entry->noteY[n])};
            cell.handles.Add(item);
        }
    }
}

void SaveMirrorNoteList(MirrorNoteListDialogData& data)
{
    const uint16_t frameId = data.cell.frameId;
    // A list without an id gets one here, kept in the data so that the dialog can hand it back. If
    // none is found, nothing is stored.
    if (data.listId == 0)
        data.listId = int16_t(FindFreeDetailCmp2(kFrameNoteListTag, frameId, 1));
    if (data.listId == 0)
        return;
    const uint16_t listId = uint16_t(data.listId);
    // The old list is removed whole and rebuilt from the marks, so unmarked notes drop out. With
    // no marks the list ends up without records, while its id stays.
    DeleteDetailRecords(kFrameNoteListTag, frameId, listId, 0, 0x7FFF);
    for (int32_t i = 0; i < data.cell.handles.GetCount(); ++i) {
        const SELECTIONS* item = data.cell.handles.GetAt(i);
        const auto* stuff = item ? dynamic_cast<const NoteSelectStuff*>(item->GetAuxData()) : nullptr;
        if (!stuff || !item->valid || !item->marked)
            continue;
        DETAILBLOCK block{};
        const int32_t entryNumber = int32_t(item->GetKey());
        // The entry number fills words 0 and 1, the note id word 2. LoadMirrorNoteListMarks reads
        // the same layout.
        std::memcpy(&block.words[0], &entryNumber, sizeof(entryNumber));
        block.words[2] = GetNoteId(stuff->note);
        CreateDetailRecord(kFrameNoteListTag, frameId, listId, &block);
    }
}

void LoadMirrorNoteListMarks(MirrorNoteListDialogData& data)
{
    // Id 0 returns before the unmarking, so the handles keep the marks they have; freshly built
    // ones have none.
    if (data.listId == 0)
        return;
    data.cell.handles.UnmarkAll();
    STVLIST<DETAILBLOCK> stored;
    LoadAllDetailRecords(kFrameNoteListTag, data.cell.frameId, uint16_t(data.listId), stored);
    for (int32_t i = 0; i < data.cell.handles.GetCount(); ++i) {
        SELECTIONS* item = data.cell.handles.GetAt(i);
        const auto* stuff = item ? dynamic_cast<const NoteSelectStuff*>(item->GetAuxData()) : nullptr;
        if (!stuff || !item->valid)
            continue;
        for (int32_t k = 0; k < stored.GetCount(); ++k) {
            const DETAILBLOCK& block = stored.GetItems()[k];
            int32_t entryNumber = 0;
            std::memcpy(&entryNumber, &block.words[0], sizeof(entryNumber));
            // Both parts must agree, as the entry number alone would mark every note of a chord.
            if (entryNumber == int32_t(item->GetKey()) && block.words[2] == GetNoteId(stuff->note)) {
                item->marked = true;
                break;
            }
        }
    }
}

void NoteListViewClick(MirrorNoteListDialogData& data, POINT point, POINT bandEnd, bool shift)
{
    SelectionList& list = data.cell.handles;
    // A handle under the press wins over the band, and its toggle leaves the other marks alone
    // even without Shift.
    if (SELECTIONS* item = HandleAt(list, point)) {
        item->marked = !item->marked;
        return;
    }
    // Sorted corners let the band be drawn in either direction: from (50, 40) to (10, 90) it
    // covers x 10 to 50 and y 40 to 90, edges included. A plain click on an empty spot gives a
    // band of one point and so just clears the marks.
    const RECT band{std::min(point.x, bandEnd.x), std::min(point.y, bandEnd.y), std::max(point.x, bandEnd.x),
                    std::max(point.y, bandEnd.y)};
    if (!shift)
        list.UnmarkAll();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        SELECTIONS* item = list.GetAt(i);
        if (item && item->valid && item->point.x >= band.left && item->point.x <= band.right &&
            item->point.y >= band.top && item->point.y <= band.bottom)
            item->marked = true;
    }
}

INT_PTR MirrorNoteListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<MirrorNoteListDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        data->cell.view = CreateDispControl(dialog, kNoteListDlgView, NoteListViewProc, data);
        // Without a frame there is nothing to mark, so the dialog closes at once with the result
        // of a cancel.
        if (!data->cell.Load()) {
            EndDialogBool(dialog, 0);
            return TRUE;
        }
        BuildNoteHandles(data->cell);
        SetDlgItemUShort(dialog, kNoteListDlgFrameId, data->cell.frameId);
        ShowListId(dialog, data->listId);
        data->reloadMarks = true;
        LoadMirrorNoteListMarks(*data);
        data->reloadMarks = false;
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        SaveMirrorNoteList(*data);
        EndDialogBool(dialog, 1);
        return TRUE;
    case IDCANCEL:
        // Drops the marks of the list on show; lists already stored by Previous or Next stay
        // stored.
        data->cell.handles.Clear(false);
        EndDialogBool(dialog, 0);
        return TRUE;
    case kNoteListDlgPrevious:
        StepList(dialog, *data, -1);
        return TRUE;
    case kNoteListDlgNext:
        StepList(dialog, *data, 1);
        return TRUE;
    default:
        return FALSE;
    }
}

bool RunMirrorNoteListDialog(HWND parent, int32_t trackerIndex, uint16_t frameId, int16_t* listId,
                             int32_t stopEntry)
{
    if (!listId)
        return false;
    GState& gs = GlobalGState;
    const float keptScale = gs.GetScale();
    MirrorNoteListDialogData data;
    data.cell.frameId = frameId;
    data.cell.stopEntry = stopEntry;
    data.listId = *listId;
    if (!CellOfTracker(trackerIndex, data.cell))
        return false;
    const bool ok = RunDialogBoxBool(kMirrorNoteListDialogId, MirrorNoteListDialogProc, parent, &data, nullptr);
    // The id can differ from the one passed in, through stepping or because the save picked a free
    // one.
    if (ok)
        *listId = data.listId;
    gs.SetScale(keptScale, true, true);
    return ok;
}

INT_PTR MirrorBeamBreakDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<MirrorBeamBreakDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        if (!OpenBeamBreakDialog(dialog, *data))
            EndDialogBool(dialog, 0);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    if (LOWORD(wParam) == IDOK) {
        data->stored = StoreBeamBreaks(*data);
        // OK without a stored break ends like a cancel, so the caller doesn't switch to breaking
        // at entries.
        EndDialogBool(dialog, data->stored ? 1 : 0);
        return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

bool RunMirrorBeamBreakDialog(HWND parent, int32_t trackerIndex, uint16_t frameId)
{
    MirrorBeamBreakDialogData data;
    data.cell.frameId = frameId;
    if (!CellOfTracker(trackerIndex, data.cell))
        return false;
    const float keptScale = GlobalGState.GetScale();
    const bool ok = RunDialogBoxBool(kMirrorBeamBreakDialogId, MirrorBeamBreakDialogProc, parent, &data, nullptr);
    GlobalGState.SetScale(keptScale, true, true);
    return ok && data.stored;
}
