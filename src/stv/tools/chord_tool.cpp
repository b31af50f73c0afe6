/*
 * Runs the chord tool: clicks, keys, menu commands and paints arrive at ChordTool's overrides,
 * which mostly pass them to the free handler functions. Those handlers share one entry field, the
 * chord cursor, the chord entry index and the selection list, whose items stand for the drawn
 * symbols and fretboards. In typed entry a click sets the cursor and opens the field; closing it
 * commits the text as a new or changed chord, and some keys then step the cursor and open the
 * field again. Items find their chord by staff, measure and index, so a deletion has to renumber
 * those behind it.
 */
#include "stv/tools/chord_tool.h"
#include "stv/markingtools/base_line_window.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "velmar/reports/staff_tracker_find.h"
#include "velmar/graphics/gstate_scales.h"
#include "velmar/reports/tracker_hit_tests.h"
#include "stv/dialogs/fret_style_dialog.h"
#include "stv/dialogs/fretboard_edit_dialog.h"
#include "velmar/records/baseline_records.h"
#include "stv/markingtools/beat_attachment.h"
#include "stv/markingtools/chord_attachment_line.h"
#include "velmar/options/chord_options.h"
#include "velmar/options/document_options.h"
#include "velmar/view/page_tool_services.h"
#include "velmar/view/staff_measure_redraw.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/reports/chord_reports.h"
#include "velmar/reports/current_tracker.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/music_window.h"
#include "stv/texttools/edit_text_block_session.h"
#include "stv/tools/chord_drag.h"
#include "stv/tools/selections.h"
#include "velmar/graphics/gstate.h"
#include "stv/tools/stv_track_mouse.h"
#include "stv/tools/tool_registration.h"
#include "stv/tools/tool_table.h"
#include "stv/ui/context_popup_menu.h"
#include "stv/ui/document_views.h"
#include "velmar/chords/chord_assign.h"
#include "velmar/chords/chord_naming.h"
#include "velmar/options/chord_playback_switch.h"
#include "velmar/chords/chord_position.h"
#include "velmar/chords/chord_text_parse.h"
#include "stv/tools/chord_tool_state.h"
#include "velmar/chords/fret_glyph_library.h"
#include "velmar/chords/standard_chord_suffixes.h"
#include "velmar/chords/measure_chord_drawing.h"
#include "stv/tools/midi_chord_input.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/key_spec.h"
#include "velmar/spacing/auto_respace.h"
#include "velmar/graphics/draw_font.h"
#include "velmar/util/bounded_copy.h"
#include "velmar/options/default_fonts.h"
#include "win32/winuser.h"

namespace {

// Key codes the field and the tool look at.
constexpr uint32_t kChordKeyTab = 9;
constexpr uint32_t kChordKeySpace = 32;
// From here down to Backspace the codes are Windows virtual keys with 0x10000 added: VK_LEFT is
// 0x25, so Left is 0x10025. Tab, Space and the two sign keys below carry the plain code, so a new
// key must be given in the form it arrives in.
constexpr uint32_t kChordKeyEnter = 0x1000D;
constexpr uint32_t kChordKeyEscape = 0x1001B;
constexpr uint32_t kChordKeyLeft = 0x10025;
constexpr uint32_t kChordKeyUp = 0x10026;
constexpr uint32_t kChordKeyRight = 0x10027;
constexpr uint32_t kChordKeyDown = 0x10028;
constexpr uint32_t kChordKeyDelete = 0x1002E;
constexpr uint32_t kChordKeyBackspace = 0x10008;
// Control with these keys closes the field and goes on to the window.
constexpr uint32_t kChordKeyMinusSign = 0xBD;
constexpr uint32_t kChordKeyPlusSign = 0xBB;
// Extra edit commands of the field.
constexpr int32_t kChordFieldCut = 34026;
constexpr int32_t kChordFieldPaste = 34027;
constexpr int32_t kChordFieldCopy = 34028;
// Commands the handler takes without an effect in this system.
constexpr int32_t kChordIdleCommands[] = {53122, 53123, 53124, 64622};
// The view hints of the tool.
constexpr uint32_t kChordNudgeViewsHint = 16;
constexpr uint32_t kChordRelayoutViewsHint = 4104;
constexpr uint32_t kChordStyleViewsHint = 0x1000;
// Raising the chord baseline default when fretboards show, and where the
// fretboard baseline default goes from it.
constexpr int32_t kFretboardShownBaselineLift = 144;
constexpr int32_t kFretboardBaselineFromChord = 102;
// The chord symbol font of the document's font table.
constexpr int16_t kChordEntryFontEntry = 4;

// The one entry field the handlers share. Its staff, measure and position name the place being
// edited, while the chord's index is kept apart behind GetChordEntryIndex; both have to agree
// before the field is opened or committed.
ChordEntryField theChordEntryField;

// The pointer is borrowed from the current view's tracker list, not owned. Callers hand on the -1
// of a failed staff search without testing it and check the result for null instead.
const IMTRACKER* ChordToolTracker(int32_t index)
{
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    return list ? list->GetTracker(index) : nullptr;
}

// Undoes a staff reduction: a length of 30 on a staff at 75 percent becomes 40. Halves round away
// from zero, so -5 at 200 percent gives -3. The percent must not be zero; OpenChordEntryAt puts
// 100 in place of a value that is zero or less.
int32_t ChordToolRoundPercent(int32_t value, int32_t percent)
{
    return int32_t(std::lround(double(value) * 100.0 / double(percent)));
}

HWND ChordToolView()
{
    return GetMusicWindowItem(kMusicViewItem);
}

void RedrawChordCursorCell()
{
    RedrawCell(GetChordCursorStaff(), GetChordCursorMeasure());
}

void RefreshChordBaselineWindow()
{
    ChordBaseLineWindow.Refresh();
}

void ShowChordBaselineWindowAt(int32_t trackerIndex)
{
    // An open strip is moved to the tracker as it is; a closed one is created with the positioning
    // baseline chosen at that moment. ChordToolActivate closes the strip first in order to take
    // the second way.
    if (ChordBaseLineWindow.IsOpen())
        ChordBaseLineWindow.Attach(trackerIndex, false);
    else
        ChordBaseLineWindow.Open(nullptr, ChordToolView(), trackerIndex, int16_t(GetChordPositioningBaseline()), false,
                                 12, 0);
}

// The staff tracker the baseline strip serves: the cursor's staff measure,
// or the first staff drawn when the view does not show it; -1 for none.
int32_t ChordBaselineStripTracker()
{
    int32_t trackerIndex = FindStaffTracker(GetChordCursorStaff(), GetChordCursorMeasure(), nullptr);
    const IMTREPORTLIST* list = GetCurrentTrackerList();
    if (trackerIndex < 0 && list && list->GetTrackerCount() > 0)
        trackerIndex = 0;
    // The fallback index may name any kind of tracker drawn first, so its staff and measure are
    // looked up again and the answer is the staff tracker for that place.
    const IMTRACKER* tracker = ChordToolTracker(trackerIndex);
    return tracker ? FindStaffTracker(tracker->staff, tracker->measure, nullptr) : -1;
}

// A drawing of the view (scrolled, another page, another size) moves the
// staves: the strip goes with its staff.
void FollowChordBaselineStrip()
{
    if (ChordBaseLineWindow.IsOpen())
        ChordBaseLineWindow.Follow(ChordBaselineStripTracker());
}

// Accepts null, so the result of GetSelectionAt can be passed straight in, even for an index of
// -1.
bool IsChordItem(const SELECTIONS* item)
{
    return item && item->valid && item->itemKind == kChordAssignTag;
}

void ClearChordEditMarks()
{
    // The walk takes unmarked items too (first flag false), because a symbol can lose its mark and
    // still carry the edit mark.
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true))
        GetSelectionAt(i)->editMark = false;
}

// Marks the items of the chord the field now edits (symbols get the edit mark).
void MarkChordTargetItems()
{
    // Old marks go before the index is tested, so a field opened for a new chord, whose index is
    // -1, leaves nothing marked. Marks left from the last chord would otherwise be what the next
    // delete or nudge acts on.
    UnmarkAllSelections();
    const int16_t index = GetChordEntryIndex();
    if (index < 0)
        return;
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (IsChordItem(item) && item->staff == theChordEntryField.staff &&
            item->measure == theChordEntryField.measure && item->keyLow == uint16_t(index)) {
            item->marked = true;
            item->editMark = ChordItemRole(*item) != kChordHandleFretboard;
        }
    }
}

// With fretboard false this matches both symbol roles, with or without a fretboard, so an item is
// still found after its chord gains or loses a diagram. The first match wins, and -1 means the
// chord has no such item yet.
int32_t FindChordItem(int16_t staff, int16_t measure, int16_t index, bool fretboard)
{
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (IsChordItem(item) && item->staff == staff && item->measure == measure &&
            item->keyLow == uint16_t(index) && (ChordItemRole(*item) == kChordHandleFretboard) == fretboard)
            return i;
    }
    return -1;
}

// The square of a drawn chord piece stands at the corner of its drawn
// bounds. An item keeps its point without the view's origin (the handle
// list adds the origin when it draws and hit-tests the square), while the
// tracker's conversion answers a point of the view with the origin in it:
// the origin comes off here once, or the square would stand off the symbol
// by the page's place in the view.
POINT ChordHandlePoint(const IMTRACKER& tracker, const FRECT& bounds)
{
    const POINT view = TrackerPageToDevice(tracker, POINT{int32_t(bounds.left), int32_t(bounds.top)});
    return POINT{view.x - GlobalGState.GetHardDisplacementX(), view.y - GlobalGState.GetHardDisplacementY()};
}

// Overwrites the item's identity, place and role but leaves its mark alone, which is how a rebuilt
// handle stays selected. The origins are the stored offsets of the piece in question: the chord's
// own for a symbol, the separate fretboard offsets for a diagram.
void FillChordItem(SELECTIONS& item, const IMTRACKER& tracker, const Chord_Beat_Report_Obj& report, int16_t kind,
                   int16_t xOrigin, int16_t yOrigin)
{
    item.valid = true;
    item.point = ChordHandlePoint(tracker, report.bounds);
    item.keyHigh = uint16_t(report.measure);
    item.itemKind = kChordAssignTag;
    item.keyLow = uint16_t(report.assignmentInci);
    item.staffWord = report.staff;
    item.drawnObject = report.displayObjectId;
    item.xOrigin = xOrigin;
    item.yOrigin = yOrigin;
    item.staff = report.staff;
    item.measure = report.measure;
    item.position = int16_t(report.horizOffset);
    SetChordItemRole(item, kind);
    item.DeleteCachedBitmap();
}

bool ChordToolTakesIdleCommand(int32_t command)
{
    return std::find(std::begin(kChordIdleCommands), std::end(kChordIdleCommands), command) !=
           std::end(kChordIdleCommands);
}

// The fretboard-style editing step of the menu: the fretboard style dialog;
// the views are redrawn when the user took its changes.
bool RunChordFretboardStyleStep()
{
    SCFretStyleDlg dialog;
    return dialog.DoModal() == IDOK;
}

// The staff measure a click names: the one under it, or the one whose
// staff it stands above or below. The tool keeps no pointer tracking of its
// own, so the current one is kept only when it is where the click is (a
// measure drawn inside another's place, as in a multimeasure rest, is told
// apart by it); with no measure near the click it is the answer.
int32_t ChordToolClickedTracker(POINT point)
{
    const int32_t current = GetCurrentTracker();
    int32_t code = kCellInside;
    IMTRACKER located;
    const int32_t found = LocateTrackerForItem(point, 0, 0, false, &code, &located, false, false, -1);
    if (found < 0)
        return current;
    if (const IMTRACKER* kept = ChordToolTracker(current)) {
        // Staff, system and the horizontal range are compared, but not the height, since a click
        // above or below the staff still belongs to the measure. The right edge is excluded, so a
        // click on the border between two measures falls to the one on the right.
        RECT keptRect{};
        if (kept->staff == located.staff && kept->system == located.system && GetTrackerDeviceRect(*kept, &keptRect) &&
            point.x >= keptRect.left && point.x < keptRect.right)
            return current;
    }
    SetCurrentTracker(found);
    return found;
}

// Runs after the field has closed. Up and Down look for another chord at the same position and
// leave the cursor where it is; the other keys move the cursor along the music. Either way the
// field opens again at the end, on the chord found or on an empty place.
void StepChordFieldByKey(const TM_KEYDOWN_DATA& key)
{
    const uint32_t code = key.keyCode;
    if (code == kChordKeyUp || code == kChordKeyDown) {
        theChordEntryField.StepStacked(code == kChordKeyUp);
    } else {
        // Left and Delete go backward whatever Shift says, Tab and Space only with Shift held.
        // Shift+Tab therefore steps back, while Right and a plain Space step forward.
        const bool backward = ((code == kChordKeyTab || code == kChordKeySpace) && key.shift) ||
                              code == kChordKeyLeft || code == kChordKeyDelete;
        int16_t measure = GetChordCursorMeasure();
        int32_t position = GetChordCursorPosition();
        StepChordCursor(!backward, &measure, &position, code == kChordKeyTab);
    }
    const int32_t tracker = FindStaffTracker(GetChordCursorStaff(), GetChordCursorMeasure(), nullptr);
    if (tracker >= 0)
        ChordBaseLineWindow.Attach(tracker, false);
    // The field takes over the cursor's place before the marking, because MarkChordTargetItems
    // compares the items with the field's staff and measure, not with the cursor. In the other
    // order the chord just left would be marked.
    theChordEntryField.staff = GetChordCursorStaff();
    theChordEntryField.measure = GetChordCursorMeasure();
    MarkChordTargetItems();
    DrawSelections();
    RefreshChordAttachmentLines();
    theChordEntryField.GoToTarget();
}

bool ChordToolFieldKey(const TM_KEYDOWN_DATA& key)
{
    ChordEntryField& field = theChordEntryField;
    // Returning false after closing lets the key travel on to the window, so the shortcut still
    // works while a chord is being typed. The text is committed on the way out.
    if (key.control && (key.keyCode == kChordKeyMinusSign || key.keyCode == kChordKeyPlusSign)) {
        EndChordEntry();
        return false;
    }
    const ChordEntryKeyClass kind = ClassifyChordEntryKey(key, field.block->GetTextString().empty());
    // A key the classification does not claim is typing and goes to the text block. With MIDI
    // input on, listening is started again for the same place after each such key.
    if (!kind.handled) {
        RedrawChordCursorCell();
        field.block->TakeKey(key);
        if (GetMidiChordInput())
            StartChordListening(field.staff, field.measure, field.position);
        return true;
    }
    // Escape drops the text. Every other handled key commits it with checking, and an unknown
    // suffix then refuses to close: closed stays false, no step is taken and the user stays on the
    // faulty text. Enter closes without moving on.
    const bool closed = key.keyCode == kChordKeyEscape ? field.End(false, false) : field.End(true, true);
    if (closed && kind.moves)
        StepChordFieldByKey(key);
    return true;
}

// With no field open the arrows nudge the marked chords by one unit, Up being negative because
// device y grows downward. Keys not listed return false and remain available to others.
bool ChordToolKeyWithoutField(const TM_KEYDOWN_DATA& key)
{
    switch (key.keyCode) {
    // Backspace changes nothing but counts as taken, unlike the keys in the default branch.
    case kChordKeyBackspace:
        break;
    case kChordKeyLeft:
        NudgeSelectedChords(-1, 0);
        break;
    case kChordKeyRight:
        NudgeSelectedChords(1, 0);
        break;
    case kChordKeyUp:
        NudgeSelectedChords(0, -1);
        break;
    case kChordKeyDown:
        NudgeSelectedChords(0, 1);
        break;
    case kChordKeyDelete:
        DeleteSelectedChords();
        break;
    default:
        return false;
    }
    DrawSelections();
    return true;
}

}  // namespace

// ---- The tool object ----

ChordTool::ChordTool() : StavioTool(kChordToolId, kChordToolMenuBase) {}

STV_REGISTER_TOOL(ChordTool, 20)
{
    return new ChordTool();
}

ChordTool& ToolTable::GetChordTool() const
{
    // The cast relies on the registration above, which creates a ChordTool for this id.
    return static_cast<ChordTool&>(*Find(kChordToolId));
}

ChordTool& GetChordTool()
{
    return ToolTable::Get().GetChordTool();
}

bool ChordTool::IsEditCommandEnabled(int32_t command)
{
    const ChordEntryField& field = theChordEntryField;
    switch (command) {
    case kChordCmdCut:
    case kChordCmdCopy:
        // IsOpen has to be asked first: End sets the block to null, so there is no text to query
        // while the field is closed.
        return field.IsOpen() && field.block->HasSelection();
    case kChordCmdPaste:
        return field.IsOpen() && field.block->CanPaste();
    case kChordCmdSelectAll:
        return true;
    default:
        return false;
    }
}

bool ChordTool::OnMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return ChordToolMouseDown(click);
}

bool ChordTool::OnRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    return ChordToolRightMouseDown(click);
}

bool ChordTool::OnContextMenu(const TM_MOUSECLICK_DATA& data)
{
    return ChordToolContextMenu(data);
}

bool ChordTool::OnKeyDown(const TM_KEYDOWN_DATA& key)
{
    return ChordToolKeyDown(key);
}

bool ChordTool::OnPreTranslateKey(const TM_KEYDOWN_DATA& key)
{
    return ChordToolPreTranslateKey(key);
}

bool ChordTool::OnMouseMove(POINT point)
{
    return ChordToolMouseMove(point);
}

bool ChordTool::OnMenuCommand(const TM_MENU_DATA& data)
{
    return ChordToolMenuCommand(data);
}

bool ChordTool::OnAdjustMenus(HMENU menu)
{
    return ChordToolAdjustMenus(menu);
}

bool ChordTool::OnAfterPaint()
{
    return ChordToolAfterPaint();
}

bool ChordTool::OnActivate(int32_t)
{
    return ChordToolActivate();
}

// The baseline strip, the chords' squares and their attachment lines
// belong to the chord tool: with another tool chosen the strip would stay
// beside the staff (over the page at a small zoom) taking the clicks there,
// and the squares and lines would stay painted over the music until the
// view was drawn again. The view is shown again as it recorded it.
bool ChordTool::OnDeactivate(int32_t kind)
{
    if (kind == kActivateToolChange) {
        ChordBaseLineWindow.Close();
        UpdateDocumentViews(0);
    }
    return StavioTool::OnDeactivate(kind);
}

// A paint of the current view covers the open field: it is taken off
// before and drawn again after, with its text, selection and caret as the
// typing left them.
bool ChordTool::OnHideFeedback(int32_t)
{
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen() && field.block->IsEditing())
        field.block->HideCaret();
    // The squares go before the music is drawn over them, so that none is
    // later put back with a background the paint has changed.
    EraseSelections();
    return true;
}

bool ChordTool::OnShowFeedback()
{
    return ChordToolShowFeedback();
}

bool ChordTool::OnItemDragBegin(TM_ITEM_DRAG_BEGIN_DATA& data)
{
    ITEMREF item;
    const bool begun = ChordToolItemDragBegin(item, data);
    // The item is handed back whether or not the drag began; the caller learns that from the
    // return value.
    data.item = item;
    return begun;
}

bool ChordTool::OnItemDrag(TM_ITEM_DRAG_DATA& data)
{
    return ChordToolItemDrag(data);
}

bool ChordTool::OnItemDragEnd(TM_ITEM_DRAG_END_DATA& data)
{
    return ChordToolItemDragEnd(data);
}

// ---- The entry field ----

ChordEntryField& GetChordEntryField()
{
    return theChordEntryField;
}

// Expects staff, measure, position and the chord entry index to be set already, as
// OpenChordEntryAt does. A field still open is closed first with its text committed but not
// checked, so it cannot refuse. An index of -1, or one that does not load, starts with empty text.
void ChordEntryField::Begin(int32_t x, int32_t y)
{
    if (IsOpen())
        End(true, false);
    char text[128] = {};
    const int16_t index = GetChordEntryIndex();
    ChordAssign chord;
    if (index >= 0 && chord.Load(staff, measure, index)) {
        KeySpec key;
        GetKeySigForChord(key, staff, measure, position);
        GetChordSymbolText(chord, text, int32_t(sizeof text), false, key);
    }
    if (std::strlen(text) >= sizeof startingText) {
        ReportStringOverflow();
        text[0] = '\0';
    } else {
        // The whole buffer is copied, not just the characters up to the terminator, because Commit
        // compares it with memcmp. The zero fill of text makes the bytes behind the string match.
        std::memcpy(startingText, text, sizeof startingText);
    }
    // The text stands on the chord baseline: its top is the ascent of the
    // chord font higher.
    int16_t font = 0;
    int16_t size = 0;
    uint16_t effects = 0;
    GetDefaultFontSpec(kChordEntryFontEntry, &font, &size, &effects);
    TEXTMETRICA metrics{};
    if (QueryRealisedFontMetrics(font, size, &metrics))
        y += metrics.tmAscent;
    // The field is laid out, drawn and given its caret at its staff's scale
    // in the view, so that it shows where the chord will stand at any zoom.
    IMTRACKER cell;
    const float fieldScale =
        FindStaffTracker(staff, measure, &cell) >= 0 ? TrackerViewSystemScale(cell) : ScaleAtViewZoom(100.0f);
    {
        // The changed scales last for this inner block only; they go back when kept leaves scope,
        // so the view's later drawing is not affected. Setup, first drawing and caret must all
        // stay inside, or they would disagree in size.
        StGStateScales kept(fieldScale, false);
        block = new EDIT_TEXT_BLOCK_SESSION;
        block->SetUpOneLine(text, x, y, kChordEntryFontEntry);
        block->SetOptionFlags(0x3);
        block->SelectAll();
        block->Draw();
        block->ShowCaret(ChordToolView());
    }
    if (GetMidiChordInput())
        StartChordListening(staff, measure, position);
}

// Returns false only when a checked commit refuses the text; the field is then still open with its
// caret back, and callers must not step on. Calling it with no field open is allowed and still
// clears the edit marks.
bool ChordEntryField::End(bool commit, bool check)
{
    RedrawChordCursorCell();
    if (IsOpen()) {
        block->HideCaret();
        if (commit && !Commit(check)) {
            block->ShowCaret(ChordToolView());
            return false;
        }
        // The block made in Begin is owned by the field and released here. It is deleted after
        // Commit, which still reads its text and may select a range in it, and before the second
        // redraw, which paints the cell without the field.
        delete block;
        block = nullptr;
        RedrawChordCursorCell();
    }
    ClearChordEditMarks();
    return true;
}

// True means the field may close, not that something was stored: unchanged text and text the
// parser rejects also return true. False is kept for an unknown suffix with check on.
bool ChordEntryField::Commit(bool check)
{
    if (!block)
        return true;
    char text[64] = {};
    block->GetText(text, int32_t(sizeof text));
    // Opening and leaving a field without typing ends here, so it creates no chord, no undo step
    // and no question about a suffix.
    if (std::memcmp(text, startingText, sizeof text) == 0)
        return true;
    const int16_t index = GetChordEntryIndex();
    // An index whose chord has since disappeared counts as new, so the text is placed as a fresh
    // chord rather than saved over a missing record.
    const bool isNew = index < 0 || !ChordAssign::Exists(staff, measure, index);
    // Clearing the text of an existing chord deletes it. The deletion works on the marked items,
    // not on index, and makes its own undo edit.
    if (!isNew && text[0] == '\0') {
        DeleteSelectedChords();
        return true;
    }
    ChordAssign chord;
    // The stored chord is loaded before parsing, so the text is read into the existing record and
    // what the parser does not touch, such as a moved symbol's offsets, is kept.
    if (!isNew)
        chord.Load(staff, measure, index);
    // A score nobody has designed a chord suffix for still reads the common
    // ones ("7", "m", "m7" ...), rather than asking about each.
    AddStandardChordSuffixesIfNone();
    KeySpec key;
    GetKeySigForChord(key, staff, measure, position);
    int32_t errorStart = -1;
    int32_t errorEnd = -1;
    const int32_t answer = ParseChordText(ChordToolView(), text, key, chord, &errorStart, &errorEnd, true);
    // The range reported by the parser is selected, so the next typed character replaces just the
    // unknown suffix. With check off the same answer falls through and the chord is saved as it
    // was parsed.
    if (answer == kChordTextUnknownSuffix && check) {
        block->SelectRange(errorStart, errorEnd);
        return false;
    }
    if (answer != kChordTextParsed && answer != kChordTextUnknownSuffix)
        return true;  // not accepted: the field closes without a change
    if (!isNew) {
        StartUndoEdit(kReplaceChordUndoId, 0, kChordToolId, nullptr, 0, nullptr);
        chord.Save(staff, measure, index, false, 0);
        EndUndoEdit(0, 0);
    } else {
        int32_t respace = 0;
        const int16_t made = CreateChordAt(staff, measure, position, chord, ChordBaseLineWindow.GetWindowOffset(),
                                           kNewChordUndoId, &respace);
        // The entry index now names the chord just made. A following Up or Down key then measures
        // from this chord's height instead of starting as if the place were empty.
        SetChordEntryIndex(made);
    }
    return true;
}

void ChordEntryField::GoToTarget()
{
    IMTRACKER tracker;
    const int32_t index = FindStaffTracker(GetChordCursorStaff(), GetChordCursorMeasure(), &tracker);
    OpenChordEntryAt(index >= 0 ? &tracker : nullptr, index, GetChordCursorPosition(), GetChordEntryIndex());
}

// Moves the entry index to the nearest chord above or below at the field's position. If there is
// none the index becomes -1, and the field opens for a new chord stacked there. The field itself
// is not reopened here; that is left to the caller.
void ChordEntryField::StepStacked(bool up)
{
    const int16_t current = GetChordEntryIndex();
    ChordAssign chord;
    int32_t currentLine = 0;
    const bool hasCurrent = current >= 0 && chord.Load(staff, measure, current);
    if (hasCurrent)
        currentLine = chord.lineadd;
    int16_t best = -1;
    int32_t bestLine = 0;
    // Chords are numbered from 0 without gaps, so the first index that fails to load ends the
    // walk. Each pass loads over the same record, which is why the current height was copied to
    // currentLine beforehand.
    for (int16_t i = 0; chord.Load(staff, measure, i); ++i) {
        if (i == current || chord.horzDav != position)
            continue;
        const int32_t line = chord.lineadd;
        if (hasCurrent && (up ? line <= currentLine : line >= currentLine))
            continue;
        // Going up takes the lowest of the higher chords. With heights 0, 40 and 90 and the
        // current chord at 0, Up picks 40, not 90. With no current chord, Up starts at the lowest
        // and Down at the highest. Chords at the same height as the current one are skipped.
        if (best < 0 || (up ? line < bestLine : line > bestLine)) {
            best = i;
            bestLine = line;
        }
    }
    SetChordEntryIndex(best);
}

// Handled keys close the field and moving keys also step to another chord; whatever is left
// unhandled is typed into the text. The function reads no tool state, so its answer depends on its
// two arguments alone.
ChordEntryKeyClass ClassifyChordEntryKey(const TM_KEYDOWN_DATA& key, bool textEmpty)
{
    ChordEntryKeyClass kind;
    switch (key.keyCode) {
    case kChordKeyTab:
    case kChordKeySpace:
    case kChordKeyUp:
    case kChordKeyDown:
        kind.handled = kind.moves = true;
        break;
    case kChordKeyEnter:
    case kChordKeyEscape:
        kind.handled = true;
        break;
    case kChordKeyLeft:
    case kChordKeyRight:
        // Without Shift the arrows are left to the text block, where they move the caret.
        kind.handled = kind.moves = key.shift != 0;
        break;
    case kChordKeyDelete:
        // Delete leaves the field only once the text is empty; before that it is an ordinary
        // editing key. On an existing chord that has been emptied, the commit that follows removes
        // the chord.
        kind.handled = kind.moves = textEmpty;
        break;
    default:
        break;
    }
    return kind;
}

void OpenChordEntryAt(const IMTRACKER* tracker, int32_t trackerIndex, int32_t position, int16_t chordIndex)
{
    (void)trackerIndex;
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen())
        field.End(true, false);
    // A cursor with staff and measure both 0 has not been placed yet, so it takes the tracker's
    // place. A cursor already set is left alone, even if it stands elsewhere.
    if (GetChordCursorStaff() == 0 && GetChordCursorMeasure() == 0 && tracker) {
        SetChordCursorStaff(tracker->staff);
        SetChordCursorMeasure(tracker->measure, false);
    }
    field.staff = tracker ? tracker->staff : GetChordCursorStaff();
    field.measure = tracker ? tracker->measure : GetChordCursorMeasure();
    field.position = position;
    // An index that no longer names a chord is turned into -1 here, so that Begin and Commit both
    // treat the field as a new entry.
    const bool exists = chordIndex >= 0 && ChordAssign::Exists(field.staff, field.measure, chordIndex);
    SetChordEntryIndex(exists ? chordIndex : int16_t(-1));
    int32_t x = 0;
    int32_t y = 0;
    if (tracker) {
        // Horizontal distances are divided by the staff's percentage, while the vertical ones are
        // added as stored. At 75 percent a chord offset of 30 moves the field 40 to the side.
        int32_t percent = GetStaffPercentInSystem(tracker->system, tracker->staff);
        if (percent <= 0)
            percent = 100;
        x = ChordToolRoundPercent(GetChordPositionX(position, *tracker), percent);
        y = GetChordBaselineY(*tracker, position, kChordBaselineTag);
        ChordAssign chord;
        // An existing chord opens at its own offsets. A new one is raised by the stacking offset,
        // so it does not open on top of chords already at this position.
        if (exists && chord.Load(field.staff, field.measure, chordIndex)) {
            x += ChordToolRoundPercent(chord.posadd, percent);
            y += chord.lineadd;
        } else {
            y += StackChordOffset(field.staff, field.measure, position, ChordBaseLineWindow.GetWindowOffset(), false);
        }
    }
    field.Begin(x, y);
}

// Commits without checking, so the field always closes. Used where the user has turned to
// something else and a refusal would block that action.
void EndChordEntry()
{
    theChordEntryField.End(true, false);
}

void ChordEntryGoToTarget()
{
    theChordEntryField.staff = GetChordCursorStaff();
    theChordEntryField.measure = GetChordCursorMeasure();
    theChordEntryField.GoToTarget();
}

void StepChordEntryStacked(bool up)
{
    theChordEntryField.StepStacked(up);
}

// ---- The handlers ----

bool ChordToolMouseDown(const TM_MOUSECLICK_DATA& click)
{
    RedrawChordCursorCell();
    const POINT point{click.x, click.y};
    // The order of the tests decides who gets the click: a handle first, then the text of the open
    // field, then the selection band, and last the music. A handle lying over the open field
    // therefore wins.
    const int32_t hit = HitTestSelections(point);
    if (hit >= 0) {
        ClickChordHandle(click, hit);
        return true;
    }
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen()) {
        const int32_t cell = FindStaffTracker(field.staff, field.measure, nullptr);
        const IMTRACKER* tracker = ChordToolTracker(cell);
        // The text block works in layout coordinates, so the device point is converted through the
        // tracker of the field's own measure, which need not be the one under the mouse.
        if (tracker && field.block->HitText(TrackerDeviceToLayout(*tracker, point))) {
            field.block->TakeClick(TrackerDeviceToLayout(*tracker, point), click.doubleClick ? 2 : 1);
            return true;
        }
    }
    EndChordEntry();
    // Read before the band is tracked and before any mark is cleared, because the last branch
    // below needs to know what was marked when the button went down.
    const bool hadMarked = NextSelectionIndex(-1, true, true) >= 0;
    {
        ChordAttachmentLine lines;
        RECT band;
        if (TrackSelectionHandles(click.window, point, &band)) {
            MarkChordPartners();
            DrawSelections();
            lines.Refresh();
            return true;
        }
    }
    const int32_t trackerIndex = ChordToolClickedTracker(point);
    const IMTRACKER* current = ChordToolTracker(trackerIndex);
    if (!current)
        return true;
    // Copied because the calls below can move the strip and cursor and redraw, and the rest should
    // not depend on a pointer into the tracker list.
    const IMTRACKER tracker = *current;
    const IMTRACKER* cursorCell = nullptr;
    IMTRACKER cursorTracker;
    if (FindStaffTracker(GetChordCursorStaff(), GetChordCursorMeasure(), &cursorTracker) >= 0)
        cursorCell = &cursorTracker;
    // Compared with the cursor's old place, so this has to run before the cursor is set. Another
    // measure on the same staff and system leaves the strip where it is; another staff, another
    // system or an unset cursor moves it.
    if (tracker.staff != GetChordCursorStaff() || GetChordCursorStaff() == 0 ||
        (cursorCell && cursorCell->system != tracker.system))
        ShowChordBaselineWindowAt(trackerIndex);
    SetChordCursorMeasure(tracker.measure, false);
    SetChordCursorStaff(tracker.staff);
    int32_t position = 0;
    CellProbeResult probe;
    // A hit on something in the cell gives its exact position; otherwise the click snaps to the
    // nearest point a chord can attach to.
    if (ProbeCellAtPoint(&probe, point, false, trackerIndex) != 0)
        position = probe.position;
    else
        position = GetNearestAttachmentPoint(trackerIndex, TrackerDeviceToLayout(tracker, point).x);
    KeySpec key;
    GetKeySigForChord(key, tracker.staff, tracker.measure, position);
    // Modes other than 0 just place the chord cursor and open no field. In mode 0 a click made
    // while something was marked only removes the marks, and it takes a second click to open the
    // field.
    if (GetChordInputMode() != 0) {
        PlaceChordCursor(point, key, position, tracker, tracker.measure);
    } else if (hadMarked) {
        UnmarkAllSelections();
        DrawSelections();
    } else {
        ClearChordSelection(false);
        PlaceChordCursor(point, key, position, tracker, tracker.measure);
        OpenChordEntryAt(&tracker, trackerIndex, position, FindChordAtPosition(tracker.staff, tracker.measure, position));
    }
    return true;
}

bool ChordToolRightMouseDown(const TM_MOUSECLICK_DATA& click)
{
    // With a field open the right click is used up by closing it; the context menu is not offered
    // for that click by this handler.
    if (theChordEntryField.IsOpen()) {
        EndChordEntry();
        return true;
    }
    return HitTestSelections(POINT{click.x, click.y}) >= 0;
}

// Folds the answers of all marked chords into one. It starts at 3, which is returned when no chord
// item is marked; equal answers keep their value, and 0 mixed with 2 in either order gives 1.
// Nothing can change 1 again, so the loop stops there.
int32_t GetMarkedChordsLinkState()
{
    int32_t state = 3;
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0 && state != 1; i = NextSelectionIndex(i, true, true)) {
        const SELECTIONS* item = GetSelectionAt(i);
        if (!IsChordItem(item))
            continue;
        const int32_t answer = ChordAssign::CompareWithParts(item->staff, item->measure, int16_t(item->keyLow), true,
                                                             true);
        if (answer == 1 || answer == 2)
            state = (answer == 1 || state == 0) ? 1 : 2;
        else if (answer == 0)
            state = state == 2 ? 1 : 0;
    }
    return state;
}

bool ChordToolContextMenu(const TM_MOUSECLICK_DATA& data)
{
    EndChordEntry();
    int32_t itemIndex = -1;
    POINT point{data.x, data.y};
    if (data.fromKeyboard) {
        itemIndex = NextSelectionIndex(-1, true, true);
        if (itemIndex >= 0)
            point = GetSelectionAt(itemIndex)->GetScreenPoint();
    } else {
        itemIndex = HitTestSelections(point);
        // An item already marked keeps the whole selection, so Delete from the menu removes every
        // marked chord. An unmarked one becomes the selection first, so the command does not act
        // on chords the user was not pointing at.
        if (itemIndex >= 0 && !GetSelectionAt(itemIndex)->marked) {
            SelectSelectionItem(itemIndex, false);
            DrawSelections();
        }
    }
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!IsChordItem(item))
        return false;
    // Kept: the menu's command may change the selection list.
    const SELECTIONS clicked = *item;
    ContextPopupMenu menu;
    if (!menu.Init(data.window, point, kChordContextSubmenu))
        return true;
    ChordAssign chord;
    // A chord with this flag has the fretboard editor greyed out. The test uses the clicked chord
    // alone, as the editor does, while the link state below covers all marked ones.
    if (chord.Load(item->staff, item->measure, int16_t(item->keyLow)) && (chord.fbData & kChordGlyphFretboard))
        menu.DisableItem(kChordContextEditFretboard);
    menu.AddPartsSubmenu(GetMarkedChordsLinkState());
    const int32_t command = menu.Track(83);
    menu.Release();
    DoChordContextCommand(command, clicked);
    return true;
}

namespace {

// The fretboard editor on the chord of the item: its group of diagrams in
// the key at the chord's place; the views are drawn again after an OK.
void EditChordFretboard(const SELECTIONS& item)
{
    ChordAssign chord;
    if (!chord.Load(item.staff, item.measure, int16_t(item.keyLow)))
        return;
    KeySpec key;
    // The key is taken at the chord's own position, since it can change within a measure.
    GetKeySigForChord(key, item.staff, item.measure, chord.horzDav);
    SCFretEditDlg dialog(AfxGetMainWnd());
    dialog.SetChord(chord, uint16_t(key.keyCode));
    if (dialog.DoModal() == IDOK)
        UpdateDocumentViews(0);
}

}  // namespace

// Delete works on the marked items, the fretboard editor on the given item alone. The style
// command goes through the ordinary menu handler, so both menus behave alike. False means the
// command is not one of these.
bool DoChordContextCommand(int32_t command, const SELECTIONS& item)
{
    switch (command) {
    case kChordContextDelete:
        DeleteSelectedChords();
        return true;
    case kChordContextFretboardStyle:
        return ChordToolMenuCommand(TM_MENU_DATA(kChordCmdFretboardStyle, true));
    case kChordContextEditFretboard:
        EditChordFretboard(item);
        return true;
    default:
        return false;
    }
}

bool ChordToolKeyDown(const TM_KEYDOWN_DATA& key)
{
    if (theChordEntryField.IsOpen())
        return ChordToolFieldKey(key);
    return ChordToolKeyWithoutField(key);
}

bool ChordToolPreTranslateKey(const TM_KEYDOWN_DATA& key)
{
    // Claims Escape while a field is open and does nothing else; the closing happens when the key
    // reaches ChordToolFieldKey.
    return key.keyCode == kChordKeyEscape && theChordEntryField.IsOpen();
}

bool ChordToolMouseMove(POINT point)
{
    const ChordEntryField& field = theChordEntryField;
    const IMTRACKER* tracker = ChordToolTracker(FindStaffTracker(field.staff, field.measure, nullptr));
    if (field.IsOpen() && tracker && field.block->HitText(TrackerDeviceToLayout(*tracker, point))) {
        SetCursor(LoadCursorA(nullptr, IDC_IBEAM));
        return true;
    }
    SetCursor(LoadCursorA(nullptr, HitTestSelections(point) >= 0 ? IDC_SIZEALL : IDC_ARROW));
    return true;
}

bool ChordToolMenuCommand(const TM_MENU_DATA& data)
{
    const int32_t command = data.command;
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen()) {
        // Each edit command is known under two ids, and both do the same. An edit keeps the field
        // open and redraws it; anything else commits and closes it, then goes on to the switch.
        // Select All thus means the text with a field open and the chord items without one.
        bool edit = true;
        if (command == kChordCmdCut || command == kChordFieldCut)
            field.block->Cut();
        else if (command == kChordCmdCopy || command == kChordFieldCopy)
            field.block->Copy();
        else if (command == kChordCmdPaste || command == kChordFieldPaste)
            field.block->Paste();
        else if (command == kChordCmdSelectAll)
            field.block->SelectAll();
        else
            edit = false;
        if (edit) {
            field.block->Draw();
            return true;
        }
        EndChordEntry();
    }
    switch (command) {
    case kChordCmdSelectAll:
        MarkAllSelections();
        DrawSelections();
        RefreshChordAttachmentLines();
        return true;
    case kChordCmdTypedEntry:
    case kChordCmdMode2:
    case kChordCmdMode3:
    case kChordCmdMode4:
        // The arithmetic needs the three mode commands to have consecutive ids: kChordCmdMode2
        // gives 2, the next one 3, the last one 4. The ticks in ChordToolAdjustMenus test for
        // these same values.
        SetChordInputMode(command == kChordCmdTypedEntry ? 0 : command - kChordCmdMode2 + 2);
        RebuildChordHandles(true, true);
        UpdateDocumentViews(0);
        return true;
    case kChordCmdMidiInput:
        SetMidiChordInput(!GetMidiChordInput());
        return true;
    case kChordCmdShowFretboards:
        // The options are saved once before the edit opens and again inside it by
        // ToggleFretboardDisplay, so the display switch and the moved baselines fall within a
        // single undo step.
        SaveDocumentOptions();
        StartUndoEdit(kToggleFretboardsUndoId, 0, kChordToolId, nullptr, 0, nullptr);
        ToggleFretboardDisplay();
        EndUndoEdit(0, 0);
        ClearChordSelection(false);
        RefreshChordBaselineWindow();
        UpdateDocumentViews(0);
        return true;
    case kChordCmdUseCapo:
        SetUseCapo(!GetUseCapo(), true);
        UpdateDocumentViews(0);
        return true;
    case kChordCmdChordBaseline:
    case kChordCmdFretboardBaseline:
        SetChordPositioningBaseline(int16_t(command == kChordCmdChordBaseline ? kChordBaselineTag
                                                                              : kFretboardBaselineTag));
        RefreshChordBaselineWindow();
        return true;
    case kChordCmdFretboardStyle:
        if (RunChordFretboardStyleStep()) {
            // The redraw may leave another tracker current, so the one in use before is put back
            // for the next click or command.
            const int32_t kept = GetCurrentTracker();
            UpdateDocumentViews(kChordStyleViewsHint);
            SetCurrentTracker(kept);
        }
        return true;
    case kChordCmdPlayback:
        SaveDocumentOptions();
        StartUndoEdit(kToggleChordPlaybackUndoId, 0, kChordToolId, nullptr, 0, nullptr);
        SetChordPlayback(GetChordPlayback() ? 0 : 1);
        SaveDocumentOptions();
        EndUndoEdit(0, 0);
        return true;
    default:
        return ChordToolTakesIdleCommand(command);
    }
}

bool ChordToolAdjustMenus(HMENU menu)
{
    if (!menu)
        return false;
    const ChordEntryField& field = theChordEntryField;
    auto enable = [menu](int32_t command, bool on) {
        EnableMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    auto tick = [menu](int32_t command, bool on) {
        CheckMenuItem(menu, UINT(command), MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
    };
    // Cut, Copy and Paste are set here only for an open field, from its selection and the
    // clipboard; otherwise their state is not touched.
    if (field.IsOpen()) {
        enable(kChordCmdCut, field.block->HasSelection());
        enable(kChordCmdCopy, field.block->HasSelection());
        enable(kChordCmdPaste, field.block->CanPaste());
    }
    enable(kChordCmdSelectAll, true);
    const int32_t mode = GetChordInputMode();
    tick(kChordCmdTypedEntry, mode == 0);
    tick(kChordCmdMidiInput, GetMidiChordInput());
    // MIDI input feeds the typed entry field, so it can be switched only in mode 0. Its tick still
    // shows the setting in the other modes.
    enable(kChordCmdMidiInput, mode == 0);
    tick(kChordCmdMode2, mode == 2);
    tick(kChordCmdMode3, mode == 3);
    tick(kChordCmdMode4, mode == 4);
    tick(kChordCmdShowFretboards, GetShowFretboards());
    enable(kChordCmdFretboardBaseline, GetShowFretboards());
    const int16_t baseline = GetChordPositioningBaseline();
    tick(kChordCmdChordBaseline, baseline == int16_t(kChordBaselineTag));
    tick(kChordCmdFretboardBaseline, baseline == int16_t(kFretboardBaselineTag));
    tick(kChordCmdUseCapo, GetUseCapo());
    tick(kChordCmdPlayback, GetChordPlayback() != 0);
    return true;
}

bool ChordToolAfterPaint()
{
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen()) {
        // The selection stays as the typing left it: selecting the whole
        // text again on every paint made the next key replace what was
        // typed before it.
        DrawSelections();
        field.block->Draw();
        field.block->ShowCaret(ChordToolView());
    } else {
        RebuildChordHandles(false, false);
        DrawChordSquaresAfterPaint();
        RefreshChordAttachmentLines();
    }
    return true;
}

bool ChordToolActivate()
{
    // Closed even if it is already open, so that it is created afresh with the current positioning
    // baseline rather than just moved. With no staff in view it stays closed, and activation still
    // succeeds.
    ChordBaseLineWindow.Close();
    const int32_t staffTracker = ChordBaselineStripTracker();
    if (staffTracker < 0)
        return true;
    ShowChordBaselineWindowAt(staffTracker);
    return true;
}

// The current view was drawn again under the tool: its chord items are
// built from the new reports (only the items make the chords clickable,
// draggable and reachable by the context menu there) and drawn straight
// into the view. Nothing is invalidated: this step ends every paint of the
// current view, and a region it marked would start the next paint.
bool ChordToolShowFeedback()
{
    ChordEntryField& field = theChordEntryField;
    if (field.IsOpen()) {
        // The typing's marks stay as they are while the field is open.
        DrawSelections();
        field.block->Redraw(1, nullptr);
        field.block->ShowCaret(ChordToolView());
    } else {
        RebuildChordHandles(false, false);
        DrawChordSquaresAfterPaint();
        RefreshChordAttachmentLines();
    }
    // Only the current view's drawing moves the strip: it stands in that
    // view, beside that view's staves.
    FollowChordBaselineStrip();
    return true;
}

// ---- Handles, deleting, nudging, the menu ----

int32_t FindChordPartnerItem(int32_t itemIndex)
{
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!IsChordItem(item))
        return -1;
    // A symbol without a fretboard has no partner. A symbol with one looks for the fretboard item,
    // and a fretboard looks for its symbol.
    if (ChordItemRole(*item) == kChordHandleSymbol)
        return -1;
    return FindChordItem(item->staff, item->measure, int16_t(item->keyLow),
                         ChordItemRole(*item) == kChordHandleSymbolWithFretboard);
}

void MarkChordPartners()
{
    // Symbol and fretboard are selected as a pair. A missing partner gives index -1, for which the
    // lookup yields null and nothing is marked.
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        if (SELECTIONS* partner = GetSelectionAt(FindChordPartnerItem(i)))
            partner->marked = true;
}

// Deleting a chord closes the gap in its measure's numbering. After chord 1 of 0, 1 and 2 goes,
// the item that held 2 must hold 1, or it would act on a wrong or missing chord.
void RenumberChordItemsAfter(int16_t staff, int16_t measure, int16_t index)
{
    for (int32_t i = NextSelectionIndex(-1, false, true); i >= 0; i = NextSelectionIndex(i, false, true)) {
        SELECTIONS* item = GetSelectionAt(i);
        if (IsChordItem(item) && item->staff == staff && item->measure == measure &&
            int16_t(item->keyLow) > index)
            --item->keyLow;
    }
}

// With clear false, items already standing for a chord are found again and refilled, so their
// marks survive a repaint. With clear true the list starts empty and nothing stays selected.
void RebuildChordHandles(bool clear, bool redraw)
{
    if (clear)
        ClearChordSelection(false);
    else
        EraseSelections();
    IMTREPORTLIST* list = GetCurrentTrackerList();
    for (int32_t t = 0; list && t < list->GetTrackerCount(); ++t) {
        const IMTRACKER* tracker = list->GetTracker(t);
        if (tracker->hidden || (tracker->flags & 0x80))
            continue;
        const std::vector<Fretboard_Object> fretboards = list->GetFretboardReports(t);
        for (const Chord_Object& report : list->GetChordReports(t)) {
            ChordAssign chord;
            // A report can outlast its chord until the next drawing; such a report gets no handle.
            if (!chord.Load(report.staff, report.measure, report.assignmentInci))
                continue;
            int32_t symbolIndex = FindChordItem(report.staff, report.measure, report.assignmentInci, false);
            if (symbolIndex < 0)
                symbolIndex = NewSelection();
            // Three things must agree: the chord is not a no-chord, it asks for a fretboard, and
            // the document shows them. The symbol's role follows from this alone, while the second
            // item also needs a drawn fretboard report to give it a place.
            const bool withFretboard = !(chord.capoData & kChordNoChord) && (chord.showPlay & kChordShowFretboard) &&
                                       GetShowFretboards();
            const auto fretboard = std::find_if(fretboards.begin(), fretboards.end(), [&](const Fretboard_Object& f) {
                return f.assignmentInci == report.assignmentInci;
            });
            const int16_t kind = withFretboard ? kChordHandleSymbolWithFretboard : kChordHandleSymbol;
            FillChordItem(*GetSelectionAt(symbolIndex), *tracker, report, kind, chord.posadd, chord.lineadd);
            if (kind == kChordHandleSymbolWithFretboard && fretboard != fretboards.end()) {
                int32_t fretboardIndex = FindChordItem(report.staff, report.measure, report.assignmentInci, true);
                if (fretboardIndex < 0)
                    fretboardIndex = NewSelection();
                FillChordItem(*GetSelectionAt(fretboardIndex), *tracker, *fretboard, kChordHandleFretboard,
                              chord.fbPosadd, chord.fbLineadd);
            }
        }
    }
    if (redraw)
        DrawSelections();
}

// What the paint drew has not
// reached the window yet, so a square taking its background from the window
// would keep what was there before (an entry field's text, a chord's old
// place) and put it back as a stray copy when it is erased: the page drawn
// off screen gives the backgrounds. That drawing sets the view's scales,
// which are put back afterwards.
void DrawChordSquaresAfterPaint()
{
    StGStateScales keptScales;
    DrawSelections(nullptr, nullptr, true);
}

void DeleteSelectedChords()
{
    EraseSelections();
    // Marking the partners means that deleting either the symbol or the diagram takes both items
    // off the list, with no handle left for a chord that is gone.
    MarkChordPartners();
    StvDeleter deleter;
    deleter.Reset();
    deleter.Redraw();
    StartUndoEdit(kDeleteChordsUndoId, 0, kChordToolId, nullptr, 0, nullptr);
    // Starting values that leave an empty range: if no chord is handled, first stays above last
    // and the respacing and redraw loops do not run.
    int16_t first = INT16_MAX;
    int16_t last = 0;
    IMTREPORTLIST* list = GetCurrentTrackerList();
    // RemoveSelectionAt moves the following items down by one, so the search resumes from i - 1
    // and looks at slot i again. Resuming from i would skip the item that moved in. The item is
    // copied because its slot is reused.
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i - 1, true, true)) {
        const SELECTIONS item = *GetSelectionAt(i);
        if (item.itemKind != kChordAssignTag) {
            RemoveSelectionAt(i);
            continue;
        }
        const int16_t index = int16_t(item.keyLow);
        // The marked fretboard item of a kind-2 symbol stands for the chord.
        const bool standsIn = ChordItemRole(item) == kChordHandleSymbolWithFretboard && FindChordPartnerItem(i) >= 0;
        const int32_t trackerIndex = FindStaffTracker(item.staff, item.measure, nullptr);
        // A chord with two marked items must be deleted once. The symbol item is merely removed,
        // and the fretboard item does the deletion; otherwise the second pass would delete the
        // chord that had taken over the index.
        if (!standsIn) {
            if (ChordAssign::Exists(item.staff, item.measure, index))
                DeleteChordAndUpdateMeasure(item.staff, item.measure, index);
            if (list && trackerIndex >= 0)
                list->RemoveChordReports(trackerIndex, index);
            RenumberChordItemsAfter(item.staff, item.measure, index);
        }
        first = std::min(first, item.measure);
        last = std::max(last, item.measure);
        RemoveSelectionAt(i);
    }
    // Counted in 32 bits: a 16-bit count wraps past measure 32767 and a
    // deletion there would never end.
    uint16_t result = 0;
    // The whole span is respaced, including measures between that lost nothing: deletions in 3 and
    // 6 respace 3, 4, 5 and 6. The results are combined, so one measure that needs a new layout
    // decides for all.
    for (int32_t measure = first; measure <= last; ++measure)
        result = uint16_t(result | AutoRespaceMeasure(int16_t(measure)));
    EndUndoEdit(0, 0);
    // Bit 1 takes precedence and refreshes the views with the relayout hint. Bit 2 alone redraws
    // just those measures of the span that are shown for the cursor's staff.
    if (result & 1) {
        UpdateDocumentViews(kChordRelayoutViewsHint);
    } else if (result & 2) {
        for (int32_t measure = first; measure <= last; ++measure)
            if (FindStaffTracker(GetChordCursorStaff(), int16_t(measure), nullptr) >= 0)
                RedrawStaffMeasure(int16_t(measure));
    }
    UpdateDocumentViews(0);
    RebuildChordHandles(true, true);
}

void NudgeSelectedChords(int32_t dx, int32_t dy)
{
    EraseSelections();
    // The place of each marked item before the move goes into aux, so this has to come before
    // MoveSelectedChords.
    for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true))
        GetSelectionAt(i)->aux = GetSelectionAt(i)->GetScreenPoint();
    EndBeatAttachmentFeedback();
    StartUndoEdit(kNudgeChordsUndoId, 0, kChordToolId, nullptr, 0, nullptr);
    // With the start at 0, 0 the end point is the distance itself. Each key press is one undo
    // step.
    MoveSelectedChords(POINT{0, 0}, POINT{dx, dy}, false, true);
    EndUndoEdit(0, 0);
    RefreshChordBaselineWindow();
    // Rebuilt without clearing, so the moved chords stay marked and the next arrow key moves them
    // again.
    RebuildChordHandles(false, true);
    RefreshChordAttachmentLines();
    UpdateDocumentViews(kChordNudgeViewsHint);
}

// Flips the option and shifts the default chord baseline in the score and the parts to make or
// take back the room for the diagrams. It opens no undo edit itself; the menu command wraps the
// call in one.
void ToggleFretboardDisplay()
{
    const bool shown = !GetShowFretboards();
    SetShowFretboards(shown);
    SaveDocumentOptions();
    // The baselines are loaded and saved for whichever part is current, so the loop switches parts
    // and the user's part is restored at the end. An early return added in between would leave
    // another part current.
    const int16_t keptPart = CurrentPartID;
    int16_t part = -1;
    while (StepToNextPartIncludingScore(part)) {
        SetCurrentPartID(part, false);
        if (part != 0) {
            // A part whose comparison gives anything but 0 or 1 is skipped, and its baseline is
            // not shifted. The score, part 0, is not compared and always goes on to the load
            // below.
            const int32_t state = CompareBaselineWithParts(int16_t(kChordBaselineTag), 0, 0, 0);
            if (state != 0 && state != 1)
                continue;
        }
        Baseline chordBaseline;
        if (!LoadBaseline(&chordBaseline, int16_t(kChordBaselineTag), 0, 0))
            continue;
        if (shown) {
            BuildDefaultFretGlyphs();
            Baseline fretboardBaseline = chordBaseline;
            // Taken from the chord offset before the lift. A chord baseline at 100 puts the
            // fretboards at 202 and then rises to 244 itself, 42 above them. Hiding subtracts the
            // same 144 and returns it to 100; the fretboard baseline is left as stored.
            fretboardBaseline.offset = chordBaseline.offset + kFretboardBaselineFromChord;
            SaveBaseline(fretboardBaseline, int16_t(kFretboardBaselineTag), 0, 0, false);
            chordBaseline.offset += kFretboardShownBaselineLift;
        } else {
            chordBaseline.offset -= kFretboardShownBaselineLift;
        }
        SaveBaseline(chordBaseline, int16_t(kChordBaselineTag), 0, 0, false);
    }
    SetCurrentPartID(keptPart, false);
    ClearChordSelection(false);
    RefreshChordBaselineWindow();
}
