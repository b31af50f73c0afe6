/*
 * Turns a mouse drag on special-tool handles into edits of entry detail records. A dragger opens
 * one undo edit when tracking begins, and tracking steps pass through DragStep to ApplyDrag, which
 * gives the dragged handle and, for most sub-tools, the other marked handles to ApplyToItem. That
 * function chooses the record by the current sub-tool, changes and saves it, and reports how far
 * the handle itself should move. The tie functions read and write tie alterations through a
 * handle, falling back on the values kept when the tie was drawn. The status functions walk the
 * selection and show a value in the status bar when the marked handles agree on it.
 */
#include "stv/entrytools/special_tools_dragger.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mfc/afxwin.h"
#include "stv/entrytools/special_tool_adjust.h"
#include "stv/entrytools/special_tool_handles.h"
#include "stv/entrytools/edited_cell_view.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_entry_detail.h"
#include "velmar/db/undo_edit.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/beam_group.h"
#include "velmar/entry/dot_offset.h"
#include "velmar/records/duration_dots.h"
#include "velmar/entrydraw/entry_beams.h"
#include "velmar/entrydraw/entry_stems.h"
#include "velmar/entry/note_alter.h"
#include "velmar/entry/tie_alter.h"
#include "velmar/graphics/gstate.h"
#include "velmar/options/entry_draw_options.h"
#include "velmar/options/stem_beam_options.h"
#include "velmar/services/progress_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/util/format_measurement.h"
#include "velmar/util/locale_helpers.h"
#include "velmar/records/entry_flags.h"

namespace {

// Entry flags the drags set or read.
// Tie part flags.
constexpr uint16_t kTiePartInUse = 0x4000;
constexpr uint16_t kTiePartUp = 0x2000;
constexpr uint16_t kTiePartDown = 0x1000;
// Both direction bits together, used as a mask so that the old direction is cleared before the new
// one is set.
constexpr uint16_t kTiePartDirections = 0x3000;
// The handle's side flag on stem handles (extra key word 0).
constexpr int16_t kStemFirstEnd = 1;

// Divides and rounds to the nearest whole number, with halves going away from zero, so that equal
// drags left and right give equal amounts: 5 by 2 gives 3 and -5 by 2 gives -3. A zero divisor
// returns the value unchanged. The 64-bit parameters let callers multiply before dividing without
// overflow.
int32_t DragRoundDiv(int64_t value, int64_t by)
{
    if (by == 0)
        return int32_t(value);
    if (by < 0) {
        value = -value;
        by = -by;
    }
    return int32_t(value >= 0 ? (value + by / 2) / by : -((-value + by / 2) / by));
}

// Record fields are 16-bit words, so a sum that leaves their range stops at the limit instead of
// wrapping to the other sign.
int16_t ClampWord(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Key 0 means no entry and fails before any load, leaving the record as the caller passed it.
bool LoadEntryFlags(uint32_t entry, ENTRYREC* record)
{
    return entry != 0 && LoadEntry(int32_t(entry), record);
}

// Saves the entry just when at least one of the asked flags is missing, so repeated drag steps do
// not rewrite an entry that already carries them. An entry that cannot be loaded is left alone
// without a report.
void AddEntryFlags(uint32_t entry, uint32_t flags)
{
    ENTRYREC record;
    if (LoadEntryFlags(entry, &record) && (record.flags & flags) != flags) {
        record.flags |= flags;
        SaveEntry(&record);
    }
}

// Handles keep their note in different places: note, dot and accidental handles in their aux data,
// the others in the item's staff word. The casts also cover an item without aux data, since a null
// pointer casts to null and falls through to the last line.
int16_t NoteIndexOf(const SELECTIONS& item)
{
    if (const auto* note = dynamic_cast<const NoteSelectStuff*>(item.GetAuxData()))
        return note->GetNoteIndex();
    if (const auto* dot = dynamic_cast<const DotSelectStuff*>(item.GetAuxData()))
        return dot->GetNoteIndex();
    if (const auto* acci = dynamic_cast<const AcciSelectStuff*>(item.GetAuxData()))
        return acci->noteIndex;
    return item.staffWord;
}

// Whether the entry's stems go up (the beam alteration's tag follows it).
bool StemUpOf(const SELECTIONS& item)
{
    return item.toolWords[4] != 0;
}

// The start handle of a beam pair: the item of the pair that is not the end.
bool IsBeamEnd(const SELECTIONS& item)
{
    return item.itemKind == kSpecialBeamEnd;
}

// The beam alteration of a beam handle: primary (incident 0) or the
// secondary beam's own record (its level in the end handle's key word).
uint16_t BeamAlterTag(const SELECTIONS& item, bool secondary)
{
    // Beams with stems up and stems down have separate records, so the stem direction stored in
    // the handle decides which one a drag edits.
    const bool up = StemUpOf(item);
    if (secondary)
        return up ? kSecondaryAlterUpTag : kSecondaryAlterDownTag;
    return up ? kBeamAlterUpTag : kBeamAlterDownTag;
}

// A beam alteration record stands in two incidences of ten bytes.
bool LoadBeamPair(uint16_t tag, uint32_t entry, int16_t index, BeamMods* mods)
{
    return LoadBeamAlteration(tag, int32_t(entry), index, mods);
}

// The index counts beams, while the database counts incidents, two to a beam: index 3 is written
// to incidents 6 and 7.
bool SaveBeamPair(uint16_t tag, uint32_t entry, int16_t index, const BeamMods& mods)
{
    return SaveEntryDetailRecords(tag, int32_t(entry), int16_t(index * 2), 2, &mods);
}

// A record made for another beam style than the document's now is reset to
// its defaults first and takes the current style.
void RefreshBeamMode(BeamMods& mods)
{
    const int16_t current = int16_t(DocStemBeamOptions.beamSlopeStyle);
    if (mods.mode != current) {
        // The level must survive the reset, because FindSecondaryIndex recognizes a secondary
        // beam's record by it. Without this the record could not be found again at the next step.
        const int16_t level = mods.secondaryBeamDav;
        mods = BeamMods{};
        mods.secondaryBeamDav = level;
        mods.mode = current;
    }
}

// The incident of a secondary beam's record: the one made for the level.
int16_t FindSecondaryIndex(uint16_t tag, uint32_t entry, int16_t level, BeamMods* mods)
{
    // The search stops at the first index that does not load, so records are expected without
    // gaps, and at most 16 are tried. On success the caller's mods hold the matching record; after
    // -1 their content must not be used.
    for (int16_t n = 0; n < 16; ++n) {
        if (!LoadBeamPair(tag, entry, n, mods))
            return -1;
        if (mods->secondaryBeamDav == level)
            return n;
    }
    return -1;
}

struct StepMove {
    int32_t dx = 0;  // device units the handle moves
    int32_t dy = 0;
};

}  // namespace

bool IsMultiItemSpecialTool(int32_t tool)
{
    // True for the sub-tools whose drag also moves the other marked handles. Codes outside the
    // sub-tool range are refused first, then 33305 to 33308 and 33311 are excepted.
    if (tool < kFirstSpecialSubToolId || tool > kLastSpecialSubToolId)
        return false;
    return !(tool >= 33305 && tool <= 33308) && tool != 33311;
}

// ---- Ties ----

namespace {

// The side of the tie decides which kind of alteration is meant. An item kind other than the end
// side counts as the start side.
int16_t TieKindOf(const SELECTIONS& item)
{
    return item.itemKind == kSpecialTieEndSide ? kTieAlterKindEnd : kTieAlterKindStart;
}

const TIE_SEL_AUX_INFO* TieAuxOf(const SELECTIONS& item)
{
    // The first of the tie's five handles owns the data.
    if (const auto* own = dynamic_cast<const TIE_SEL_AUX_INFO*>(item.GetAuxData()))
        return own;
    SelectionList* list = GetSelectionList();
    if (!list)
        return nullptr;
    // The high byte of the first extra key word is the handle's index within its tie, so
    // subtracting it leads back to the first handle: an item at list position 12 with index 2
    // gives position 10. This relies on the handles of one tie standing next to each other in the
    // list, in index order.
    const int32_t at = list->IndexOf(&item) - (item.extraKeyWords[0] >> 8);
    const SELECTIONS* first = list->GetAt(at);
    return first ? dynamic_cast<const TIE_SEL_AUX_INFO*>(first->GetAuxData()) : nullptr;
}

}  // namespace

// Even when no alteration exists, the caller gets a usable record: cleared, with the handle's note
// set. Callers can therefore edit and save the result without looking at the answer, which tells
// whether the record was stored.
bool LoadTieAlterForHandle(const SELECTIONS& item, TIEALTER* out)
{
    TIEALTER tie;
    const bool found = tie.FindForNote(int32_t(item.GetKey()), item.staffWord, TieKindOf(item)) >= 0;
    if (!found) {
        tie.Clear();
        tie.noteID = item.staffWord;
    }
    if (out)
        *out = tie;
    return found;
}

// Writes the handle's note into the caller's record as well, so a record loaded elsewhere ends up
// on this note.
bool SaveTieAlterForHandle(const SELECTIONS& item, TIEALTER& tie)
{
    tie.noteID = item.staffWord;
    if (!tie.SaveForNote(int32_t(item.GetKey()), item.staffWord, TieKindOf(item)))
        return false;
    // The entry flag announces that such records exist; the dot drag, for one, does not search for
    // its record while the flag is off. It is set after a successful save so that it does not
    // promise a record that was not written.
    AddEntryFlags(item.GetKey(), kEntryHasDotOrTieAlters);
    return true;
}

// Removes the record but leaves the entry flag as it is, because dot offsets and other ties may
// still need it. SetTieDirectionForHandle does the clearing.
bool DeleteTieAlterForHandle(const SELECTIONS& item)
{
    return TIEALTER::DeleteForNote(int32_t(item.GetKey()), item.staffWord, TieKindOf(item));
}

bool SetTieDirectionForHandle(const SELECTIONS& item, int16_t direction)
{
    TIEALTER tie;
    LoadTieAlterForHandle(item, &tie);
    // The value -2 asks for a flip: the new direction is the opposite of the bend the tie was
    // drawn with, so a tie bending up gets -1 and one bending down gets 1.
    if (direction == -2)
        direction = (item.extraKeyWords[0] & kTieHandleBendsUp) ? -1 : 1;
    tie.SetDirectionMode(direction);
    bool done = false;
    // Once the new direction leaves nothing altered, the record is removed instead of being stored
    // empty.
    if (tie.IsEmpty()) {
        DeleteTieAlterForHandle(item);
        ENTRYREC record;
        const int32_t entry = int32_t(item.GetKey());
        // One flag stands for start-side ties, end-side ties and dot offsets together, so it may
        // be cleared just when no incident of these tags is left on the entry. Clearing it earlier
        // would hide the remaining records from code that tests the flag first.
        if (LoadEntryFlags(item.GetKey(), &record) && !TIEALTER::AnyOfKind(kTieAlterKindStart) &&
            CountEntryDetailIncidents(kTieStartAlterTag, entry) == 0 &&
            CountEntryDetailIncidents(kTieEndAlterTag, entry) == 0 &&
            CountEntryDetailIncidents(kDotOffsetTag, entry) == 0) {
            record.flags &= ~kEntryHasDotOrTieAlters;
            SaveEntry(&record);
        }
        done = true;
    } else {
        done = SaveTieAlterForHandle(item, tie);
    }
    const_cast<SELECTIONS&>(item).DeleteCachedBitmap();
    return done;
}

// Fills the offset in force and tells whether it came from the stored alteration. A stored offset
// counts when its in-use bit is set and the drawing also reported using it; otherwise the answer
// is the default start offset kept at drawing, or zeros without aux data. The output is filled in
// both cases, so a drag can add to it directly.
bool GetTieStartOffset(const SELECTIONS& item, int16_t out[2])
{
    TIEALTER tie;
    const TIE_SEL_AUX_INFO* aux = TieAuxOf(item);
    if (LoadTieAlterForHandle(item, &tie) && (tie.startPtAdj & kTiePartInUse) && aux && aux->offsetInUse[0]) {
        out[0] = tie.xstart;
        out[1] = tie.ystart;
        return true;
    }
    out[0] = aux ? aux->startOffset[0] : 0;
    out[1] = aux ? aux->startOffset[1] : 0;
    return false;
}

// Works as GetTieStartOffset does, for the end point: it tests the end part's in-use bit and the
// second of the two drawing marks.
bool GetTieEndOffset(const SELECTIONS& item, int16_t out[2])
{
    TIEALTER tie;
    const TIE_SEL_AUX_INFO* aux = TieAuxOf(item);
    if (LoadTieAlterForHandle(item, &tie) && (tie.endPtAdj & kTiePartInUse) && aux && aux->offsetInUse[1]) {
        out[0] = tie.xend;
        out[1] = tie.yend;
        return true;
    }
    out[0] = aux ? aux->endOffset[0] : 0;
    out[1] = aux ? aux->endOffset[1] : 0;
    return false;
}

// The output order is first inset, first height, second inset, second height, and the drag and the
// status text rely on it. Insets are fractions of the span in 1/2048. Unlike the end offsets, a
// stored contour needs just its own flag, not a mark from the drawing.
bool GetTieControlPoints(const SELECTIONS& item, int16_t out[4])
{
    TIEALTER tie;
    if (LoadTieAlterForHandle(item, &tie) && (tie.cpFlag & kTieContourInForce)) {
        out[0] = tie.insetRatio1;
        out[1] = tie.height1;
        out[2] = tie.insetRatio2;
        out[3] = tie.height2;
        return true;
    }
    const TIE_SEL_AUX_INFO* aux = TieAuxOf(item);
    out[0] = aux ? aux->controlPoints[0][0] : 0;
    out[1] = aux ? aux->controlPoints[0][1] : 0;
    out[2] = aux ? aux->controlPoints[1][0] : 0;
    out[3] = aux ? aux->controlPoints[1][1] : 0;
    return false;
}

// Replaces the direction bits and keeps the rest of the word: 0x5000, in use and down, becomes
// 0x6000 when up is asked.
void SetTiePartDirection(uint16_t* partFlags, bool up)
{
    *partFlags = uint16_t((*partFlags & ~kTiePartDirections) | (up ? kTiePartUp : kTiePartDown));
}

// ---- The dragger ----

SpecialToolsDragger::SpecialToolsDragger(HWND window, int32_t index) : StvObjectDragger(window), itemIndex(index)
{
    // Kept as a percentage; ApplyDrag divides it by 100 again when it sets the scale. A scale of
    // zero or less is replaced by 100 so that later conversions have something to work with.
    viewScale = GlobalGState.viewScale * 100.0f;
    if (viewScale <= 0.0f)
        viewScale = 100.0f;
    // The cell's width when the dragger is made. The beam-extension drag compares it with the
    // current width, which may change when the cell is respaced between steps. The clamp keeps the
    // value within the 16-bit member.
    referenceWidth = int16_t(std::clamp<int32_t>(GetSpecialToolsState().editedCellWidth, 0, INT16_MAX));
}

bool SpecialToolsDragger::BeginTrack()
{
    // The base class goes first: if it refuses to track, no undo edit has been opened and none has
    // to be closed.
    if (!StvObjectDragger::BeginTrack())
        return false;
    StartUndoEdit(kSpecialDragUndoId, 0, GetSpecialToolsState().currentTool, nullptr, 0, nullptr);
    editOpen = true;
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    // Handles 3 and 4 are the tie's inner control points. Their horizontal drag is measured from
    // the start of the drag, so the starting values must be captured before the first step
    // arrives.
    if (item && GetSpecialToolsState().currentTool == 33314 && (item->extraKeyWords[0] >> 8) >= 3)
        BeginTieControlDrag(false, POINT{0, 0});
    return true;
}

bool SpecialToolsDragger::TrackStep()
{
    return DragStep(delta.x, delta.y, fineDelta.x, fineDelta.y);
}

bool SpecialToolsDragger::EndTrack()
{
    // The flag ties this call to the edit opened in BeginTrack, so ending twice, or ending a track
    // that did not start, closes no edit of someone else.
    if (editOpen) {
        EndUndoEdit(0, 0);
        editOpen = false;
    }
    return StvObjectDragger::EndTrack();
}

// Applies one step without snapping, then respaces and redraws the cell if the option asks for it.
// The answer tells whether a record changed and does not depend on the redraw.
bool SpecialToolsDragger::DragStep(int32_t deviceDx, int32_t deviceDy, int32_t dx64, int32_t dy64)
{
    const bool applied = ApplyDrag(deviceDx, deviceDy, dx64, dy64, false);
    if (GetSpecialRelayoutAfterDragStep()) {
        // Respacing comes before the refresh so that the redraw shows the new layout.
        RespaceEditedCell();
        RefreshEditedCellAndViews(refreshNow != 0);
    }
    return applied;
}

// Captures what the horizontal drag of a tie's control point is measured against: the starting
// point, the span and the four contour values. ApplyToItem reads these members at each later step,
// so without this call they would not belong to the current drag.
void SpecialToolsDragger::BeginTieControlDrag(bool useGivenPoint, POINT point)
{
    const SELECTIONS* item = GetSelectionAt(itemIndex);
    if (!item)
        return;
    tieDevicePoint = useGivenPoint ? point : item->point;
    tieStartPageX = GlobalGState.DevToVvpuX(tieDevicePoint.x);
    // A full span corresponds to 2048, the unit of the stored insets.
    tieFractionScale = 2048;
    // The span from the dragged handle to the one two places after it (for
    // the first handle that is the end handle).
    const SELECTIONS* later = GetSelectionAt(itemIndex + 2);
    tieSpan = later ? std::abs(later->pagePoint.x - item->pagePoint.x) : 0;
    int16_t points[4] = {0, 0, 0, 0};
    GetTieControlPoints(*item, points);
    for (int32_t i = 0; i < 4; ++i)
        tieStart[i] = points[i];
}

namespace {

// What one handle's records do with one step. `handleDx` and `handleDy`
// come in as the device movement and leave as what the handle moves by.
bool ApplyToItem(SELECTIONS& item, int32_t tool, int32_t dx64, int32_t dy64, int32_t* handleDx, int32_t* handleDy,
                 SpecialToolsDragger& dragger, bool* tieStartHandled)
{
    const uint32_t entry = item.GetKey();
    // The movement arrives in 1/64 VVPU, while most records count whole VVPU. The finer values
    // stay at hand for the cases that scale before they round.
    const int32_t dx = SpecialMoveToVvpu(dx64);
    const int32_t dy = SpecialMoveToVvpu(dy64);
    const int32_t deviceDx = *handleDx;
    const int32_t deviceDy = *handleDy;
    switch (tool) {
    case 33300: {
        ENTRYREC record;
        if (!LoadEntryFlags(entry, &record))
            return false;
        // Scaling is done on the fine value, before conversion to VVPU, so that less is lost to
        // rounding. With a cell width of 300, a move of 64 becomes 64 * 600 / 300 = 128. A width
        // of zero would give no ratio, so the move is then taken as it is.
        int32_t move = dx64;
        const int32_t width = GetSpecialToolsState().editedCellWidth;
        if (GetSpecialScaleEntryOffsets() && width != 0)
            move = DragRoundDiv(int64_t(dx64) * 600, width);
        record.posOffset = ClampWord(record.posOffset + SpecialMoveToVvpu(move));
        SaveEntry(&record);
        *handleDy = 0;
        return true;
    }
    case 33301: {
        // A note without an alteration starts from the default-built record, so the result of the
        // search is not needed. Height changes just when the record's vertical flag is set;
        // otherwise the handle's vertical movement is zeroed so that it stays level with its note.
        const int16_t noteId = NoteIndexOf(item);
        NOTEALTER alter;
        alter.FindForNote(int32_t(entry), uint16_t(noteId));
        alter.horizPos = ClampWord(alter.horizPos + dx);
        if (alter.flag & kNoteAlterVerticalPos)
            alter.vertPos = ClampWord(alter.vertPos + dy);
        else
            *handleDy = 0;
        if (alter.SaveForNote(int32_t(entry), true) < 0)
            return false;
        // The entry flag and the handle's kind follow the successful save, so the handle now
        // counts as one with an existing record.
        AddEntryFlags(entry, kEntryHasNoteDetails);
        item.itemKind = kSpecialNoteAltered;
        return true;
    }
    case 33303: {
        const auto* aux = dynamic_cast<const AcciSelectStuff*>(item.GetAuxData());
        const int16_t noteId = NoteIndexOf(item);
        ACCIALTER alter;
        // An accidental without a record is first given the offsets it was drawn with, so that the
        // drag continues from its visible place instead of jumping. With the accidental positions
        // option on, the horizontal part starts from 0 instead.
        if (alter.FindForNote(int32_t(entry), uint16_t(noteId)) < 0 && aux) {
            alter.horizPos = GetSpecialAccidentalPositionsOption() ? 0 : aux->offsetX;
            alter.vertPos = aux->offsetY;
        }
        alter.horizPos = ClampWord(alter.horizPos + dx);
        if (alter.flag & kNoteAlterVerticalPos)
            alter.vertPos = ClampWord(alter.vertPos + dy);
        else
            *handleDy = 0;
        if (alter.SaveForNote(int32_t(entry)) < 0)
            return false;
        AddEntryFlags(entry, kEntryHasNoteDetails);
        item.itemKind = kSpecialAccidentalAltered;
        return true;
    }
    case 33304:
    case 33317: {
        const uint16_t tag = tool == 33304 ? kStemAdjustTag : kBeamStemAdjustTag;
        StemAdjustRecord stem;
        // Stem drags change an existing record and do not create one: without it the step fails
        // and the handle stays. The record is read and written from the topVertAdjust member on,
        // so the order of the members after it matters.
        if (!LoadEntryDetailRecord(tag, int32_t(entry), 0, &stem.topVertAdjust, nullptr))
            return false;
        // One word holds both horizontal offsets as signed bytes, the first end in the high byte
        // and the second in the low one: 0x05FE is 5 and -2. The int8_t casts restore the signs.
        int32_t high = int8_t(stem.horizAdjust >> 8);
        int32_t low = int8_t(stem.horizAdjust & 0xFF);
        if (item.extraKeyWords[0] == kStemFirstEnd) {
            stem.topVertAdjust = ClampWord(stem.topVertAdjust + dy);
            high = SpecialClampStemOffset(high + dx);
        } else {
            stem.downVertAdjust = ClampWord(stem.downVertAdjust + dy);
            low = SpecialClampStemOffset(low + dx);
        }
        // Each byte goes through uint8_t before the two are joined. Otherwise a negative low byte
        // such as -2 would be widened to all ones above it and overwrite the high byte.
        stem.horizAdjust = uint16_t((uint8_t(int8_t(high)) << 8) | uint8_t(int8_t(low)));
        return SaveEntryDetailRecord(tag, int32_t(entry), 0, &stem.topVertAdjust);
    }
    case 33309: {
        // The handle's kind is itself the tag of the record it edits. Of the record's five words
        // this drag touches the third, horizontal, and the fourth, vertical; the others are
        // written back as loaded.
        const uint16_t tag = uint16_t(item.itemKind);
        int16_t words[5] = {};
        if (!LoadEntryDetailRecord(tag, int32_t(entry), 0, words, nullptr))
            return false;
        words[2] = ClampWord(words[2] + dx);
        words[3] = ClampWord(words[3] + dy);
        return SaveEntryDetailRecord(tag, int32_t(entry), 0, words);
    }
    case 33310:
    case 33313:
    case 33316: {
        const bool secondary = tool == 33313;
        const bool end = IsBeamEnd(item);
        // End handles take part in beam drags just while the dragger's flag allows it; otherwise
        // the step leaves them and their records alone.
        if (end && !dragger.endHandleFlag)
            return false;
        // The end handle keeps the level; the start handle is the one before.
        SelectionList* list = GetSelectionList();
        // The two handles of a beam are neighbours in the list, start before end. A start handle
        // therefore looks one place ahead to learn the level. When there is no such item, the
        // primary level is assumed.
        const SELECTIONS* endItem = end ? &item : (list ? list->GetAt(list->IndexOf(&item) + 1) : nullptr);
        const int16_t level = endItem ? endItem->extraKeyWords[0] : kPrimaryBeamLevel;
        const uint16_t tag = BeamAlterTag(item, secondary);
        BeamMods mods;
        // A primary beam uses index 0 and is loaded in the condition below, whereas the search for
        // a secondary beam has already loaded its record. A beam without a record is not edited.
        const int16_t index = secondary ? FindSecondaryIndex(tag, entry, level, &mods) : 0;
        if (index < 0 || (!secondary && !LoadBeamPair(tag, entry, 0, &mods)))
            return false;
        // Must come before the move is added: a reset afterwards would throw the move away.
        RefreshBeamMode(mods);
        if (tool == 33316) {
            // Beam width depends on vertical movement alone, so a purely sideways step changes
            // nothing and is reported as such.
            if (dy64 == 0)
                return false;
            // Both factors are passed as whole percentages, 0.75 as 75. GetScale gives the
            // dragger's view scale here, because ApplyDrag sets it before calling. The handle
            // stays in place, since the drag changes a thickness and not a position.
            const int32_t first = int32_t(std::lround(GlobalGState.GetScale() * 100.0f));
            const int32_t second = int32_t(std::lround(GlobalGState.fontScaling * 100.0f));
            mods.beamWidth = ClampWord(
                SpecialDraggedBeamWidth(mods.beamWidth, dy64, DocStemBeamOptions.beamThickness, first, second));
            *handleDx = 0;
            *handleDy = 0;
        } else if (end) {
            mods.endVertAdjust = ClampWord(mods.endVertAdjust + dy);
            *handleDx = 0;
        } else {
            mods.startVertAdjust = ClampWord(mods.startVertAdjust + dy);
            if (!secondary)
                *handleDx = 0;
        }
        return SaveBeamPair(tag, entry, index, mods);
    }
    case 33312: {
        const uint16_t tag = StemUpOf(item) ? kBeamExtensionUpTag : kBeamExtensionDownTag;
        int16_t words[5] = {};
        if (!LoadEntryDetailRecord(tag, int32_t(entry), 0, words, nullptr))
            return false;
        // The move is converted to the width the cell had when the dragger was made. With 400 then
        // and 500 now, a move of 10 counts as 10 * 400 / 500 = 8. A current width of zero leaves
        // the move unscaled.
        int32_t move = dx;
        const int32_t width = GetSpecialToolsState().editedCellWidth;
        if (width != 0)
            move = DragRoundDiv(int64_t(dx) * dragger.referenceWidth, width);
        // Word 1 belongs to the end handle and word 0 to the start handle. Both are horizontal,
        // hence the vertical movement of the handle is dropped.
        if (IsBeamEnd(item))
            words[1] = ClampWord(words[1] + move);
        else
            words[0] = ClampWord(words[0] + move);
        *handleDy = 0;
        return SaveEntryDetailRecord(tag, int32_t(entry), 0, words);
    }
    case 33315: {
        const auto* aux = dynamic_cast<const DotSelectStuff*>(item.GetAuxData());
        if (!aux)
            return false;
        const int16_t noteId = aux->GetNoteIndex();
        DOTOFFSET dot;
        ENTRYREC record;
        const bool entryLoaded = LoadEntryFlags(entry, &record);
        int16_t incident = -1;
        // The flag is tested before the search, so an entry without it is treated as having no dot
        // record.
        if (entryLoaded && (record.flags & kEntryHasDotOrTieAlters))
            incident = dot.FindForNote(int32_t(entry), noteId);
        // A new record starts with the document's dot spacing, because a zero there would pull the
        // dots together as soon as the record is saved.
        if (incident < 0) {
            dot = DOTOFFSET{};
            dot.noteID = noteId;
            dot.interspacing = DocEntryDrawOptions.dotSpace;
        }
        // The first dot's handle moves the dots as a group. The last dot's handle changes the
        // distance between them, and for that the number of dots has to be known.
        if (aux->first) {
            dot.horizPos = ClampWord(dot.horizPos + dx);
            dot.vertPos = ClampWord(dot.vertPos + dy);
        } else {
            const int32_t dots = entryLoaded ? CountDurationDots(record.notatedDuration) : 1;
            const DotSpacingStep step = SpecialDotSpacingStep(dx, dots);
            // Subtracting the position of 0 turns the converted position into a distance, so the
            // view's origin does not enter the handle's movement.
            if (step.widened)
                *handleDx = GlobalGState.VvpuToDevX(step.adjusted) - GlobalGState.VvpuToDevX(0);
            *handleDy = 0;
            dot.interspacing = ClampWord(dot.interspacing + step.spacingChange);
        }
        // A record that was found is overwritten at its own incident; otherwise a new one is
        // created. The two calls report success differently, one as a truth value and the other as
        // an incident number of zero or more.
        const bool saved = incident >= 0 ? SaveEntryDetailRecord(kDotOffsetTag, int32_t(entry), incident, &dot)
                                         : CreateEntryDetailRecord(kDotOffsetTag, int32_t(entry), &dot) >= 0;
        if (saved)
            AddEntryFlags(entry, kEntryHasDotOrTieAlters);
        return saved;
    }
    case 33314: {
        const TIE_SEL_AUX_INFO* aux = TieAuxOf(item);
        // The high byte is the handle index and the low bits are flags: 0x0302 is handle 3 of a
        // tie that bends up.
        const int32_t handle = item.extraKeyWords[0] >> 8;
        const bool up = (item.extraKeyWords[0] & kTieHandleBendsUp) != 0;
        TIEALTER tie;
        LoadTieAlterForHandle(item, &tie);
        if (handle == 0 || handle == 2) {
            // Start and end are both read as they are in force, since the record is saved with
            // both parts marked in use. An end that is not dragged must therefore store its
            // visible offset, or it would jump.
            int16_t start[2];
            int16_t finish[2];
            GetTieStartOffset(item, start);
            GetTieEndOffset(item, finish);
            if (handle == 0) {
                start[0] = ClampWord(start[0] + dx);
                start[1] = ClampWord(start[1] + dy);
                // Outside drag mode 1 the other end follows vertically, which keeps the tie's
                // slope. Horizontally each end moves alone.
                if (dragger.tieDragMode != 1)
                    finish[1] = ClampWord(finish[1] + dy);
                *tieStartHandled = true;
            } else {
                finish[0] = ClampWord(finish[0] + dx);
                // When both ends of a tie are marked, the start handle has already carried the
                // end's height along in this step. Without the test the end handle would add the
                // same vertical movement a second time.
                if (!*tieStartHandled) {
                    finish[1] = ClampWord(finish[1] + dy);
                    if (dragger.tieDragMode != 1)
                        start[1] = ClampWord(start[1] + dy);
                }
            }
            tie.xstart = start[0];
            tie.ystart = start[1];
            tie.xend = finish[0];
            tie.yend = finish[1];
            const int16_t modes[2] = {aux ? aux->modes[0] : int16_t(0), aux ? aux->modes[1] : int16_t(0)};
            // Each part word is rebuilt from the in-use bit and the mode the tie was drawn with,
            // cut to its code bits. The direction bits are added next from the drawn bend, so
            // moving an end does not turn the tie over.
            tie.startPtAdj = uint16_t(kTiePartInUse | (uint16_t(modes[0]) & kTieEndAdjCodeMask));
            tie.endPtAdj = uint16_t(kTiePartInUse | (uint16_t(modes[1]) & kTieEndAdjCodeMask));
            SetTiePartDirection(&tie.startPtAdj, up);
            SetTiePartDirection(&tie.endPtAdj, up);
            tie.ApplyDefaultPartModes();
        } else {
            if (!dragger.endHandleFlag)
                return false;
            int16_t points[4];
            GetTieControlPoints(item, points);
            // Contour heights grow in the direction of the bend. For a tie bending down the
            // vertical movement is therefore negated, so that the curve follows the mouse on both
            // sides.
            const int32_t signedDy = up ? dy : -dy;
            // The height handle changes both control points by the same amount and leaves the
            // insets, so the handle has no horizontal movement.
            if (handle == 1) {
                points[1] = ClampWord(points[1] + signedDy);
                points[3] = ClampWord(points[3] + signedDy);
                *handleDx = 0;
            } else {
                dragger.tieDevicePoint.x += deviceDx;
                dragger.tieDevicePoint.y += deviceDy;
                // The horizontal change is worked out from the whole distance since the drag
                // began, not added step by step, so rounding errors do not pile up. With a span of
                // 400, a distance of 100 gives 100 * 2048 / 400 = 512, a quarter of the span. A
                // span of zero uses the plain distance.
                const int32_t pageX = GlobalGState.DevToVvpuX(dragger.tieDevicePoint.x);
                const int32_t moved = pageX - dragger.tieStartPageX;
                const int32_t change = dragger.tieSpan != 0
                                           ? DragRoundDiv(int64_t(moved) * dragger.tieFractionScale, dragger.tieSpan)
                                           : moved;
                if (handle == 3) {
                    points[0] = ClampWord(dragger.tieStart[0] + change);
                    points[1] = ClampWord(points[1] + signedDy);
                } else {
                    // The second inset counts from the other end of the tie, so moving right makes
                    // it smaller. Heights, in contrast to insets, are added to the record at each
                    // step.
                    points[2] = ClampWord(dragger.tieStart[2] - change);
                    points[3] = ClampWord(points[3] + signedDy);
                }
            }
            tie.insetRatio1 = points[0];
            tie.height1 = points[1];
            tie.insetRatio2 = points[2];
            tie.height2 = points[3];
            // The contour flag makes the stored points count when GetTieControlPoints reads them
            // again at the next step. The fixed-insets flag is removed because the insets are now
            // given as fractions of the span.
            tie.cpFlag = uint16_t((tie.cpFlag | kTieContourInForce) & ~kTieContourFixedInsets);
        }
        const bool saved = SaveTieAlterForHandle(item, tie);
        item.DeleteCachedBitmap();
        return saved;
    }
    default:
        // The toggles and the head shape: a drag changes nothing.
        return false;
    }
}

}  // namespace

// Applies one movement, given both in device units and in 1/64 VVPU, to the dragged handle and the
// other marked ones. The records use the fine values and the handles on screen the device values.
// The answer is true when at least one item was changed.
bool SpecialToolsDragger::ApplyDrag(int32_t deviceDx, int32_t deviceDy, int32_t dx64, int32_t dy64, bool snap)
{
    const int32_t tool = GetSpecialToolsState().currentTool;
    SELECTIONS* dragged = GetSelectionAt(itemIndex);
    if (!dragged)
        return false;
    const float keptScale = GlobalGState.GetScale();
    // Conversions between device units and VVPU must use the scale the drag began with. The old
    // scale is put back below, so an early return must not be added between the two calls.
    GlobalGState.SetScale(viewScale / 100.0f, false, true);
    if (snap) {
        POINT snapped = dragged->pagePoint;
        snapped.x += SpecialMoveToVvpu(dx64);
        snapped.y += SpecialMoveToVvpu(dy64);
        POINT corrected = snapped;
        // The snap point yields a correction in whole VVPU, which is added to the movement and not
        // to a record, so that all marked items shift by the same amount. In fine units 3 VVPU are
        // 192.
        if (SnapSpecialPoint(&corrected, page)) {
            const int32_t cx = corrected.x - snapped.x;
            const int32_t cy = corrected.y - snapped.y;
            dx64 += cx * 64;
            dy64 += cy * 64;
            deviceDx += GlobalGState.VvpuToDevX(cx) - GlobalGState.VvpuToDevX(0);
            deviceDy -= GlobalGState.VvpuToDevY(cy) - GlobalGState.VvpuToDevY(0);
        }
    }
    // The dragged handle first, then (multi-item sub-tools) every further
    // marked one.
    std::vector<int32_t> order(1, itemIndex);
    if (IsMultiItemSpecialTool(tool)) {
        // The dragged handle already stands first in the order and is skipped here; taking it
        // twice would apply the step to it twice.
        for (int32_t i = NextSelectionIndex(-1, true, true); i >= 0; i = NextSelectionIndex(i, true, true)) {
            if (i != itemIndex)
                order.push_back(i);
        }
    }
    bool any = false;
    bool tieStartHandled = false;
    for (const int32_t i : order) {
        SELECTIONS* item = GetSelectionAt(i);
        if (!item)
            continue;
        // Fresh copies for each item, because ApplyToItem may zero or replace them, and the next
        // item needs the original movement.
        int32_t moveX = deviceDx;
        int32_t moveY = deviceDy;
        if (ApplyToItem(*item, tool, dx64, dy64, &moveX, &moveY, *this, &tieStartHandled)) {
            // The item is fetched again by index after the edit before it is moved. Items whose
            // edit failed keep their place, so handles and records stay in step.
            if (SELECTIONS* moved = GetSelectionAt(i))
                moved->OffsetDevicePosition(moveX, moveY);
            any = true;
        }
    }
    GlobalGState.SetScale(keptScale, false, true);
    ShowSpecialToolStatus();
    return any;
}

// ---- Status ----

namespace {

// The status message of one handle and its values. All four values are compared between handles,
// so those a sub-tool does not use must keep their zeros.
struct StatusPair {
    int message = 0;
    double values[4] = {0, 0, 0, 0};
    int32_t count = 2;
};

// Reads the values a handle's record holds now, using the same tags and index rules as
// ApplyToItem. False means the handle has nothing to show, and the caller then shows no values at
// all. In many cases a missing record is not a failure but gives zeros.
bool PairOfItem(const SELECTIONS& item, int32_t tool, StatusPair* pair)
{
    const uint32_t entry = item.GetKey();
    switch (tool) {
    case 33300: {
        ENTRYREC record;
        if (!LoadEntryFlags(entry, &record))
            return false;
        pair->message = kSpecialStatusEntry;
        pair->values[0] = record.posOffset;
        return true;
    }
    case 33301: {
        NOTEALTER alter;
        const bool found = alter.FindForNote(int32_t(entry), uint16_t(NoteIndexOf(item))) >= 0;
        pair->message = kSpecialStatusNoteHead;
        pair->values[0] = found ? alter.horizPos : 0;
        return true;
    }
    case 33303: {
        ACCIALTER alter;
        const bool found = alter.FindForNote(int32_t(entry), uint16_t(NoteIndexOf(item))) >= 0;
        pair->message = kSpecialStatusAccidental;
        pair->values[0] = found ? alter.horizPos : 0;
        pair->values[1] = found ? alter.vertPos : 0;
        return true;
    }
    case 33304:
    case 33317: {
        StemAdjustRecord stem;
        const uint16_t tag = tool == 33304 ? kStemAdjustTag : kBeamStemAdjustTag;
        const bool found = LoadEntryDetailRecord(tag, int32_t(entry), 0, &stem.topVertAdjust, nullptr);
        pair->message = tool == 33304 ? kSpecialStatusStem : kSpecialStatusBeamStem;
        if (found) {
            const bool first = item.extraKeyWords[0] == kStemFirstEnd;
            pair->values[0] = first ? stem.UpHorizontal() : stem.DownHorizontal();
            pair->values[1] = first ? stem.topVertAdjust : stem.downVertAdjust;
        }
        return true;
    }
    case 33309: {
        int16_t words[5] = {};
        LoadEntryDetailRecord(uint16_t(item.itemKind), int32_t(entry), 0, words, nullptr);
        pair->message = kSpecialStatusCustomStem;
        pair->values[0] = words[2];
        pair->values[1] = words[3];
        return true;
    }
    case 33310:
    case 33316: {
        BeamMods mods;
        const bool found = LoadBeamPair(BeamAlterTag(item, false), entry, 0, &mods);
        if (tool == 33310) {
            pair->message = kSpecialStatusBeam;
            pair->values[1] = found ? (IsBeamEnd(item) ? mods.endVertAdjust : mods.startVertAdjust) : 0;
        } else {
            pair->message = kSpecialStatusBeamWidth;
            pair->count = 1;
            int32_t width = found ? mods.beamWidth : 0;
            // A negative stored width means the default one, which is worked out here so that the
            // text shows an actual thickness. Widths are kept in 1/64, so 96 is shown as 1.5.
            if (found && width < 0)
                width = SpecialDefaultBeamWidth(DocStemBeamOptions.beamThickness,
                                                int32_t(std::lround(GlobalGState.GetScale() * 100.0f)),
                                                int32_t(std::lround(GlobalGState.fontScaling * 100.0f)));
            pair->values[0] = double(width) / 64.0;
        }
        return true;
    }
    case 33312: {
        int16_t words[5] = {};
        LoadEntryDetailRecord(StemUpOf(item) ? kBeamExtensionUpTag : kBeamExtensionDownTag, int32_t(entry), 0, words,
                              nullptr);
        pair->message = kSpecialStatusBeamExtension;
        pair->values[0] = IsBeamEnd(item) ? words[1] : words[0];
        return true;
    }
    case 33313: {
        SelectionList* list = GetSelectionList();
        // As in the drag, the level comes from the end handle, which is the item itself or the
        // next one in the list.
        const SELECTIONS* endItem =
            IsBeamEnd(item) ? &item : (list ? list->GetAt(list->IndexOf(&item) + 1) : nullptr);
        BeamMods mods;
        const int16_t level = endItem ? endItem->extraKeyWords[0] : 0;
        const bool found = FindSecondaryIndex(BeamAlterTag(item, true), entry, level, &mods) >= 0;
        pair->message = kSpecialStatusSecondaryBeam;
        if (found) {
            pair->values[0] = IsBeamEnd(item) ? mods.endHorizAdjust : mods.startHorizAdjust;
            pair->values[1] = IsBeamEnd(item) ? mods.endVertAdjust : mods.startVertAdjust;
        }
        return true;
    }
    case 33315: {
        const auto* aux = dynamic_cast<const DotSelectStuff*>(item.GetAuxData());
        if (!aux)
            return false;
        DOTOFFSET dot;
        const bool found = dot.FindForNote(int32_t(entry), aux->GetNoteIndex()) >= 0;
        if (aux->first) {
            pair->message = kSpecialStatusDotOffset;
            pair->values[0] = found ? dot.horizPos : 0;
            pair->values[1] = found ? dot.vertPos : 0;
        } else {
            pair->message = kSpecialStatusDotSpacing;
            // Without a record the document's spacing is in force, the same value a drag would
            // start from.
            pair->values[0] = found ? dot.interspacing : DocEntryDrawOptions.dotSpace;
        }
        return true;
    }
    default:
        return false;
    }
}

// The ties count by handle index: ends show offsets, the others contours.
int TieStatus(double values[4], int32_t* count)
{
    // End handles and contour handles have different values to show, so a selection that mixes
    // them yields 0, as does one whose values differ. For end handles the last two compared values
    // stay 0.
    bool ends = false;
    bool contours = false;
    bool someDefault = false;
    bool first = true;
    int16_t seen[4] = {0, 0, 0, 0};
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        if (item->itemKind != kSpecialTieEndSide && item->itemKind != kSpecialTieStartSide)
            continue;
        const int32_t handle = item->extraKeyWords[0] >> 8;
        int16_t now[4] = {0, 0, 0, 0};
        bool stored = false;
        if (handle == 0 || handle == 2) {
            ends = true;
            stored = handle == 0 ? GetTieStartOffset(*item, now) : GetTieEndOffset(*item, now);
        } else {
            contours = true;
            stored = GetTieControlPoints(*item, now);
        }
        if (ends && contours)
            return 0;
        // One tie still at its default is enough to choose the default message, even if the others
        // have stored values that happen to be equal.
        someDefault = someDefault || !stored;
        if (!first && std::equal(now, now + 4, seen) == false)
            return 0;
        std::copy(now, now + 4, seen);
        first = false;
    }
    if (first)
        return 0;
    if (ends) {
        values[0] = seen[0];
        values[1] = seen[1];
        *count = 2;
        return someDefault ? kSpecialStatusTieDefault : kSpecialStatusTieStored;
    }
    // Here the heights come first and the insets second, the reverse of the order in
    // GetTieControlPoints. Insets become percentages of the span: 512 is shown as 25.
    values[0] = seen[1];
    values[1] = double(seen[0]) / 2048.0 * 100.0;
    values[2] = seen[3];
    values[3] = double(seen[2]) / 2048.0 * 100.0;
    *count = 4;
    return someDefault ? kSpecialStatusContourDefault : kSpecialStatusContourStored;
}

std::string StatusNumber(double value, bool measurement)
{
    char buffer[64];
    if (measurement) {
        // The text is copied into the buffer because both branches share the decimal point step,
        // which changes the characters in place. Text longer than the buffer is cut off.
        std::string text;
        FormatMeasurement(0, &text, value, 5, false);
        std::snprintf(buffer, sizeof(buffer), "%s", text.c_str());
    } else {
        std::snprintf(buffer, sizeof(buffer), "%g", value);
    }
    LocalizeDecimalPoint(buffer);
    return buffer;
}

}  // namespace

// Returns the message number and values the marked handles share, or 0 when there are none or they
// disagree. On 0 the values must not be used. Ties are handled apart because their handles carry
// two kinds of values.
int GetSpecialToolStatus(double values[4], int32_t* count)
{
    const int32_t tool = GetSpecialToolsState().currentTool;
    *count = 0;
    if (tool == 33314)
        return TieStatus(values, count);
    bool first = true;
    StatusPair agreed;
    for (SELECTIONS* item = NextSelection(nullptr, true, true); item; item = NextSelection(item, true, true)) {
        StatusPair pair;
        // Entries outside the layer frame are passed over instead of ending the walk, so they do
        // not keep the others from being shown.
        if (tool == 33300 && !FindEntryInLayerFrame(item->GetKey()))
            continue;
        if (!PairOfItem(*item, tool, &pair))
            return 0;
        // Different messages end the walk, except for the dot tool, whose first and last handles
        // have messages of their own. Their values must still agree.
        if (!first && (pair.message != agreed.message && tool != 33315))
            return 0;
        if (!first && !std::equal(pair.values, pair.values + 4, agreed.values))
            return 0;
        // The dot tool: the last handle walked chooses the message.
        agreed = pair;
        first = false;
    }
    if (first)
        return 0;
    std::copy(agreed.values, agreed.values + 4, values);
    *count = agreed.count;
    return agreed.message;
}

void ShowSpecialToolStatus()
{
    double values[4] = {0, 0, 0, 0};
    int32_t count = 0;
    const int message = GetSpecialToolStatus(values, &count);
    CWnd* frame = AfxGetMainWnd();
    if (message == 0) {
        // With nothing to show, the main window is asked to put back its idle text, so the values
        // of an earlier selection do not remain.
        if (frame && frame->GetSafeHwnd())
            SendMessageA(frame->GetSafeHwnd(), kSetMessageStringMessage, kIdleMessageStringId, 0);
        return;
    }
    const bool contour = message == kSpecialStatusContourDefault || message == kSpecialStatusContourStored;
    std::string texts[4];
    // In contour messages the second and fourth values are percentages and are written as plain
    // numbers; the others go through the measurement format. Texts beyond the count stay empty,
    // since the status call takes four in every case.
    for (int32_t i = 0; i < count; ++i)
        texts[i] = StatusNumber(values[i], !(contour && (i == 1 || i == 3)));
    SetStatusText(message, texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str());
}
