/*
 * Holds the shared state of simple entry: the chosen palette tools, the current cell and entry,
 * the remembered selection and the options, and saves the caret and selection with undo. Palette
 * choices go through SelectSubTool, which keeps flags, duration and mode consistent and then
 * redraws the caret. Selecting goes through MakeEntryCurrent, which resets the note selection, so
 * the entry number has to be written after it. Around an edit, image 0 of the caret state is
 * stored before and image 1 after, and Restore puts such an image back. The last part works out
 * and draws the label of a selected percussion note from the same cell and selection.
 */
#include "stv/entrytools/simple_entry_state.h"

#include <algorithm>

#include "stv/entrytools/simple_entry_caret.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_access_undo.h"
#include "velmar/db/undo_edit.h"
#include "velmar/db/undo_transaction.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/layers.h"
#include "velmar/view/staff_measure_redraw.h"
#include "stv/ui/stv_paint.h"
#include "velmar/records/enote.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/maps/percussion_note_types.h"
#include "velmar/records/perc_note_code.h"
#include "velmar/reports/entry_report.h"
#include "velmar/reports/entry_report_queries.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"
#include "win32/windows.h"

namespace {

// Current tools, current cell and remembered selection are single objects for the whole program.
// ResetSimpleEntryState replaces the three together but leaves the options alone.
SimpleEntryState SeTheState;
SimpleCurrentCell SeTheCell;
SimpleRememberedSelection SeTheRemembered;

// The option values with their defaults. The four tuplet words are, in order, tupNum, tupSymDur,
// refNum and refDur, and they answer to slots 325 to 328 in that order.
struct SeSimpleOptions {
    bool fillOnLeave = true;
    bool keepSelection = true;
    bool keepSelectionTab = true;
    bool useCaret = true;
    bool midiInput = true;
    bool fillToCaret = true;
    bool addMeasures = true;
    bool displayFlag = false;
    int16_t tupletWords[4] = {3, 0, 2, 0};
};
SeSimpleOptions SeTheOptions;


bool SeIsNoteDurationId(int32_t id)
{
    return id >= kSimpleFirstNoteTool && id <= kSimpleLastNoteTool;
}
bool SeIsRestDurationId(int32_t id)
{
    return id >= kSimpleFirstRestTool && id <= kSimpleLastRestTool;
}
// Gives the flag bit of a tool that is a plain on/off flag. The duration tools, the eraser and
// repitch yield 0, and IsSubToolOn takes 0 as not being such a tool.
uint32_t SeSubToolBit(int32_t id)
{
    switch (id) {
    case 33111: return kSimpleDot;
    case 33112: return kSimpleSharp;
    case 33113: return kSimpleFlat;
    case 33114: return kSimpleNatural;
    case 33115: return kSimpleHalfStepUp;
    case 33116: return kSimpleHalfStepDown;
    case 33117: return kSimpleTie;
    case 33118: return kSimpleTuplet;
    case 33119: return kSimpleGrace;
    default: return 0;
    }
}

void SeRedrawCaretAfterPaletteChange()
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    if (caret.keyboard)
        caret.Redraw(2, true, false);
    else
        caret.Redraw(0, true, true);
}

bool SeIsNoteEntry(const TENTRY& entry)
{
    return (entry.flags & kEntryIsNote) != 0;
}

// Writes byte by byte, so the stored order is low byte first on any machine; -2 becomes FE FF.
void SePutLE16(uint8_t* at, int16_t v)
{
    at[0] = uint8_t(uint16_t(v) & 0xFF);
    at[1] = uint8_t(uint16_t(v) >> 8);
}
void SePutLE32(uint8_t* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (8 * i));
}
int16_t SeGetLE16(const uint8_t* at)
{
    return int16_t(uint16_t(at[0] | (uint16_t(at[1]) << 8)));
}
uint32_t SeGetLE32(const uint8_t* at)
{
    // The bytes are widened to unsigned before the shift, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

}  // namespace

// ---- SimpleEntryState ----

SimpleEntryState& GetSimpleEntryState()
{
    return SeTheState;
}

void ResetSimpleEntryState()
{
    SeTheState = SimpleEntryState();
    SeTheCell = SimpleCurrentCell();
    SeTheRemembered = SimpleRememberedSelection();
}

// Looks the duration up by the distance from the first tool of its range: the first gives 8192 and
// each further one half as much, down to 32. The note and rest ranges may not be wider than the
// nine entries. 0 means that the id is no duration tool, which SelectSubTool relies on.
int32_t SimpleSubToolDuration(int32_t id)
{
    static constexpr int32_t kDurations[9] = {8192, 4096, 2048, 1024, 512, 256, 128, 64, 32};
    if (SeIsNoteDurationId(id))
        return kDurations[id - kSimpleFirstNoteTool];
    if (SeIsRestDurationId(id))
        return kDurations[id - kSimpleFirstRestTool];
    return 0;
}

// A dot adds half: 1024 gives 1536. Without a chosen duration the result is 0 either way.
int32_t SimpleEntryState::GetEntryDuration(bool dotted) const
{
    if (dotted && (flags & kSimpleDot))
        return duration * 3 / 2;
    return duration;
}

// Any bit of the mask is enough, except while the eraser is on: then only the exact eraser mask
// answers true, although the other bits may still be set beneath it.
bool SimpleEntryState::TestFlags(uint32_t mask) const
{
    if (flags & kSimpleEraser)
        return mask == kSimpleEraser;
    return (flags & mask) != 0;
}

// Asks in order of precedence: the eraser hides all other tools, then repitch does, and only then
// do durations and flags count. A duration tool needs both its flag and the matching value, since
// note and rest tools share the same values.
bool SimpleEntryState::IsSubToolOn(int32_t id) const
{
    if (flags & kSimpleEraser)
        return id == kSimpleEraserTool;
    if (mode == kSimpleModeRepitch)
        return id == kSimpleRepitchTool;
    if (SeIsNoteDurationId(id))
        return (flags & kSimpleNoteDuration) && duration == SimpleSubToolDuration(id);
    if (SeIsRestDurationId(id))
        return (flags & kSimpleRestDuration) && duration == SimpleSubToolDuration(id);
    if (const uint32_t bit = SeSubToolBit(id))
        return (flags & bit) != 0;
    return false;
}

// Turns a tool on or off and settles what it excludes. A tool that is already on is left alone
// unless force is set; with force the choice toggles it. With recheck it is only ever turned on.
// The flags do not drop to 0 by toggling, because the last remaining tool is put back.
void SimpleEntryState::SelectSubTool(int32_t id, bool clear, bool recheck, bool doubleClickAware, bool force)
{
    if (id == 0 || (!force && IsSubToolOn(id)))
        return;
    // The unsigned difference below stays right when the tick count wraps: from 0xFFFFFFF0 to 5 it
    // gives 21.
    const uint32_t tick = GetTickCount();
    const uint32_t doubleClickTime = GetDoubleClickTime();
    // A double click on a palette button makes that sub-tool the only one.
    if (doubleClickAware && id == lastCommand && tick - lastCommandTick < doubleClickTime)
        clear = true;
    lastCommandTick = tick;
    lastCommand = id;
    // Kept apart from lastCommand, so the last duration tool is still known after an accidental or
    // a tie was chosen.
    if (SimpleSubToolDuration(id) != 0)
        lastDurationCommand = id;
    if (clear) {
        flags = 0;
        duration = 0;
    }
    bool apply = true;
    // The eraser was laid over the other flags without clearing them, so they come back when it
    // goes off. If the chosen tool is among them it must not be toggled: with dot and eraser set,
    // choosing the dot leaves just the dot.
    if (id != kSimpleEraserTool && (flags & kSimpleEraser)) {
        flags &= ~uint32_t(kSimpleEraser);
        apply = !IsSubToolOn(id);
    }
    // Repitch excludes all flags and the duration, and any other tool ends it. None of the
    // branches below handles its id, so the mode set here is the whole effect.
    if (id == kSimpleRepitchTool) {
        flags = 0;
        duration = 0;
        mode = kSimpleModeRepitch;
    } else {
        mode = kSimpleModeNormal;
    }
    if (recheck)
        apply = !IsSubToolOn(id);
    if (apply) {
        if (id == kSimpleEraserTool) {
            // With the dot set, the first choice gives dot and eraser, the second the dot alone.
            // If the eraser was the only flag, it stays on.
            flags ^= kSimpleEraser;
            if (flags == 0)
                flags = kSimpleEraser;
            GetSimpleEntryCaret().SetCaretEntryMode(true, false, true);
        } else if (SeIsNoteDurationId(id)) {
            // A duration goes off only if some other flag remains. Otherwise the value is set
            // again, so a lone duration tool chosen twice stays on.
            if (IsSubToolOn(id) && (flags & ~uint32_t(kSimpleNoteDuration))) {
                flags &= ~uint32_t(kSimpleNoteDuration);
                duration = 0;
            } else {
                duration = SimpleSubToolDuration(id);
                flags |= kSimpleNoteDuration;
                flags &= ~uint32_t(kSimpleRestDuration);
            }
        } else if (SeIsRestDurationId(id)) {
            if (IsSubToolOn(id) && (flags & ~uint32_t(kSimpleRestDuration))) {
                flags &= ~uint32_t(kSimpleRestDuration);
                duration = 0;
            } else {
                duration = SimpleSubToolDuration(id);
                flags |= kSimpleRestDuration;
                // Note duration, accidentals and the tie go off.
                flags &= 0xFFFFF806u;
            }
        } else if (id == kSimpleDotTool) {
            flags ^= kSimpleDot;
            if (flags == 0)
                flags = kSimpleDot;
        } else if (id >= 33112 && id <= 33116) {
            // The toggle comes first, then the rest of the group is cleared: with the sharp on,
            // choosing the flat sets the flat and drops the sharp. A rest duration goes off as
            // well, as an accidental needs a note.
            const uint32_t bit = SeSubToolBit(id);
            flags ^= bit;
            flags &= ~(kSimpleAccidentalGroup & ~bit);
            if (flags & kSimpleRestDuration) {
                flags &= ~uint32_t(kSimpleRestDuration);
                duration = 0;
            }
            if (flags == 0)
                flags = bit;
        } else if (id == kSimpleTieTool) {
            flags ^= kSimpleTie;
            if (flags & kSimpleRestDuration) {
                flags &= ~uint32_t(kSimpleRestDuration);
                duration = 0;
            }
            if (flags == 0)
                flags = kSimpleTie;
        } else if (id == kSimpleTupletTool || id == kSimpleGraceTool) {
            // These two combine with a note or a rest duration, so nothing else is cleared.
            const uint32_t bit = SeSubToolBit(id);
            flags ^= bit;
            if (flags == 0)
                flags = bit;
        }
    }
    SeRedrawCaretAfterPaletteChange();
}

// Swaps the two duration kinds and keeps the value: a note of 1024 becomes a rest of 1024. The
// swap works because SelectSubTool sets at most one of the two bits; with no duration chosen the
// flags stay as they are.
void SimpleEntryState::ToggleNoteRest()
{
    if (!(flags & kSimpleEraser) && (flags & kSimpleAnyDuration))
        flags ^= kSimpleAnyDuration;
    GetSimpleEntryCaret().Redraw(2, true, false);
}

// Maps commands to palette tools, often two commands to one tool. The 0 for other commands can go
// straight to SelectSubTool, which ignores it.
int32_t SimpleCommandToSubTool(int32_t command)
{
    switch (command) {
    case 10003: case 10004: return 33103;
    case 10005: case 10006: return 33104;
    case 10007: case 10008: return 33105;
    case 10009: case 10010: return 33106;
    case 10011: case 10012: return 33107;
    case 10013: case 10014: return 33108;
    case 10019: case 10020: return 33111;
    case 10025: case 10027: return 33117;
    case 10028: case 10030: return 33118;
    case 10033: case 10034: return 33100;
    case 10070: return 33121;
    case 10071: return 33122;
    case 10072: return 33123;
    case 10073: return 33124;
    case 10074: return 33125;
    case 10075: return 33126;
    case 13001: case 13002: return 33112;
    case 13003: case 13004: return 33113;
    case 13005: case 13006: return 33114;
    default: return 0;
    }
}

// Upward commands give 1 for 13061 up to 8 for 13068, downward ones -1 for 13069 down to -8 for
// 13076. Command 13060 also yields 0, so 0 alone does not tell it from an unrelated command.
int32_t SimpleCommandToStepCount(int32_t command)
{
    if (command >= 13061 && command <= 13068)
        return command - 13060;
    if (command >= 13069 && command <= 13076)
        return -(command - 13068);
    return 0;
}

bool IsSimpleNoteOrRepitchMode()
{
    return (SeTheState.flags & kSimpleNoteDuration) || SeTheState.mode == kSimpleModeRepitch;
}

// ---- The current entry and cell ----

SimpleCurrentCell& GetSimpleCurrentCell()
{
    return SeTheCell;
}

SimpleRememberedSelection& GetSimpleRememberedSelection()
{
    return SeTheRemembered;
}

// The flags are tested in a fixed order and the first hit wins: 0x2200 gives 2, not 4. A staff or
// measure below 1, or a staff that cannot be loaded, counts as kind 1.
int32_t GetSimpleNotationKind(int16_t staff, int16_t measure, int32_t vdu)
{
    StaffSpec spec;
    if (staff <= 0 || measure <= 0 || !spec.LoadAt(staff, measure, vdu, 0))
        return 1;
    const uint16_t flags = spec.record.flagsA;
    if (flags & 0x2000)
        return 2;
    if (flags & 0x200)
        return 4;
    if (flags & 0x80)
        return 3;
    return 1;
}

// Makes an entry the selection and its cell the current one. Entries that are not notes are
// selected as a whole; on notes the given note or all of them are. The entry number is reset to 0
// at the start, so SelectEntryAtPosition and SeSelectFrameEntry write it after the call.
void MakeEntryCurrent(TENTRY& entry, int16_t note, int16_t staff, int16_t measure, bool allNotes, bool redraw)
{
    NoteSelection& selection = GetNoteSelection();
    selection.entryNumber = 0;
    selection.mask = 0;
    // The old measure is redrawn while the selection is empty and before the cell is overwritten;
    // afterwards its number would be lost and the old highlight would remain.
    if (redraw && SeTheCell.staff && SeTheCell.measure && (SeTheCell.staff != staff || SeTheCell.measure != measure))
        RedrawStaffMeasure(SeTheCell.measure);
    if (!SeIsNoteEntry(entry))
        entry.SelectWholeEntry(true);
    else if (allNotes)
        entry.SelectAllNotes(true);
    else
        entry.SelectNote(note, true);
    // The selection operations keep the entry's end; the state keeps it too.
    SeTheState.currentEntryEnd = entry.elapsed + entry.actualDuration;
    selection.end = SeTheState.currentEntryEnd;
    if (redraw)
        RedrawStaffMeasure(measure);
    SeTheCell.staff = staff;
    SeTheCell.measure = measure;
    SeTheState.notationKind = GetSimpleNotationKind(staff, measure, 0);
}

// With remember the selection goes but the cell stays, and an empty selection does not overwrite
// what was remembered earlier. Without it, the remembered selection and the cell are forgotten
// too.
void ClearSimpleSelection(bool remember, bool redraw)
{
    NoteSelection& selection = GetNoteSelection();
    if (!remember) {
        SeTheRemembered = SimpleRememberedSelection();
    } else if (selection.mask != 0 && SeTheCell.staff && SeTheCell.measure) {
        // Has to come before the selection is zeroed below.
        SeTheRemembered = {SeTheCell.staff, SeTheCell.measure, selection.entryNumber, selection.mask};
    }
    if (selection.entryNumber != 0 || selection.mask != 0) {
        selection.entryNumber = 0;
        selection.mask = 0;
        if (redraw && SeTheCell.measure)
            RedrawStaffMeasure(SeTheCell.measure);
    }
    // Done last because the redraw above still needs the cell's measure.
    if (!remember) {
        SeTheCell = SimpleCurrentCell();
        SeTheState.notationKind = 1;
    }
}

// Looks from the given place forward and writes the hit back into measure and vdu. The position
// limits the first measure only; later ones are searched from 0. With notes at 0 and 2048, a start
// at 1024 finds 2048. When nothing is found, measure ends one past the last and vdu at 0.
bool FindNextNoteEntry(int16_t staff, int16_t& measure, int32_t& vdu)
{
    const int16_t count = GetMeasureCount();
    while (measure >= 1 && measure <= count) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer());
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
            const TENTRY* entry = frame.GetEntry(i);
            if ((entry->flags & kEntryValid) && SeIsNoteEntry(*entry) && entry->elapsed >= vdu) {
                vdu = entry->elapsed;
                return true;
            }
        }
        ++measure;
        vdu = 0;
    }
    return false;
}

// Walks the entries from the end of the measure and then the earlier measures. In the first
// measure vdu is a lower limit, so the hit is the last note at or after it; in earlier ones it is
// simply the last note. Without a hit, both values come back as 0 if the search began at a measure
// above 0.
bool FindLastNoteEntryBackward(int16_t staff, int16_t& measure, int32_t& vdu)
{
    while (measure > 0) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer());
        for (int32_t i = frame.GetEntryCount() - 1; i >= 0; --i) {
            const TENTRY* entry = frame.GetEntry(i);
            if ((entry->flags & kEntryValid) && SeIsNoteEntry(*entry) && entry->elapsed >= vdu) {
                vdu = entry->elapsed;
                return true;
            }
        }
        --measure;
        vdu = 0;
    }
    return false;
}

// Selects the entry at a position and puts the caret at its end. If the layer has no entry there,
// the result is false, and with caretFallback and the caret option on, the caret goes to the start
// of a measure and the selection is forgotten.
bool SelectEntryAtPosition(int16_t staff, int16_t measure, int32_t vdu, bool firstNote, bool caretFallback,
                           bool toMeasureStart)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    TGRAF frame;
    if (LoadLayerFrameForEdit(frame, staff, measure, GetCurrentLayer()) && frame.GetEntryCount() > 0) {
        int32_t chosen = 0;
        // The last entry starting at or before the position wins: for starts 0, 1024 and 2048, a
        // position of 1500 picks the second. If all start later, the first one is kept.
        for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
            if (frame.GetEntry(i)->elapsed <= vdu)
                chosen = i;
        TENTRY* entry = frame.GetEntry(chosen);
        // The last index is clamped to 0, as a rest may have no notes and would give -1.
        MakeEntryCurrent(*entry, firstNote ? 0 : int16_t(std::max<int16_t>(entry->noteCount - 1, 0)), staff, measure,
                         false, true);
        NoteSelection& selection = GetNoteSelection();
        selection.entryNumber = entry->entryNumber;
        caret.SetCaretEntryMode(true, false, true);
        caret.MoveCaretToPosition(staff, measure, entry->elapsed + entry->actualDuration, false);
        return true;
    }
    if (GetSimpleUseCaret() && caretFallback) {
        caret.SetCaretEntryMode(false, false, false);
        caret.MoveCaretToPosition(staff, toMeasureStart ? measure : caret.measure, 0, true);
        ClearSimpleSelection(false, true);
    }
    return false;
}

namespace {

// The current entry of a frame (by the note selection's entry number); -1
// when it holds none.
int32_t SeFindSelectedIndex(TGRAF& frame)
{
    const NoteSelection& selection = GetNoteSelection();
    // An entry number of 0 stands for no selection, and must not match an entry that has no number
    // itself.
    if (selection.entryNumber == 0)
        return -1;
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        if (frame.GetEntry(i)->entryNumber == selection.entryNumber)
            return i;
    return -1;
}

// Selects the last note of the entry at the index, which has to be valid for the frame. The entry
// number is set last because MakeEntryCurrent zeroes it.
void SeSelectFrameEntry(TGRAF& frame, int32_t index, int16_t staff, int16_t measure)
{
    TENTRY* entry = frame.GetEntry(index);
    MakeEntryCurrent(*entry, int16_t(std::max<int16_t>(entry->noteCount - 1, 0)), staff, measure, false, true);
    GetNoteSelection().entryNumber = entry->entryNumber;
}

}  // namespace

// Brings the selection in line with the caret. Entries to select come from the current layer,
// while the layer argument says where the previously selected entry is looked up, so the two may
// differ. At position 0 of measure 1 there is nothing before the caret and nothing is selected or
// cleared.
void SelectEntryAtCaret(int16_t layer)
{
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    // followSelection is held at 1 during the moves below, so its old value is kept to choose a
    // case and to be put back at the end.
    const bool wasParked = caret.followSelection != 0;
    caret.followSelection = 1;
    bool cleared = false;
    const int16_t s = caret.staff;
    const int16_t m = caret.measure;
    const int32_t p = caret.position;
    if (p > 0) {
        TGRAF frame;
        LoadLayerFrameForEdit(frame, s, m, GetCurrentLayer());
        if (frame.GetDuration() >= p) {
            // The start of the selected entry is preferred to the caret position, because a caret
            // at an entry's end would pick the entry after it. With the selection starting at 1024
            // and the caret at 2048, the search begins at 1024.
            int32_t target = p;
            if (SeTheCell.staff && SeTheCell.measure) {
                TGRAF current;
                LoadLayerFrameForEdit(current, SeTheCell.staff, SeTheCell.measure, layer);
                const int32_t selected = SeFindSelectedIndex(current);
                if (selected >= 0)
                    target = current.GetEntry(selected)->elapsed;
            }
            // Takes the first entry starting at or after the target, or the last one if none does.
            // An empty frame gives -1 and leaves the selection as it was.
            int32_t chosen = frame.GetEntryCount() - 1;
            for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
                if (frame.GetEntry(i)->elapsed >= target) {
                    chosen = i;
                    break;
                }
            if (chosen >= 0) {
                SeSelectFrameEntry(frame, chosen, s, m);
                caret.MoveCaretToPosition(s, m, SeTheState.currentEntryEnd, true);
            }
        } else if (!wasParked) {
            ClearSimpleSelection(false, true);
            cleared = true;
        } else if (frame.GetEntryCount() == 0) {
            // The caret stood at the end of the selected entry, so taking off that entry's
            // duration brings it back to the start: 2048 less 1024 is 1024. The lookup uses the
            // selection and therefore comes before the clearing.
            TGRAF own;
            LoadLayerFrameForEdit(own, s, m, layer);
            const int32_t selected = SeFindSelectedIndex(own);
            if (selected >= 0)
                caret.MoveCaretToPosition(s, m, p - own.GetEntry(selected)->actualDuration, true);
            ClearSimpleSelection(false, true);
            cleared = true;
        } else {
            SeSelectFrameEntry(frame, frame.GetEntryCount() - 1, s, m);
            caret.MoveCaretToPosition(s, m, SeTheState.currentEntryEnd, true);
        }
    } else if (m > 1) {
        // At the start of a measure, the entry before the caret is the last one of the previous
        // measure.
        TGRAF previous;
        LoadLayerFrameForEdit(previous, s, int16_t(m - 1), GetCurrentLayer());
        if (previous.GetEntryCount() > 0) {
            SeSelectFrameEntry(previous, previous.GetEntryCount() - 1, s, int16_t(m - 1));
            caret.MoveCaretToPosition(s, int16_t(m - 1), SeTheState.currentEntryEnd, true);
        } else {
            // With the previous measure empty, the caret goes to the start of the entry selected
            // in another measure, if that can be found, before the selection is cleared.
            if (SeTheCell.measure && SeTheCell.measure != m) {
                TGRAF current;
                LoadLayerFrameForEdit(current, s, SeTheCell.measure, layer);
                const int32_t selected = SeFindSelectedIndex(current);
                if (selected >= 0)
                    caret.MoveCaretToPosition(s, SeTheCell.measure, current.GetEntry(selected)->elapsed, true);
            }
            ClearSimpleSelection(false, true);
            cleared = true;
        }
    }
    // Once the selection is gone there is nothing to follow; otherwise the earlier setting
    // returns.
    caret.followSelection = (cleared ? 0 : (wasParked ? 1 : 0));
}

bool SimpleFallbackCommand(int32_t)
{
    SaveCaretStateBeforeEdit();
    return false;
}

// ---- Options ----

bool SimpleCheckCapacity = true;
bool SimplePlayNotes = true;

bool GetSimpleFillOnLeave() { return SeTheOptions.fillOnLeave; }
void SetSimpleFillOnLeave(bool on) { SeTheOptions.fillOnLeave = on; }
// While the caret option is on, the answer is true whatever is stored; raw gives the stored value,
// which a toggle has to start from. Stored false with the caret on reads true, but false with raw.
bool GetSimpleKeepSelection(bool raw)
{
    return (raw || !SeTheOptions.useCaret) ? SeTheOptions.keepSelection : true;
}
void SetSimpleKeepSelection(bool on) { SeTheOptions.keepSelection = on; }
bool GetSimpleKeepSelectionTab(bool raw)
{
    return (raw || !SeTheOptions.useCaret) ? SeTheOptions.keepSelectionTab : true;
}
void SetSimpleKeepSelectionTab(bool on) { SeTheOptions.keepSelectionTab = on; }
bool GetSimpleUseCaret() { return SeTheOptions.useCaret; }
void SetSimpleUseCaret(bool on) { SeTheOptions.useCaret = on; }
bool GetSimpleMidiInputStored() { return SeTheOptions.midiInput; }
void SetSimpleMidiInput(bool on) { SeTheOptions.midiInput = on; }
bool GetSimpleFillToCaret() { return SeTheOptions.fillToCaret; }
void SetSimpleFillToCaret(bool on) { SeTheOptions.fillToCaret = on; }
bool GetSimpleAddMeasures() { return SeTheOptions.addMeasures; }
void SetSimpleAddMeasures(bool on) { SeTheOptions.addMeasures = on; }

void ResetSimpleEntryOptions()
{
    SeTheOptions = SeSimpleOptions();
    // These two live outside the options struct, so replacing the struct does not reach them.
    SimpleCheckCapacity = true;
    SimplePlayNotes = true;
}

// Reads an option by its slot number. An unknown slot gives 0, the same as an option that is off.
int32_t GetSimpleProgramOption(int32_t slot)
{
    switch (slot) {
    case 197: return SimpleCheckCapacity;
    case 249: return SimplePlayNotes;
    case 323: return SeTheOptions.fillOnLeave;
    case 324: return SeTheOptions.keepSelection;
    case 325: case 326: case 327: case 328: return SeTheOptions.tupletWords[slot - 325];
    case 360: return SeTheOptions.keepSelectionTab;
    case 366: return SeTheOptions.displayFlag;
    case 368: return SeTheOptions.useCaret;
    // MIDI input is taken as off: its slot always saves 0.
    case 369: return 0;
    case 370: return SeTheOptions.fillToCaret;
    case 374: return SeTheOptions.addMeasures;
    default: return 0;
    }
}

// The counterpart of GetSimpleProgramOption: any nonzero value turns an option on, and unknown
// slots are ignored. The tuplet slots take the number itself, cut to 16 bits.
void SetSimpleProgramOption(int32_t slot, int32_t value)
{
    const bool on = value != 0;
    switch (slot) {
    case 197: SimpleCheckCapacity = on; break;
    case 249: SimplePlayNotes = on; break;
    case 323: SeTheOptions.fillOnLeave = on; break;
    case 324: SeTheOptions.keepSelection = on; break;
    case 325: case 326: case 327: case 328: SeTheOptions.tupletWords[slot - 325] = int16_t(value); break;
    case 360: SeTheOptions.keepSelectionTab = on; break;
    // The display flag has no setter: what the slot holds is not taken.
    case 366: break;
    case 368: SeTheOptions.useCaret = on; break;
    case 369: SeTheOptions.midiInput = on; break;
    case 370: SeTheOptions.fillToCaret = on; break;
    case 374: SeTheOptions.addMeasures = on; break;
    default: break;
    }
}

TupletDef GetSimpleTupletDefaults()
{
    TupletDef def;
    def.tupNum = SeTheOptions.tupletWords[0];
    def.tupSymDur = SeTheOptions.tupletWords[1];
    def.refNum = SeTheOptions.tupletWords[2];
    def.refDur = SeTheOptions.tupletWords[3];
    return def;
}

// The order of the words must match GetSimpleTupletDefaults, and the program slots 325 to 328 see
// the same order.
void SetSimpleTupletDefaults(const TupletDef& def)
{
    SeTheOptions.tupletWords[0] = def.tupNum;
    SeTheOptions.tupletWords[1] = def.tupSymDur;
    SeTheOptions.tupletWords[2] = def.refNum;
    SeTheOptions.tupletWords[3] = def.refDur;
}

// ---- The caret-state record ----

void SimpleCaretStateRecord::ToBytes(uint8_t out[kSimpleCaretStateSize]) const
{
    // The offsets are the stored layout and have to stay equal to those in FromBytes. The last
    // reserved word fills bytes 46 and 47, so 48 bytes are used, which Load and Save split into
    // four pieces of 12.
    SePutLE32(out + 0, uint32_t(entry));
    SePutLE32(out + 4, mask);
    SePutLE16(out + 8, staff);
    SePutLE16(out + 10, measure);
    SePutLE32(out + 12, uint32_t(rememberedEntry));
    SePutLE32(out + 16, rememberedMask);
    SePutLE16(out + 20, rememberedStaff);
    SePutLE16(out + 22, rememberedMeasure);
    SePutLE32(out + 24, uint32_t(caretPosition));
    SePutLE32(out + 28, uint32_t(currentEntryEnd));
    SePutLE16(out + 32, caretStaff);
    SePutLE16(out + 34, caretMeasure);
    SePutLE16(out + 36, caretValid);
    SePutLE16(out + 38, layer);
    SePutLE16(out + 40, verticalStep);
    for (int i = 0; i < 3; ++i)
        SePutLE16(out + 42 + 2 * i, reserved[i]);
}

SimpleCaretStateRecord SimpleCaretStateRecord::FromBytes(const uint8_t in[kSimpleCaretStateSize])
{
    SimpleCaretStateRecord r;
    r.entry = int32_t(SeGetLE32(in + 0));
    r.mask = SeGetLE32(in + 4);
    r.staff = SeGetLE16(in + 8);
    r.measure = SeGetLE16(in + 10);
    r.rememberedEntry = int32_t(SeGetLE32(in + 12));
    r.rememberedMask = SeGetLE32(in + 16);
    r.rememberedStaff = SeGetLE16(in + 20);
    r.rememberedMeasure = SeGetLE16(in + 22);
    r.caretPosition = int32_t(SeGetLE32(in + 24));
    r.currentEntryEnd = int32_t(SeGetLE32(in + 28));
    r.caretStaff = SeGetLE16(in + 32);
    r.caretMeasure = SeGetLE16(in + 34);
    r.caretValid = SeGetLE16(in + 36);
    r.layer = SeGetLE16(in + 38);
    r.verticalStep = SeGetLE16(in + 40);
    for (int i = 0; i < 3; ++i)
        r.reserved[i] = SeGetLE16(in + 42 + 2 * i);
    return r;
}

// Needs all four pieces. They are gathered in a buffer first, so a missing or unreadable one
// returns false and leaves the object unchanged.
bool SimpleCaretStateRecord::Load(int16_t cmper)
{
    uint8_t bytes[kSimpleCaretStateSize] = {};
    for (int16_t incident = 0; incident < 4; ++incident)
        if (!OtherRecordExists(kSimpleCaretStateTag, uint16_t(cmper), incident) ||
            !LoadOtherRecord(kSimpleCaretStateTag, uint16_t(cmper), incident, bytes + 12 * incident, nullptr))
            return false;
    *this = FromBytes(bytes);
    return true;
}

// Existing pieces are overwritten and missing ones created. Creation must return the very incident
// expected, otherwise the piece would be read back in the wrong place.
bool SimpleCaretStateRecord::Save(int16_t cmper) const
{
    uint8_t bytes[kSimpleCaretStateSize];
    ToBytes(bytes);
    bool ok = true;
    for (int16_t incident = 0; incident < 4; ++incident) {
        if (OtherRecordExists(kSimpleCaretStateTag, uint16_t(cmper), incident))
            ok = SaveOtherRecord(kSimpleCaretStateTag, uint16_t(cmper), incident, bytes + 12 * incident) && ok;
        else
            ok = CreateOtherRecord(kSimpleCaretStateTag, uint16_t(cmper), bytes + 12 * incident) == incident && ok;
    }
    return ok;
}

// Copies the live selection, cell, caret and layer into the record. With the caret option off,
// caretValid becomes 0 and the caret fields keep what they held.
void SimpleCaretStateRecord::Capture()
{
    const NoteSelection& selection = GetNoteSelection();
    entry = selection.entryNumber;
    mask = selection.mask;
    staff = SeTheCell.staff;
    measure = SeTheCell.measure;
    rememberedEntry = SeTheRemembered.entry;
    rememberedMask = SeTheRemembered.mask;
    rememberedStaff = SeTheRemembered.staff;
    rememberedMeasure = SeTheRemembered.measure;
    currentEntryEnd = SeTheState.currentEntryEnd;
    layer = GetCurrentLayer();
    const SimpleEntryCaret& caret = GetSimpleEntryCaret();
    if (GetSimpleUseCaret()) {
        caretStaff = caret.staff;
        caretMeasure = caret.measure;
        caretPosition = caret.position;
        verticalStep = int16_t(caret.verticalStep);
        caretValid = 1;
    } else {
        caretValid = 0;
    }
}

void SimpleCaretStateRecord::Restore() const
{
    // A staff of -1 marks a record with nothing to restore.
    if (uint16_t(staff) == 0xFFFF)
        return;
    NoteSelection& selection = GetNoteSelection();
    selection.entryNumber = entry;
    selection.mask = mask;
    SeTheCell.staff = staff;
    SeTheCell.measure = measure;
    SeTheState.currentEntryEnd = currentEntryEnd;
    selection.end = currentEntryEnd;
    SeTheRemembered = {rememberedStaff, rememberedMeasure, rememberedEntry, rememberedMask};
    SimpleEntryCaret& caret = GetSimpleEntryCaret();
    if (GetSimpleUseCaret()) {
        // An image taken with the caret off has no caret place of its own. The caret, if on now,
        // then goes to the end of the restored entry, or only has its entry mode set when there is
        // no selection.
        if (caretValid == 1) {
            caret.MoveCaretToPosition(caretStaff, caretMeasure, caretPosition, true);
            // Written after the move, so that the recorded step is the one that stands.
            caret.verticalStep = verticalStep;
        } else if (mask && entry && staff && measure) {
            caret.MoveCaretToPosition(staff, measure, currentEntryEnd, true);
        } else {
            caret.SetCaretEntryMode(true, false, true);
        }
    }
    // The kind of staff is taken from where work goes on: at the caret when it moves freely,
    // otherwise at the selection. With neither, the old kind stays.
    if (GetSimpleUseCaret() && !caret.followSelection)
        SeTheState.notationKind = GetSimpleNotationKind(caret.staff, caret.measure, caret.position);
    else if (mask)
        SeTheState.notationKind = GetSimpleNotationKind(staff, measure, currentEntryEnd);
    // A layer outside 0 to 3 in the record is ignored.
    if (layer >= 0 && layer <= 3)
        SetCurrentLayer(layer);
}

void DeleteSimpleCaretStateRecords()
{
    // Removes both images, 0 from before an edit and 1 from after it.
    DeleteOtherRecords(kSimpleCaretStateTag, 0, 0, 0x7FFF);
    DeleteOtherRecords(kSimpleCaretStateTag, 1, 0, 0x7FFF);
}

// Stores image 0 so that undoing the coming edit can bring caret and selection back. It does
// nothing unless undo is recording.
void SaveCaretStateBeforeEdit()
{
    if (UndoRecordingState != kUndoRecordingOn)
        return;
    DocUndoInfo described;
    if (described.LoadCurrent(0)) {
        // The image is written in a step of its own, which is then merged into the existing level
        // under that level's id, so no separate step is left for the user to undo. If the number
        // did not change there is nothing to merge.
        StartUndoEdit(kSimpleEntryUndoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
        SimpleCaretStateRecord record;
        record.Capture();
        record.Save(0);
        EndUndoEdit(0, 0);
        DocUndoInfo now;
        if (now.LoadCurrent(1) && now.number != described.number)
            MergeUndoTransactions(described.number, now.number, described.undoId);
        return;
    }
    DocUndoInfo next;
    // If there is no current level but a next one exists, nothing is written.
    if (next.LoadNext(1))
        return;
    // Before any level: saved outside undo, and the document stays unchanged.
    const int32_t keptRecording = UndoRecordingState;
    const int32_t keptDirty = CurrentDocumentDirtyState;
    // With recording off, the save leaves no undo step. Recording and the dirty state are then set
    // back to the values kept above.
    UndoRecordingState = kUndoRecordingOff;
    SimpleCaretStateRecord record;
    record.Capture();
    record.Save(0);
    UndoRecordingState = keptRecording;
    SetCurrentDocumentDirty(keptDirty);
}

// Stores image 1 while the edit's step is still open. A step without changes is skipped, as the
// image alone would otherwise turn it into a real one.
void SaveCaretStateAfterEdit(uint32_t transaction)
{
    if (transaction == 0 || IsUndoTransactionEmpty(transaction))
        return;
    SimpleCaretStateRecord record;
    record.Capture();
    record.Save(1);
}

void EndSimpleEditNamed(uint32_t transaction, int32_t undoId)
{
    if (transaction == 0 || IsUndoTransactionEmpty(transaction)) {
        SaveCaretStateAfterEdit(transaction);
        EndUndoEdit(0, 0);
        return;
    }
    // The open step cannot be renamed; the image after the edit goes into a
    // step of its own, kept even when the image did not change, and the two
    // fold into one under the new name.
    EndUndoEdit(0, 0);
    const uint32_t after = StartUndoEdit(undoId, 0, kSimpleEntryToolId, nullptr, 0, nullptr);
    SimpleCaretStateRecord record;
    record.Capture();
    record.Save(1);
    EndUndoEdit(1, 0);
    // Merges only if the second step has a higher number than the first; a result of 0 from
    // StartUndoEdit thus merges nothing.
    if (after > transaction)
        MergeUndoTransactions(transaction, after, undoId);
}

// ---- The percussion label ----

int32_t GetCurrentPercussionNote(int16_t& key, int16_t& type, int32_t& duration)
{
    // These stand when nothing is selected; type and duration also stay when the selected note has
    // no percussion code.
    key = -1;
    type = 0;
    duration = 1024;
    const SimpleCurrentCell& cell = GetSimpleCurrentCell();
    TGRAF frame;
    if (cell.staff <= 0 || cell.measure <= 0 ||
        !LoadLayerFrameForEdit(frame, cell.staff, cell.measure, GetCurrentLayer()))
        return 0;
    // The first entry with a selected note decides. The result is the number of notes selected in
    // it, while key and type describe the one with the lowest index.
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i) {
        const TENTRY& e = *frame.GetEntry(i);
        int32_t selected = 0;
        int16_t lowest = -1;
        for (int16_t n = 0; n < e.noteCount; ++n)
            if (e.IsNoteSelected(n)) {
                ++selected;
                if (lowest < 0)
                    lowest = n;
            }
        if (selected == 0)
            continue;
        const ENOTE& note = e.notes[lowest];
        // The upper twelve bits are a signed step, so the word is made signed before the shift.
        // The low three bits are the size of the alteration and bit 3 its sign: 0x002A gives step
        // 2 and alteration -2.
        const int16_t displacement = int16_t(int16_t(note.pitchWord) >> 4);
        const int16_t size = int16_t(note.pitchWord & 0x7);
        const int16_t alteration = (note.pitchWord & 0x8) ? int16_t(-size) : size;
        key = GetEmptyKeySpec().StepToMidiKey(displacement, alteration);
        if (e.entryNumber != 0) {
            PercNoteCode code;
            if (code.Load(e.entryNumber, uint16_t(GetNoteId(note))) >= 0 && !code.IsEmpty()) {
                type = int16_t(code.noteType);
                duration = e.actualDuration > 0 ? e.actualDuration : e.notatedDuration;
            }
        }
        return selected;
    }
    return 0;
}

std::u16string PercussionNoteTypeLabel(int16_t type, int16_t staff, int16_t layer)
{
    if (type == 0)
        return std::u16string();
    std::string name;
    icu::UnicodeString itemName;
    icu::UnicodeString keyName;
    GetPercussionNoteTypeName(name, uint16_t(type), staff, layer, &itemName, &keyName);
    icu::UnicodeString label;
    FormatPercussionNoteTypeLabel(uint16_t(type), name, itemName, keyName, label);
    // Built with an explicit length, because the ICU buffer need not end in a null.
    return std::u16string(label.getBuffer(), size_t(label.length()));
}

bool DrawPercussionNoteTypeText(EGraphicsContext* context, int16_t type, float x, float y, int16_t staff,
                                int16_t layer)
{
    constexpr int32_t kLabelFontKind = 8;
    constexpr int16_t kLabelFontSize = 12;
    const std::u16string label = PercussionNoteTypeLabel(type, staff, layer);
    if (!context || label.empty())
        return false;
    // The context's font is kept and put back after drawing. The size is set after the default
    // font was loaded, which would otherwise replace it.
    const FONTSPEC kept = context->fontState.font;
    FONTSPEC spec = kept;
    spec.SetFromDefault(kLabelFontKind);
    spec.size = kLabelFontSize;
    context->fontState.SetFont(spec);
    context->DrawStringW(reinterpret_cast<const WCHAR*>(label.data()), int32_t(label.size()), x, y);
    context->fontState.SetFont(kept);
    return true;
}

int32_t PercussionLabelY(const ERECT& entryRect, const IMTRACKER& tracker)
{
    // Above the entry, and never inside the staff.
    const int32_t entryTop = entryRect.IsEmpty() ? entryRect.top : RoundHalfAwayToInt32(entryRect.top / 64.0);
    // Both scales are percentages, and one that is not positive counts as 100. A top line of 100
    // at 80 and 75 percent gives 60; with an entry top of 6400, which is 100 after the division by
    // 64, the larger value 100 is used.
    const double system = tracker.systemScale > 0.0f ? tracker.systemScale : 100.0;
    const double staff = tracker.staffScale > 0.0f ? tracker.staffScale : 100.0;
    const int32_t staffTop = RoundHalfAwayToInt32(double(tracker.topLineY) * system * staff / 10000.0);
    return std::max(entryTop, staffTop);
}

// Draws the label only for a single selected note with a percussion type whose entry can be found
// in the layout. With the caret option on, the caret must also follow the selection and not be
// hidden. The result tells whether text was drawn.
bool DrawPercussionNoteLabel()
{
    constexpr int32_t kSelectedItemColour = 18;
    constexpr uint32_t kLabelPenKind = 3;
    constexpr float kLabelPenWidth = 2.34375f;
    const SimpleEntryCaret& caret = GetSimpleEntryCaret();
    if (GetSimpleUseCaret() && (!caret.followSelection || caret.hidden))
        return false;
    int16_t key = -1;
    int16_t type = 0;
    int32_t duration = 1024;
    if (GetCurrentPercussionNote(key, type, duration) != 1 || type == 0)
        return false;
    const SimpleCurrentCell& cell = GetSimpleCurrentCell();
    IMTRACKER tracker;
    if (GetNoteSelection().entryNumber == 0)
        return false;
    const ENTREPORT* report = FindTrackerOfEntry(cell.staff, cell.measure, GetNoteSelection().entryNumber, &tracker);
    if (!report)
        return false;
    const STVPAINT paint(100.0f);
    EGraphicsContext* context = GlobalGState.GetCurrentContext();
    if (!context)
        return false;
    // Declared before the colour is changed, and named so that it lives until the function
    // returns; an unnamed object would be destroyed at once.
    const DrawColorGuard colour;
    SetElementColorEx(kSelectedItemColour, false, 0);
    context->SetPen(kLabelPenKind, kLabelPenWidth, 0.0f, 0.0f, 0);
    const ERECT rect = report->GetRectCopy();
    if (rect.IsEmpty())
        return false;
    const float x = float(rect.left) / 64.0f;
    const float scale = tracker.staffScale > 0.0f ? tracker.staffScale : 100.0f;
    const auto y = float(PercussionLabelY(rect, tracker));
    // The scaling is global, so it is put back right after the text; there must be no early return
    // between the two calls.
    const float keptScaling = GlobalGState.GetFontScaling();
    GlobalGState.SetFontScaling(scale, true);
    const bool drawn = DrawPercussionNoteTypeText(context, type, x, y, cell.staff, int16_t(GetCurrentLayer()));
    GlobalGState.SetFontScaling(keptScaling, true);
    return drawn;
}
