/*
 * Runs the dialogs that choose a mirror's source ranges, its options and its start position, each
 * working on a copy that reaches the caller only on OK. In the source dialog two draggable markers
 * lie over the displayed frame; StoreMarkedRange turns their positions into entry numbers, and
 * LoadMirrorSourceFrame shows a range by way of a temporary frame record. The options dialog sends
 * its changes through UpdateControls, which also keeps the flags consistent. LoadFrameForDisplay
 * and DrawFrameInControl lay out and paint a frame in a control, here and for the note-list and
 * beam-break views, through the shared graphics state.
 */
#include "stv/pagetools/mirror_dialogs.h"

#include "stv/measuretools/region_command_dialogs.h"
#include "stv/pagetools/mirror_cell_dialogs.h"
#include "stv/tools/region_option_passes.h"
#include "stv/ui/mouse_drag.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "velmar/db/record_access_other.h"
#include "velmar/entry/tentry.h"
#include "velmar/entrydraw/entry_draw_ctx.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/dialogs/dialog_items.h"
#include "velmar/records/layers.h"
#include "velmar/view/handle_size.h"
#include "velmar/view/view_position.h"
#include "win32/winuser.h"
#include "stv/ui/dialog_check_boxes.h"
#include "velmar/records/entry_flags.h"

// Pairs each check box with the entry flag bits it governs. A checked box means its bits are
// cleared in entryFlagMask. The last two boxes cover two bits each, and such a box shows as
// checked only when both are clear.
const MirrorAttributeBox kMirrorAttributeBoxes[10] = {
    {60, 0x400000}, {70, 0x200000}, {75, 0x8000}, {80, 0x100000}, {90, 0x4000},
    {100, 0x400},   {110, 0x80},    {120, 0x40},  {130, 0x18},    {140, 0x6},
};

namespace {

constexpr uint16_t kControlDrawFlags = 42519;
constexpr int16_t kDisplayPositionByTime = 1;
// Half the height of the staff (VVPU) and the margin the view leaves right.
constexpr int32_t kHalfStaffDevice = 12;
// Taken off the view's width before the entries are spread, so the last ones keep clear of the
// right edge.
constexpr int32_t kViewRightMargin = 96;
// Distance of a resting marker from the view's edge, and also the limit a drag can reach.
constexpr int32_t kMarkerInset = 4;
// The least distance a drag leaves between the two markers, provided the view is wide enough.
constexpr int32_t kMarkerGap = 8;
constexpr uint16_t kScoreStaffList = 0;

void Check(HWND dialog, int item, bool on)
{
    CheckDlgButton(dialog, item, on ? BST_CHECKED : BST_UNCHECKED);
}

void EnableItems(HWND dialog, std::initializer_list<int> items, bool enable)
{
    for (int item : items)
        EnableDlgItemIf(dialog, item, enable);
}

// True for valid entries that have a number. Only these can be named by a range, since a range is
// kept as entry numbers. A null entry is accepted and gives false.
bool IsStoredEntry(const TENTRY* entry)
{
    return entry && (entry->flags & kEntryValid) && entry->entryNumber != 0;
}

// The device x of an entry's left edge in the source view.
int32_t EntryDeviceX(const MirrorSourceDialogData& data, const TENTRY& entry)
{
    // Needs the frame as last laid out and the scale of 100 set by the load; otherwise the markers
    // are compared with the wrong places.
    return GlobalGState.VvpuToDevX(data.entryStart + entry.xPos);
}

// The index of the first valid entry at or right of device x; -1 when none.
int32_t EntryAtOrRightOf(const MirrorSourceDialogData& data, int32_t x)
{
    for (int32_t i = 0; i < data.frame.GetEntryCount(); ++i) {
        const TENTRY* entry = data.frame.GetEntry(i);
        if (!(entry->flags & kEntryValid))
            continue;
        // The slack of 24 units lets a marker a little to the right of an entry's left edge still
        // pick that entry and not the next.
        if (EntryDeviceX(data, *entry) + GlobalGState.VvpuToDevX(24) >= x)
            return i;
    }
    return -1;
}

RECT ClientOf(HWND window)
{
    RECT client{0, 0, 0, 0};
    if (window)
        GetClientRect(window, &client);
    return client;
}

// A marker of 0 has not been placed and rests just inside the edge. A drag can't produce 0 for the
// start marker, as its lower limit is kMarkerInset.
int32_t StartMarkerX(const MirrorSourceDialogData& data, const RECT& client)
{
    return data.startMarker != 0 ? data.startMarker : client.left + kMarkerInset;
}

int32_t EndMarkerX(const MirrorSourceDialogData& data, const RECT& client)
{
    return data.endMarker != 0 ? data.endMarker : client.right - kMarkerInset;
}

// Ranges are counted from 0 inside and from 1 on the screen.
void ShowRangeNumber(HWND dialog, const MirrorSourceDialogData& data)
{
    SetDlgItemShort(dialog, kMirrorSrcRangeNumber, int16_t(data.current + 1));
}

void RepaintView(const MirrorSourceDialogData& data)
{
    if (data.view)
        RedrawWindowNow(data.view, true);
}

// Sends both markers back to the edges. Positions belong to one layout, so this goes with every
// change of range or cell.
void ResetMarkers(MirrorSourceDialogData& data)
{
    data.startMarker = 0;
    data.endMarker = 0;
}

// The handle of a marker: a handle-sized box at the top of its line.
RECT MarkerHandle(int32_t x, const RECT& client)
{
    const int32_t halfW = GetHandleWidth() / 2;
    return RECT{x - halfW, client.top, x - halfW + GetHandleWidth(), client.top + GetHandleHeight()};
}

// Context of one drag. The pointer position is summed up without limits, so after an overshoot the
// marker stays at its limit until the pointer has come back to it.
struct MarkerDrag {
    MirrorSourceDialogData* data;
    RECT client;
    int marker;  // 1 start, 2 end
    int32_t pointerX;
};

// Each step moves the marker with the pointer, the start marker staying
// between the left edge and the end marker, the end marker between the
// start marker and the right edge.
void MarkerDragStep(int32_t dx, int32_t, void* context)
{
    auto* drag = static_cast<MarkerDrag*>(context);
    MirrorSourceDialogData& data = *drag->data;
    drag->pointerX += dx;
    const int32_t left = drag->client.left + kMarkerInset;
    const int32_t right = drag->client.right - kMarkerInset;
    // std::clamp needs its lower bound not above its upper one, hence the inner max and min. With
    // the end marker at 10, the start's upper bound would be 10 - 8 = 2, below the left limit of
    // 4, and is raised to 4.
    if (drag->marker == 1)
        data.startMarker = std::clamp(drag->pointerX, left, std::max(left, EndMarkerX(data, drag->client) - kMarkerGap));
    else
        data.endMarker =
            std::clamp(drag->pointerX, std::min(right, StartMarkerX(data, drag->client) + kMarkerGap), right);
    RepaintView(data);
}

INT_PTR MirrorSourceViewProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam, void* userData)
{
    auto* data = static_cast<MirrorSourceDialogData*>(userData);
    if (!data)
        return DefWindowProcA(view, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(view, &paint);
        const RECT client = ClientOf(view);
        if (dc) {
            HBRUSH window = GetSysColorBrush(COLOR_WINDOW);
            FillRect(dc, &client, window);
            // The frame is loaded anew on each paint, so its layout fits the present size, range
            // and layer. If that fails the frame is empty, and the staff and markers are still
            // drawn.
            LoadMirrorSourceFrame(*data, client.right - client.left, client.bottom - client.top);
            DrawFrameInControl(view, dc, data->frame, client, data->staffY, data->entryStart, data->staff,
                               data->measure, data->info);
            // The two markers: lines from a quarter handle below the top,
            // with their handles at the top.
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
            HGDIOBJ kept = SelectObject(dc, pen);
            for (const int32_t x : {StartMarkerX(*data, client), EndMarkerX(*data, client)}) {
                const RECT handle = MarkerHandle(x, client);
                MoveToEx(dc, x, client.top + GetHandleHeight() / 4, nullptr);
                LineTo(dc, x, client.bottom);
                FillRect(dc, &handle, window);
                FrameRect(dc, &handle, GetSysColorBrush(COLOR_WINDOWTEXT));
            }
            // A pen can't be deleted while it is selected into a device context, so the former one
            // goes back first.
            SelectObject(dc, kept);
            DeleteObject(pen);
        }
        EndPaint(view, &paint);
        ValidateRect(view, nullptr);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        const POINT point{int32_t(int16_t(LOWORD(lParam))), int32_t(int16_t(HIWORD(lParam)))};
        const RECT client = ClientOf(view);
        MarkerDrag drag{data, client, 0, point.x};
        const RECT start = MarkerHandle(StartMarkerX(*data, client), client);
        const RECT end = MarkerHandle(EndMarkerX(*data, client), client);
        // The start handle is tested first and so wins where the two handles overlap.
        if (PtInRect(&start, point))
            drag.marker = 1;
        else if (PtInRect(&end, point))
            drag.marker = 2;
        if (drag.marker != 0)
            TrackMouseDrag(view, point, &MarkerDragStep, &drag, 0);
        return 0;
    }
    default:
        return DefWindowProcA(view, message, wParam, lParam);
    }
}

// The view's frame loaded again for what is current now, then painted.
void ReloadView(MirrorSourceDialogData& data)
{
    const RECT client = ClientOf(data.view);
    LoadMirrorSourceFrame(data, client.right - client.left, client.bottom - client.top);
    RepaintView(data);
}

void OpenSourceDialog(HWND dialog, MirrorSourceDialogData& data)
{
    data.current = 0;
    ShowRangeNumber(dialog, data);
    // The view has to exist before the load below, which is given its client size.
    data.view = CreateDispControl(dialog, kMirrorSrcView, MirrorSourceViewProc, &data);
    FillComboFromResource(dialog, kMirrorSrcLayerCombo, kMirrorLayerList);
    // Layers count from 0, while their combo positions run from 1 to 4; layer 0 selects position
    // 1. SourceCommand reverses this.
    SetComboSel(dialog, kMirrorSrcLayerCombo, GetCurrentLayer() + 1);
    const RECT client = ClientOf(data.view);
    LoadMirrorSourceFrame(data, client.right - client.left, client.bottom - client.top);
}

void SourceCommand(HWND dialog, MirrorSourceDialogData& data, int item, int code)
{
    switch (item) {
    case IDOK:
        // The markers are only screen positions until they are stored, so OK takes them over into
        // the range before closing.
        StoreMarkedRange(data);
        EndDialogBool(dialog, 1);
        return;
    case IDCANCEL:
        EndDialogBool(dialog, 0);
        return;
    case kMirrorSrcPreviousRange:
    case kMirrorSrcNextRange:
        // Stored while the index and the layout still belong to the markers; after the step they
        // would be written into the wrong range. At the first or last range the index stays, and
        // the view is just reloaded.
        StoreMarkedRange(data);
        if (item == kMirrorSrcPreviousRange && data.current > 0)
            --data.current;
        else if (item == kMirrorSrcNextRange && data.current < data.count - 1)
            ++data.current;
        ResetMarkers(data);
        ShowRangeNumber(dialog, data);
        ReloadView(data);
        return;
    case kMirrorSrcInsertRange:
    case kMirrorSrcDeleteRange:
        // Takes the markers into the current range first, so that an insert shifts the range as
        // marked.
        StoreMarkedRange(data);
        if (item == kMirrorSrcInsertRange)
            InsertMirrorRange(data);
        else
            DeleteMirrorRange(data);
        ResetMarkers(data);
        ReloadView(data);
        return;
    case kMirrorSrcPreviousStaff:
    case kMirrorSrcNextStaff: {
        const IULIST list(kScoreStaffList);
        const int16_t slot = list.GetSlotFromInst(data.staff);
        // Slots start at 1, so slot 1 has no predecessor and gives 0. A result of 0 or less means
        // no neighbouring staff, and the dialog stays where it is.
        const int16_t other = item == kMirrorSrcPreviousStaff ? (slot > 1 ? list.GetInstFromSlot(slot - 1) : 0)
                                                              : list.GetInstFromSlot(slot + 1);
        if (other <= 0)
            return;
        data.staff = other;
        break;
    }
    case kMirrorSrcNextMeasure:
        if (data.measure >= GetMeasureCount())
            return;
        ++data.measure;
        break;
    case kMirrorSrcPreviousMeasure:
        if (data.measure <= 1)
            return;
        --data.measure;
        break;
    case kMirrorSrcLayerCombo: {
        const int position = GetComboSel(dialog, kMirrorSrcLayerCombo);
        // The combo sends other notifications as well; only a new selection at one of the four
        // layer positions counts.
        if (code != CBN_SELCHANGE || position < 1 || position > 4)
            return;
        // This changes the layer of the whole program for the time being; RunMirrorSourceDialog
        // puts the old one back.
        SetCurrentLayer(int16_t(position - 1));
        break;
    }
    default:
        return;
    }
    // Another cell: the current range is marked afresh over its layer,
    // the markers at the edges taking all of it.
    if (data.ranges && data.current >= 0 && data.current < data.count)
        data.ranges[data.current] = FrameRecord{};
    // The order matters: with the range empty, the first reload shows the layer's own frame, the
    // store then takes all of it between the resting markers, and the second reload shows the new
    // range.
    ResetMarkers(data);
    ReloadView(data);
    StoreMarkedRange(data);
    ReloadView(data);
}

// ---- Options ------------------------------------------------------------------

void ShowShortOrNone(HWND dialog, int item, int16_t value)
{
    SetDlgItemShort(dialog, item, value);
}

void OpenOptionsDialog(HWND dialog, MirrorOptionsDialogData& data)
{
    FrameOptionsRecord& o = data.options;
    SetDlgItemUShort(dialog, kMirrorOptFrameId, data.frameId);
    SetDlgItemShort(dialog, kMirrorOptSubstitutePitch, o.restMidiKey);
    // An empty mask and the mask flag don't go together, so the flag is dropped before the
    // controls are shown.
    if (o.entryFlagMask == 0)
        o.optionFlags = uint16_t(o.optionFlags & ~kFrameOptionReset);
    // These two open dialogs on the mirror's own frame. UpdateControls never enables or disables
    // either of them, so they stay off for the whole run.
    if (data.readOnly)
        EnableItems(dialog, {kMirrorOptRebeam, kMirrorOptNoteList}, false);
    // Transposition holds only with both the flag and a number of steps; if one is missing, the
    // rest is cleared too.
    if (o.steps == 0 || !(o.optionFlags & kFrameOptionTranspose)) {
        o.steps = 0;
        o.optionFlags = uint16_t(o.optionFlags & ~(kFrameOptionTranspose | kFrameOptionChromatic));
    }
    data.UpdateControls(dialog);
}

}  // namespace

// ---- The source dialog ------------------------------------------------------------

bool StoreMarkedRange(MirrorSourceDialogData& data)
{
    // The result tells whether the range changed, so false also covers an unchanged range and
    // markers that enclose nothing storable.
    if (!data.ranges || data.current < 0 || data.current >= data.count)
        return false;
    FrameRecord& range = data.ranges[data.current];
    // A frame without entries empties the range as well, dropping whatever it named before.
    if (data.frame.GetEntryCount() == 0) {
        const bool changed = range.firstEntry != 0 || range.lastEntry != 0;
        range = FrameRecord{};
        RepaintView(data);
        return changed;
    }
    const RECT client = ClientOf(data.view);
    // The start marker's entry is included and the end marker's is not. With five entries 0 to 4,
    // a start marker at rest and an end marker that picks entry 3, the range runs from entry 0 to
    // entry 2.
    const int32_t start = EntryAtOrRightOf(data, StartMarkerX(data, client));
    if (start < 0 || !IsStoredEntry(data.frame.GetEntry(start)))
        return false;
    int32_t end = EntryAtOrRightOf(data, EndMarkerX(data, client));
    // No entry at or right of the end marker means that the range goes through the last one.
    if (end < 0)
        end = data.frame.GetEntryCount();
    // The entry before the one at the end marker; an end marker at the
    // first entry marks nothing.
    int32_t last = end - 1;
    // Steps back over invalid entries, since a range has to end on one that can be named.
    while (last >= 0 && !(data.frame.GetEntry(last)->flags & kEntryValid))
        --last;
    if (last < start || !IsStoredEntry(data.frame.GetEntry(last)))
        return false;
    const int32_t first = data.frame.GetEntry(start)->entryNumber;
    const int32_t lastNumber = data.frame.GetEntry(last)->entryNumber;
    if (range.firstEntry == first && range.lastEntry == lastNumber)
        return false;
    // Clears the other fields too, so nothing from the former range clings to the new one.
    range = FrameRecord{};
    range.firstEntry = first;
    range.lastEntry = lastNumber;
    RepaintView(data);
    return true;
}

void InsertMirrorRange(MirrorSourceDialogData& data)
{
    if (!data.ranges || data.current < 0 || data.current >= data.count)
        return;
    // Copies from the back so that no range is overwritten before it has moved. The number of
    // ranges is fixed and the last one falls out: A B C D with current 1 becomes A, empty, B, C.
    for (int16_t i = int16_t(data.count - 1); i > data.current; --i)
        data.ranges[i] = data.ranges[i - 1];
    data.ranges[data.current] = FrameRecord{};
}

void DeleteMirrorRange(MirrorSourceDialogData& data)
{
    if (!data.ranges || data.current < 0 || data.current >= data.count)
        return;
    // Closes the gap from the front and leaves the last range empty: A B C D with current 1
    // becomes A, C, D, empty.
    for (int16_t i = data.current; i + 1 < data.count; ++i)
        data.ranges[i] = data.ranges[i + 1];
    data.ranges[data.count - 1] = FrameRecord{};
}

bool LoadMirrorSourceFrame(MirrorSourceDialogData& data, int32_t clientWidth, int32_t clientHeight)
{
    data.frame.Empty();
    if (data.staff <= 0 || data.measure <= 0 || data.measure > GetMeasureCount())
        return false;
    GState& gs = GlobalGState;
    gs.SetScale(100.0f, true, true);
    data.info.Load(data.staff, data.measure);
    // The staff's top line: the staff centred in the view.
    data.staffY = gs.DevToVvpuY((clientHeight + 2 * kHalfStaffDevice) / 2);
    data.rightEdge = gs.DevToVvpuX(clientWidth) - kViewRightMargin;
    float symbol = 0.0f;
    if (EGraphicsContext* context = gs.GetCurrentContext())
        symbol = context->GetCachedSymbolWidth();
    data.entryStart = int32_t(3.0f * (symbol > 0.0f ? symbol : 24.0f));
    // LoadFrameForDisplay takes the staff position for its entry layouts from here, so it is set
    // before the load.
    SetCursorStaffVPos(data.staffY);
    // The conditional yields a copy of the range, or an empty one when there is no current range;
    // the const reference keeps it alive to the end of the function.
    const FrameRecord& range = data.ranges && data.current >= 0 && data.current < data.count
                                   ? data.ranges[data.current]
                                   : FrameRecord{};
    uint16_t frameId = 0;
    const bool scratch = range.firstEntry != 0;
    // Frames are loaded by id, so a range that names entries is first written as a record under
    // the scratch id. Leftovers under that id are deleted beforehand, or the load could meet an
    // older range.
    if (scratch) {
        DeleteOtherRecords(kFrameRecordTag, kMirrorScratchFrameId, 0, 0x7FFF);
        CreateOtherRecord(kFrameRecordTag, kMirrorScratchFrameId, &range);
        frameId = kMirrorScratchFrameId;
    } else {
        // An empty range shows the whole frame of the current layer, which is how a cell just
        // reached appears.
        frameId = GetLayerFrameId(uint16_t(data.staff), uint16_t(data.measure), GetCurrentLayer(), true);
    }
    const int32_t width = data.rightEdge - data.entryStart;
    const bool loaded =
        frameId != 0 && LoadFrameForDisplay(data.staff, data.measure, data.frame, frameId, 0, width, data.info);
    // Removed whether or not the load worked, so the temporary frame doesn't remain among the
    // records.
    if (scratch)
        DeleteOtherRecords(kFrameRecordTag, kMirrorScratchFrameId, 0, 0x7FFF);
    return loaded;
}

INT_PTR MirrorSourceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<MirrorSourceDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        OpenSourceDialog(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    SourceCommand(dialog, *data, LOWORD(wParam), HIWORD(wParam));
    return TRUE;
}

bool RunMirrorSourceDialog(HWND parent, FrameRecord* ranges, int16_t count, int16_t staff, int16_t measure)
{
    if (!ranges || count <= 0)
        return false;
    GState& gs = GlobalGState;
    // Scale, measure origin and current layer are shared by the program and changed by the dialog,
    // so they are kept here and restored after OK and cancel alike.
    const float keptScale = gs.GetScale();
    const int32_t keptOrigin = gs.measureOrigin;
    const int16_t keptLayer = GetCurrentLayer();
    gs.SetScale(100.0f, true, true);
    gs.measureOrigin = 0;
    MirrorSourceDialogData data;
    data.count = count;
    data.staff = staff;
    data.measure = measure;
    // The dialog edits a copy: a cancel leaves the caller's ranges alone.
    FrameRecord working[kMirrorRangeCount];
    // No more ranges are edited than the working array holds; those of the caller beyond that
    // number are neither shown nor changed.
    const int16_t n = count < kMirrorRangeCount ? count : kMirrorRangeCount;
    for (int16_t i = 0; i < n; ++i)
        working[i] = ranges[i];
    data.ranges = working;
    data.count = n;
    const bool ok = RunDialogBoxBool(kMirrorSourceDialogId, MirrorSourceDialogProc, parent, &data, nullptr);
    if (ok)
        for (int16_t i = 0; i < n; ++i)
            ranges[i] = working[i];
    gs.SetScale(keptScale, true, true);
    gs.measureOrigin = keptOrigin;
    SetCurrentLayer(keptLayer);
    return ok;
}

// ---- The options dialog -----------------------------------------------------------

void MirrorOptionsDialogData::UpdateControls(HWND dialog)
{
    // Besides showing the record this corrects it, since f refers to the flags in place. Flags
    // that mean nothing without another one are cleared along with it, so the command handler may
    // switch off just the leading flag and leave the rest to this call.
    FrameOptionsRecord& o = options;
    uint16_t& f = o.optionFlags;
    const bool freeze = (f & kFrameOptionFreezeStem) != 0;
    Check(dialog, kMirrorOptFreezeStems, freeze);
    if (!freeze)
        f = uint16_t(f & ~(kFrameOptionFreezeStem | kFrameOptionStemUp));
    EnableItems(dialog, {kMirrorOptStemsUp, kMirrorOptStemsDown}, freeze);
    Check(dialog, kMirrorOptStemsUp, freeze && (f & kFrameOptionStemUp));
    Check(dialog, kMirrorOptStemsDown, freeze && !(f & kFrameOptionStemUp));

    const bool rebeam = (f & kFrameOptionRebeam) != 0;
    Check(dialog, kMirrorOptRebeam, rebeam);
    if (!rebeam)
        f = uint16_t(f & ~(kFrameOptionRebeam | kFrameOptionBeamBreaks));
    EnableItems(dialog, {kMirrorOptRebeamByTime, kMirrorOptRebeamAtEntries}, rebeam);
    Check(dialog, kMirrorOptRebeamByTime, rebeam && !(f & kFrameOptionBeamBreaks));
    Check(dialog, kMirrorOptRebeamAtEntries, rebeam && (f & kFrameOptionBeamBreaks));

    // All are unchecked first, so that one choice of each group can be checked below without the
    // former one remaining.
    for (int item : {kMirrorOptLostHidden, kMirrorOptLostVoice2Hidden, kMirrorOptLostRest, kMirrorOptLostPitch,
                     kMirrorOptNoLostPitch})
        Check(dialog, item, false);
    const std::initializer_list<int> lostItems = {kMirrorOptLostHidden, kMirrorOptLostVoice2Hidden,
                                                  kMirrorOptLostRest,   kMirrorOptLostLabel,
                                                  kMirrorOptLostPitch,  kMirrorOptNoLostPitch};
    // Lost-note choices apply only with the flag and a list id together. If either is missing,
    // both are cleared, along with the choices and the substitute pitch.
    if ((f & 0x2000) && o.noteListId != 0) {
        Check(dialog, kMirrorOptNoteList, true);
        EnableItems(dialog, lostItems, true);
        // Should both flags be set, the first one wins and the other is removed.
        if (f & kFrameOptionLostHidden) {
            f = uint16_t(f & ~kFrameOptionLostVoice2Hidden);
            Check(dialog, kMirrorOptLostHidden, true);
        } else {
            Check(dialog, (f & kFrameOptionLostVoice2Hidden) ? kMirrorOptLostVoice2Hidden : kMirrorOptLostRest, true);
        }
        if (f & kFrameOptionLostNotesPitch) {
            Check(dialog, kMirrorOptLostPitch, true);
        } else {
            o.restMidiKey = 0;
            Check(dialog, kMirrorOptNoLostPitch, true);
        }
    } else {
        o.noteListId = 0;
        o.restMidiKey = 0;
        f = uint16_t(f & ~(0x2000 | kFrameOptionLostHidden | kFrameOptionLostVoice2Hidden |
                           kFrameOptionLostNotesPitch));
        Check(dialog, kMirrorOptNoteList, false);
        EnableItems(dialog, lostItems, false);
    }
    ShowShortOrNone(dialog, kMirrorOptNoteListId, o.noteListId);
    SetDlgItemShort(dialog, kMirrorOptSubstitutePitch, o.restMidiKey);
    // The steps decide and the flag follows, so callers need only set the number of steps.
    if (o.steps != 0)
        f = uint16_t(f | kFrameOptionTranspose);
    else
        f = uint16_t(f & ~kFrameOptionTranspose);
    Check(dialog, kMirrorOptTranspose, o.steps != 0);

    const bool masked = (f & kFrameOptionReset) != 0;
    Check(dialog, kMirrorOptMask, masked);
    for (const MirrorAttributeBox& box : kMirrorAttributeBoxes) {
        EnableDlgItemIf(dialog, box.item, masked);
        // Checked only when none of the box's bits is left in the mask: with bit 0x8 cleared but
        // 0x10 still set, the box for 0x18 stays unchecked.
        Check(dialog, box.item, masked && o.entryFlagMask != 0 && (o.entryFlagMask & box.bits) == 0);
    }
}

void MirrorOptionsCommand(HWND dialog, MirrorOptionsDialogData& data, int item)
{
    FrameOptionsRecord& o = data.options;
    uint16_t& f = o.optionFlags;
    // The attribute boxes are looked up in the table first, so the switch below deals only with
    // the other controls. Starting from a full mask, checking the box for 0x40 leaves 0xFFFFFFBF.
    for (const MirrorAttributeBox& box : kMirrorAttributeBoxes) {
        if (box.item != item)
            continue;
        // The box shows the new state: checked suppresses its attributes.
        if (IsDlgItemChecked(dialog, item))
            o.entryFlagMask &= ~box.bits;
        else
            o.entryFlagMask |= box.bits;
        data.UpdateControls(dialog);
        return;
    }
    switch (item) {
    case kMirrorOptTranspose: {
        // The transposition dialog opens on the mirror's own interval when
        // it has one; a cancel leaves the mirror untransposed.
        if (o.steps != 0)
            SetRememberedTransposition(!(f & kFrameOptionChromatic), o.steps, 0);
        int16_t diatonic = 0, chromatic = 0;
        if (!AskTranspositionOptions(dialog, &diatonic, &chromatic, nullptr)) {
            o.steps = 0;
        } else if (diatonic != 0 || chromatic == 0) {
            // A diatonic interval goes before a chromatic one, and the chromatic number counts
            // only when the diatonic one is 0. If both are 0, the steps become 0 and
            // UpdateControls clears the transposition flag.
            o.steps = diatonic;
            f = uint16_t(f & ~kFrameOptionChromatic);
        } else {
            o.steps = chromatic;
            f = uint16_t(f | kFrameOptionChromatic);
        }
        break;
    }
    case kMirrorOptFreezeStems:
        // Freezing begins with stems up; thawing clears the direction too, as it has no meaning
        // alone.
        if (f & kFrameOptionFreezeStem)
            f = uint16_t(f & ~(kFrameOptionFreezeStem | kFrameOptionStemUp));
        else
            f = uint16_t(f | kFrameOptionFreezeStem | kFrameOptionStemUp);
        break;
    case kMirrorOptStemsUp:
        f = uint16_t(f | kFrameOptionStemUp);
        break;
    case kMirrorOptStemsDown:
        f = uint16_t(f & ~kFrameOptionStemUp);
        break;
    case kMirrorOptNoteList:
        if (f & 0x2000) {
            // Clearing this one flag is enough, because UpdateControls then resets the list id and
            // the lost-note choices.
            f = uint16_t(f & ~0x2000);
        } else {
            // The field shows 0 when there is no list, and the note-list dialog then finds a free
            // id when it stores. After a cancel the flag stays off.
            int16_t id = GetDlgItemShort(dialog, kMirrorOptNoteListId);
            if (RunMirrorNoteListDialog(dialog, data.trackerIndex, data.frameId, &id, 0)) {
                o.noteListId = id;
                if (id != 0)
                    f = uint16_t((f | 0x2000) & ~kFrameOptionLostNotesPitch);
            }
        }
        break;
    case kMirrorOptRebeam:
        if (f & kFrameOptionRebeam)
            f = uint16_t(f & ~(kFrameOptionRebeam | kFrameOptionBeamBreaks));
        else
            f = uint16_t(f | kFrameOptionRebeam);
        break;
    case kMirrorOptRebeamByTime:
        f = uint16_t(f & ~kFrameOptionBeamBreaks);
        break;
    case kMirrorOptRebeamAtEntries:
        // The flag is set only once the beam-break dialog has stored a break. Otherwise it remains
        // cleared, and UpdateControls moves the radio button back to beaming by time.
        f = uint16_t(f & ~kFrameOptionBeamBreaks);
        CheckRadioButton(dialog, kMirrorOptRebeamByTime, kMirrorOptRebeamAtEntries, kMirrorOptRebeamAtEntries);
        if (RunMirrorBeamBreakDialog(dialog, data.trackerIndex, data.frameId))
            f = uint16_t(f | kFrameOptionBeamBreaks);
        break;
    case kMirrorOptLostHidden:
        f = uint16_t((f | kFrameOptionLostHidden) & ~kFrameOptionLostVoice2Hidden);
        break;
    case kMirrorOptLostVoice2Hidden:
        f = uint16_t((f | kFrameOptionLostVoice2Hidden) & ~kFrameOptionLostHidden);
        break;
    case kMirrorOptLostRest:
        // Resting is the choice that has no flag of its own; it is what remains when the other two
        // are clear.
        f = uint16_t(f & ~(kFrameOptionLostHidden | kFrameOptionLostVoice2Hidden));
        break;
    case kMirrorOptLostPitch:
        f = uint16_t(f | kFrameOptionLostNotesPitch);
        // Read before UpdateControls runs, since that writes the record's value into the field and
        // would overwrite what was typed.
        o.restMidiKey = GetDlgItemShort(dialog, kMirrorOptSubstitutePitch);
        break;
    case kMirrorOptNoLostPitch:
        f = uint16_t(f & ~kFrameOptionLostNotesPitch);
        break;
    case kMirrorOptMask:
        if (f & kFrameOptionReset) {
            f = uint16_t(f & ~kFrameOptionReset);
            o.entryFlagMask = 0;
        } else {
            f = uint16_t(f | kFrameOptionReset);
            // A full mask suppresses nothing, so all attribute boxes start out enabled and
            // unchecked.
            o.entryFlagMask = 0xFFFFFFFFu;
        }
        break;
    default:
        return;
    }
    data.UpdateControls(dialog);
}

INT_PTR MirrorOptionsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<MirrorOptionsDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        OpenOptionsDialog(dialog, *data);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == IDOK) {
        // Typing in the pitch field doesn't touch the record, so the last text is fetched here,
        // and only when lost notes take a pitch.
        if (data->options.optionFlags & kFrameOptionLostNotesPitch)
            data->options.restMidiKey = GetDlgItemShort(dialog, kMirrorOptSubstitutePitch);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    MirrorOptionsCommand(dialog, *data, item);
    return TRUE;
}

namespace {

// The drag that makes mirrors over a region asks with the same dialog; the
// parts that need a mirror of its own (its note lists, its beam breaks)
// are not offered there.
bool RunDragMirrorOptions(uint8_t* options, int32_t size)
{
    // The options arrive as raw bytes, so the size is checked before a whole record is copied out.
    // The buffer is written only after OK.
    if (!options || size < int32_t(sizeof(FrameOptionsRecord)))
        return false;
    FrameOptionsRecord record{};
    std::memcpy(&record, options, sizeof(record));
    // No frame and no tracker go with this call, which is why the read-only form is asked for.
    if (!RunMirrorOptionsDialog(nullptr, 0, &record, -1, true))
        return false;
    std::memcpy(options, &record, sizeof(record));
    return true;
}

// The comma expression registers the function during static initialization; the constant itself
// just gives that call a place to run.
const bool g_dragOptionsInstalled = (SetMirrorOptionsRunner(&RunDragMirrorOptions), true);

}  // namespace

bool RunMirrorOptionsDialog(HWND parent, uint16_t frameId, FrameOptionsRecord* options, int32_t trackerIndex,
                            bool readOnly)
{
    if (!options)
        return false;
    MirrorOptionsDialogData data;
    data.frameId = frameId;
    data.options = *options;
    data.trackerIndex = trackerIndex;
    data.readOnly = readOnly;
    if (!RunDialogBoxBool(kMirrorOptionsDialogId, MirrorOptionsDialogProc, parent, &data, nullptr))
        return false;
    *options = data.options;
    return true;
}

// ---- The start-position dialogs -------------------------------------------------

namespace {

// Ordered from the largest down, because DecomposeStartPosition takes the first unit that divides
// the position. Entry i belongs to the button kStartPosFirstUnit + 10 * i, so the table and the
// buttons must keep the same order.
constexpr int32_t kStartUnits[] = {2048, 1536, 1024, 768, 512, 384, 256, 192, 128, 64};
constexpr int kDefaultUnitButton = 40;

INT_PTR StartScopeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void*)
{
    if (message == WM_INITDIALOG) {
        CheckRadioButton(dialog, kStartScopeThisCell, kStartScopeWholeMeasure, kStartScopeThisCell);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    switch (LOWORD(wParam)) {
    case IDOK:
        // The dialog's result is the id of the chosen button itself, with 0 left for a cancel.
        EndDialogResult(dialog, IsDlgItemChecked(dialog, kStartScopeWholeMeasure) ? kStartScopeWholeMeasure
                                                                         : kStartScopeThisCell);
        return TRUE;
    case IDCANCEL:
        EndDialogResult(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

int32_t StartPositionUnitOfButton(int button)
{
    // Only ids in steps of ten are unit buttons; any other id falls back to 1024.
    if (button >= kStartPosFirstUnit && button <= kStartPosLastUnit && button % 10 == 0)
        return kStartUnits[(button - kStartPosFirstUnit) / 10];
    return 1024;
}

void DecomposeStartPosition(int32_t position, int32_t* count, int* button)
{
    int32_t n = 1;
    int b = kDefaultUnitButton;
    // A position of 0, or one that no unit divides, such as 100, keeps the default of one default
    // unit. 3072 isn't a multiple of 2048 but is one of 1536, so it gives count 2 and the second
    // button.
    if (position != 0) {
        for (int i = 0; i < int(sizeof(kStartUnits) / sizeof(kStartUnits[0])); ++i) {
            if (position % kStartUnits[i] == 0) {
                n = position / kStartUnits[i];
                b = kStartPosFirstUnit + 10 * i;
                break;
            }
        }
    }
    if (count)
        *count = n;
    if (button)
        *button = b;
}

INT_PTR StartPositionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM, void* userData)
{
    auto* data = static_cast<StartPositionDialogData*>(userData);
    if (!data)
        return FALSE;
    if (message == WM_INITDIALOG) {
        int32_t count = 1;
        DecomposeStartPosition(data->position, &count, &data->checkedUnit);
        CheckRadioButton(dialog, kStartPosFirstUnit, kStartPosLastUnit, data->checkedUnit);
        SetDlgItemLong(dialog, kStartPosCount, count);
        SetDlgItemShort(dialog, kStartPosFrameId, data->frameId);
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    const int item = LOWORD(wParam);
    if (item == IDOK) {
        const uint16_t count = GetDlgItemUShort(dialog, kStartPosCount);
        // The position is the count times the unit, 3 times 256 giving 768. A count of 0 stores 0,
        // the same as the remove button.
        data->position = int32_t(count) * StartPositionUnitOfButton(data->checkedUnit);
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == kStartPosRemove) {
        data->position = 0;
        // Removing counts as an accepted change, so it ends like OK and the 0 reaches the caller.
        EndDialogBool(dialog, 1);
        return TRUE;
    }
    if (item == IDCANCEL) {
        EndDialogBool(dialog, 0);
        return TRUE;
    }
    if (item >= kStartPosFirstUnit && item <= kStartPosLastUnit && item % 10 == 0) {
        CheckRadioButton(dialog, kStartPosFirstUnit, kStartPosLastUnit, item);
        // OK works from this field and doesn't ask the radio buttons, so each click has to be
        // recorded here.
        data->checkedUnit = item;
        return TRUE;
    }
    return FALSE;
}

bool RunStartPositionDialog(HWND parent, int32_t* position, int16_t frameId)
{
    if (!position)
        return false;
    StartPositionDialogData data;
    data.position = *position;
    data.frameId = frameId;
    if (!RunDialogBoxBool(kStartPositionDialogId, StartPositionDialogProc, parent, &data, nullptr))
        return false;
    *position = data.position;
    return true;
}

int32_t RunStartPositionScopeDialog(HWND parent)
{
    return RunDialogBox(kStartPositionScopeDialogId, StartScopeDialogProc, parent, nullptr, nullptr);
}

// ---- Music in a control ------------------------------------------------------------

bool LoadFrameForDisplay(int16_t staff, int16_t measure, TGRAF& frame, uint16_t frameId, int32_t stopEntry,
                         int32_t width, const MeasureStaffInfo& info)
{
    GlobalGState.SetScale(100.0f, true, true);
    frame.Empty();
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    if (!frame.LoadFrameById(uint16_t(staff), uint16_t(measure), GetCurrentLayer(), frameId, percussion, true,
                             nullptr))
        return false;
    const KeySpec key(staff, measure);
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure);
    // Without a usable width, the entries keep the positions they were loaded with.
    if (width > 0)
        frame.PositionEntries(width, width, timeSig, false, kDisplayPositionByTime, 0, INT32_MAX, INT32_MAX, true);
    // Accidentals are worked out again only when the transposition reports a change, since the old
    // ones would no longer fit the pitches.
    if (info.transposition != 0 &&
        frame.Transpose(info.transposition, info.isTransposed != 0, &key, &key, false, false))
        frame.CalcAccidentals(&key);
    // Marks the stored entries that come before the stop entry: with entries 11, 12 and 13 and a
    // stop at 13, 11 and 12 are marked. If the stop entry isn't in the frame, all stored entries
    // are marked.
    if (stopEntry != 0) {
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            TENTRY* entry = frame.GetEntry(i);
            if (entry->entryNumber == stopEntry)
                break;
            if (IsStoredEntry(entry))
                entry->flags |= kEntryMarked;
        }
    }
    frame.ResetAutoFlagsInRange(0, INT32_MAX);
    frame.SetClefInRange(GetClefAtPosition(staff, measure, 0), 0, INT32_MAX);
    const StaffSpec spec(staff, measure, 0);
    // The setter returns the former position, so setting 0 and putting the value straight back is
    // a way to read it.
    const int32_t staffY = SetCursorStaffVPos(0);
    SetCursorStaffVPos(staffY);
    frame.ApplyStaffSpecToEntries(measure, spec, staffY, 0, INT32_MAX);
    // Comes last because the layouts build on the clef and the staff settings applied just above.
    frame.CalcEntryLayouts(0, 0, staff, measure, spec, &key, staffY, 0, INT32_MAX);
    return true;
}

void DrawFrameInControl(HWND, HDC dc, TGRAF& frame, const RECT& client, int32_t staffY, int32_t xOrigin,
                        int16_t staff, int16_t measure, const MeasureStaffInfo&)
{
    if (!dc)
        return;
    GState& gs = GlobalGState;
    // Screen drawing shares this state, so the values changed below are kept first and restored at
    // the end. The scale is not among them; the Run functions take care of that.
    const int32_t keptX = gs.GetHardDisplacementX();
    const int32_t keptY = gs.GetHardDisplacementY();
    const int32_t keptBase = gs.GetDeviceYBase();
    const int32_t keptOrigin = gs.measureOrigin;
    if (!gs.BeginOutputToDC(dc, 100.0f, kOutputScreen, false))
        return;
    gs.SetHardDisplacement(0, 0);
    // Music positions count upward, so the base is the bottom edge of the control.
    gs.SetDeviceYBase(client.bottom);
    gs.measureOrigin = 0;
    gs.ReleaseContextDC();
    gs.SetScale(100.0f, true, true);
    gs.SetFontScaling(100.0f, true);
    SetDrawFontOfKind(0);
    // Drawn before the entry test, so that an empty or failed frame still shows its staff.
    DrawStaffSegment(staffY, gs.DevToVvpuX(client.left), gs.DevToVvpuX(client.right));
    if (frame.GetEntryCount() > 0) {
        const KeySpec key(staff, measure);
        TIMESIG timeSig;
        timeSig.SetForStaffMeasure(staff, measure);
        const StaffSpec spec(staff, measure, 0);
        // Applied again because the staff position passed in here can differ from the cursor
        // position used when the frame was loaded.
        frame.ApplyStaffSpecToEntries(measure, spec, staffY, 0, INT32_MAX);
        frame.CalcEntryLayouts(0, 0, staff, measure, spec, &key, staffY, 0, INT32_MAX);
        frame.CalcEntryWidths(&key);
        // Shifts the entries by the same start that EntryDeviceX and the handle builders add; if
        // the two differed, markers and handles would stand beside their notes.
        gs.measureOrigin = xOrigin;
        ViewPosition position;
        position.Clear();
        EntryDrawCtx draw;
        draw.currentLayer = 0;
        draw.frames[0] = frame;
        draw.DrawFrame(kControlDrawFlags, position, timeSig, key, nullptr);
    }
    gs.EndOutput();
    gs.measureOrigin = keptOrigin;
    gs.SetHardDisplacement(keptX, keptY);
    gs.SetDeviceYBase(keptBase);
}
