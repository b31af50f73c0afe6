/*
 * Turns positions reported by the staff drawing into selection items, the handles of the current
 * special tool. InstallSpecialToolHooks gives the drawing the Add functions, and
 * ArmSpecialToolHandles decides from the tool number which of them act. While the staff is drawn,
 * an Add function tests its flag or mode and the layer, looks for the item an earlier drawing
 * left, and refills it or adds a new one; measure handles are added without that search. The tool
 * number, edited cell and tracker index in the shared state must be set before arming, or no
 * handles are switched on.
 */
#include "stv/entrytools/special_tool_handles.h"

#include <algorithm>
#include <cstdlib>

#include "stv/entrytools/edited_cell_view.h"
#include "stv/entrytools/handle_drawing_flags.h"
#include "stv/entrytools/staff_tracker_access.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/records/layers.h"
#include "velmar/entrydraw/entry_beams.h"
#include "velmar/graphics/gstate.h"
#include "velmar/view/handle_size.h"

namespace {

// gHooks says which handle kinds are collected and for which layer; gState holds the tool, the
// edited cell and the toggle mode. The drawing callbacks read both at call time, so a change here
// takes effect without installing the hooks again.
SpecialHandleHooks gHooks;
SpecialToolsState gState;

int32_t HandleRoundDiv(int64_t value, int64_t by)
{
    // A zero divisor hands the value back undivided instead of trapping.
    if (by == 0)
        return int32_t(value);
    if (by < 0) {
        value = -value;
        by = -by;
    }
    return int32_t(value >= 0 ? (value + by / 2) / by : -((-value + by / 2) / by));
}

// The layer test every hook but the note and measure hooks makes.
bool LayerMatches()
{
    return gHooks.editedLayer == GetCurrentLayer();
}

bool Live(bool flag)
{
    // A kind's flag counts only while the hooks are armed as a whole, so both have to be set.
    return gHooks.armed && flag;
}

// The first valid item of the entry and kind (any kind when kind is 0)
// whose predicate holds; null when none.
template <class Pred>
SELECTIONS* FindItem(uint32_t entry, Pred pred)
{
    // The predicate runs only on items whose key is the entry, so the predicates below test the
    // item's own kind or data and leave the key out. Neighbouring items get no such test and need
    // their own key check.
    for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
        if (item->GetKey() == entry && pred(*item))
            return item;
    }
    return nullptr;
}

SELECTIONS* NextItem(SELECTIONS* item)
{
    SelectionList* list = GetSelectionList();
    if (!list)
        return nullptr;
    // The neighbour is taken by list position alone; it may belong to another entry or be of
    // another kind.
    return list->GetAt(list->IndexOf(item) + 1);
}

// Two items next to each other: the reused pair or two new ones.
SELECTIONS* PairFor(SELECTIONS* found)
{
    // Only the existence of a neighbour is tested here, not that it belongs to the pair. Callers
    // index the result as pair[0] and pair[1], so list neighbours must also be neighbours in
    // memory. The result can be null when no items could be added.
    if (found && NextItem(found))
        return found;
    return AddSelectionItems(2);
}

int32_t BeamY(const BeamHandleInfo& info, int32_t x)
{
    const int32_t run = info.run == 0 ? 1 : info.run;
    // The height at x on the line through (x0, y0) with slope rise over run, less the thickness.
    // With y0 100, rise 12, run 48, x 24 past x0 and thickness 4, the result is 100 + 6 - 4 = 102.
    // The product is 64-bit so that long beams do not overflow.
    return info.y0 + HandleRoundDiv(int64_t(info.rise) * (x - info.x0), run) - info.thickness;
}

// Start and end items of a beam pair. `level` and `secondary` go to the end
// item; the end item's first extra key word holds the level (or the
// extension marker).
void FillBeamPair(SELECTIONS* pair, const BeamHandleInfo& info, int32_t firstX, int32_t lastX, int16_t startKind,
                  int16_t endKind, int16_t levelWord, int16_t secondary, int16_t index)
{
    SELECTIONS& start = pair[0];
    SELECTIONS& end = pair[1];
    start.itemKind = startKind;
    SetHandlePoint(info.entry, &start, firstX, BeamY(info, firstX));
    // The start item keeps the whole beam line, so the height at another x can be worked out again
    // from the item itself.
    start.toolWords[0] = info.run;
    start.toolWords[1] = info.rise;
    start.toolWords[2] = info.x0;
    start.toolWords[3] = info.y0;
    start.toolWords[4] = info.stemUp ? 1 : 0;
    end.itemKind = endKind;
    SetHandlePoint(info.entry, &end, lastX, BeamY(info, lastX));
    // These three words are the identity FindBeamPair looks for at the next drawing. A change in
    // their meaning or order has to be made in both places, or each redraw adds another pair.
    end.extraKeyWords[0] = levelWord;
    end.extraKeyWords[1] = secondary;
    end.extraKeyWords[2] = index;
    end.toolWords[0] = firstX;
    end.toolWords[1] = lastX;
    // The stem side is stored in both items because the search compares it in both. A beam that
    // changes sides therefore no longer matches its old pair and gets a new one.
    end.toolWords[4] = info.stemUp ? 1 : 0;
}

SELECTIONS* FindBeamPair(const BeamHandleInfo& info, int16_t levelWord, int16_t secondary, int16_t index)
{
    // The predicate is given a possible start item and reads the identity from the item after it.
    // Primary, secondary and extension pairs can share the same start kind, so the level word and
    // the secondary word tell them apart. The kind test at the end keeps an end item from being
    // taken for a start.
    return FindItem(info.entry, [&](SELECTIONS& item) {
        SELECTIONS* next = NextItem(&item);
        return next && next->valid && next->GetKey() == info.entry && next->extraKeyWords[0] == levelWord &&
               next->extraKeyWords[1] == secondary && next->extraKeyWords[2] == index &&
               next->toolWords[4] == (info.stemUp ? 1 : 0) && item.toolWords[4] == next->toolWords[4] &&
               (item.itemKind == kSpecialBeamStart || item.itemKind == kSpecialBeamDownAltered ||
                item.itemKind == kSpecialBeamUpAltered);
    });
}

}  // namespace

SpecialHandleHooks& GetSpecialHandleHooks()
{
    return gHooks;
}

void SetSpecialHandleFlag(bool SpecialHandleHooks::*flag, bool on)
{
    gHooks.*flag = on;
    // Switching a kind on also fixes the layer being edited, which the Add functions later compare
    // with the current layer. Measure handles belong to no layer, so they leave it alone, and so
    // does switching a flag off.
    if (on && flag != &SpecialHandleHooks::measure)
        gHooks.editedLayer = GetCurrentLayer();
}

SpecialToolsState& GetSpecialToolsState()
{
    return gState;
}

void ResetSpecialTools()
{
    gHooks = SpecialHandleHooks{};
    gState = SpecialToolsState{};
}

bool GetSpecialToolsTracker(IMTRACKER* out)
{
    // A negative index means no cell is being edited, and no search is made. A stale index that is
    // not negative is enough to start the search below.
    if (gState.trackerIndex < 0)
        return false;
    IMTREPORTLIST* list = GetTrackerList();
    const IMTRACKER* stored = list ? list->GetTracker(gState.trackerIndex) : nullptr;
    // The stored index is only a shortcut: the list may have changed since, so staff and measure
    // are compared before the tracker is used.
    if (stored && stored->staff == gState.editedStaff && stored->measure == gState.editedMeasure) {
        if (out)
            *out = *stored;
        return true;
    }
    IMTRACKER found;
    const int32_t index = FindStaffTracker(gState.editedStaff, gState.editedMeasure, &found);
    if (index < 0) {
        // The cell is forgotten when its tracker cannot be found, so later calls fail at the first
        // test without searching again. The caller's output is left untouched.
        gState.editedStaff = -1;
        gState.editedMeasure = -1;
        gState.trackerIndex = -1;
        return false;
    }
    gState.trackerIndex = index;
    if (out)
        *out = found;
    return true;
}

void ArmSpecialToolHandles(bool arm)
{
    // Clearing the whole structure drops the kind flags of the previous tool; the armed state, the
    // layer and the note filter are carried across. This happens for disarming too, so after a
    // call with false no kind flag is left on.
    const int16_t layer = gHooks.editedLayer;
    const bool armed = gHooks.armed;
    const int32_t filter = gHooks.noteFilter;
    gHooks = SpecialHandleHooks{};
    gHooks.armed = armed;
    gHooks.editedLayer = layer;
    gHooks.noteFilter = filter;
    gState.toggleMode = false;
    gState.perEntry = nullptr;
    if (!arm)
        return;
    // Without a tracker there is no staff position to place handles against, so the cell view is
    // bound to no cell and the flags cleared above stay clear.
    if (!GetSpecialToolsTracker(nullptr)) {
        GetEditedCellView().Bind(-1, -1, false);
        return;
    }
    gHooks.armed = true;
    switch (gState.currentTool) {
    case 33300:
    case 33306:
    case 33308:
    case 33311:
        // These tools set no kind flag, so nothing renews the edited layer here; AddToggleHandles
        // tests against the layer carried over above.
        gState.toggleMode = true;
        break;
    case 33301:
    case 33302:
        SetSpecialHandleFlag(&SpecialHandleHooks::note, true);
        break;
    case 33303:
        SetSpecialHandleFlag(&SpecialHandleHooks::accidental, true);
        break;
    case 33304:
        SetSpecialHandleFlag(&SpecialHandleHooks::stem, true);
        break;
    case 33305:
        // This tool works through a per-entry callback instead of a flag; HookPerEntry calls it
        // for the entries the drawing reports.
        gState.perEntry = AddFlipStubHandles;
        break;
    case 33307:
        // The one tool with both sorts of handle: AddToggleHandles marks the note items this flag
        // produces, and adds its own toggles beside them.
        SetSpecialHandleFlag(&SpecialHandleHooks::note, true);
        gState.toggleMode = true;
        break;
    case 33309:
        SetSpecialHandleFlag(&SpecialHandleHooks::customStem, true);
        break;
    case 33310:
    case 33316:
        SetSpecialHandleFlag(&SpecialHandleHooks::primaryBeam, true);
        break;
    case 33312:
        SetSpecialHandleFlag(&SpecialHandleHooks::beamExtension, true);
        break;
    case 33313:
        SetSpecialHandleFlag(&SpecialHandleHooks::secondaryBeam, true);
        break;
    case 33314:
        SetSpecialHandleFlag(&SpecialHandleHooks::tie, true);
        break;
    case 33315:
        SetSpecialHandleFlag(&SpecialHandleHooks::dot, true);
        break;
    case 33317:
        SetSpecialHandleFlag(&SpecialHandleHooks::beamStem, true);
        break;
    default:
        break;
    }
}

bool NoteSelectStuff::AssignFrom(const SELAUXDATA& other)
{
    // The pointer form of the cast yields null for another type, so a mismatch returns false and
    // leaves this object unchanged instead of throwing. The other AssignFrom methods follow the
    // same pattern.
    const auto* same = dynamic_cast<const NoteSelectStuff*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

bool AcciSelectStuff::AssignFrom(const SELAUXDATA& other)
{
    const auto* same = dynamic_cast<const AcciSelectStuff*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

bool DotSelectStuff::AssignFrom(const SELAUXDATA& other)
{
    const auto* same = dynamic_cast<const DotSelectStuff*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

bool MEASURESELECTION::AssignFrom(const SELAUXDATA& other)
{
    const auto* same = dynamic_cast<const MEASURESELECTION*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

void AddNoteHandle(const NoteHandleInfo& info)
{
    if (!Live(gHooks.note))
        return;
    // Notes alone accept an edited layer of -1, which lets notes of any layer through.
    if (gHooks.editedLayer != -1 && !LayerMatches())
        return;
    // A filter of -1 adopts the context of the first note that passes the layer test and then
    // becomes 1; from there on only notes with the same two values get handles. If the first note
    // brings (3, 5), a later one with (3, 6) is dropped. A filter of 0 lets every context through.
    if (gHooks.noteFilter == -1) {
        gHooks.noteFilter = 1;
        gHooks.filterContext[0] = info.context[0];
        gHooks.filterContext[1] = info.context[1];
    } else if (gHooks.noteFilter != 0 &&
               (info.context[0] != gHooks.filterContext[0] || info.context[1] != gHooks.filterContext[1])) {
        return;
    }
    NoteSelectStuff stuff;
    stuff.note = info.note;
    stuff.entryFlags = info.entryFlags;
    stuff.duration = info.duration;
    stuff.layoutValues[0] = info.layoutValues[0];
    stuff.layoutValues[1] = info.layoutValues[1];
    stuff.alterationFlags[0] = info.alterationFlags[0];
    stuff.alterationFlags[1] = info.alterationFlags[1];
    const int16_t noteIndex = stuff.GetNoteIndex();
    // Both note kinds are accepted because the kind is written anew below: a note that was altered
    // since the last drawing keeps its item. The note index separates the notes of a chord, which
    // share one entry key.
    SELECTIONS* item = FindItem(info.entry, [&](SELECTIONS& candidate) {
        if (candidate.itemKind != kSpecialNotePlain && candidate.itemKind != kSpecialNoteAltered)
            return false;
        const auto* aux = dynamic_cast<const NoteSelectStuff*>(candidate.GetAuxData());
        return aux && aux->GetNoteIndex() == noteIndex;
    });
    if (!item)
        item = AddSelectionItems(1);
    if (!item)
        return;
    item->itemKind = info.altered ? kSpecialNoteAltered : kSpecialNotePlain;
    item->staffWord = noteIndex;
    SetHandlePoint(info.entry, item, info.x, info.y);
    item->SetAuxData(stuff);
}

void AddAccidentalHandle(uint32_t entry, int16_t noteIndex, int32_t x, int32_t y, int16_t offsetX, int16_t offsetY,
                         bool altered, uint8_t flag0, uint8_t flag1)
{
    if (!Live(gHooks.accidental) || !LayerMatches())
        return;
    // The data type alone identifies an accidental item here, so its kind need not be tested.
    // Items without data are passed over, since casting a null pointer gives null.
    SELECTIONS* item = FindItem(entry, [&](SELECTIONS& candidate) {
        const auto* aux = dynamic_cast<const AcciSelectStuff*>(candidate.GetAuxData());
        return aux && aux->noteIndex == noteIndex;
    });
    if (!item)
        item = AddSelectionItems(1);
    if (!item)
        return;
    AcciSelectStuff stuff;
    stuff.noteIndex = noteIndex;
    stuff.offsetX = offsetX;
    stuff.offsetY = offsetY;
    stuff.flags[0] = flag0;
    stuff.flags[1] = flag1;
    item->itemKind = altered ? kSpecialAccidentalAltered : kSpecialAccidentalPlain;
    SetHandlePoint(entry, item, x, y);
    item->SetAuxData(stuff);
}

void AddStemHandles(uint32_t entry, int32_t firstX64, int32_t firstY, int32_t secondX64, int32_t secondY,
                    bool altered, bool beamStemMode)
{
    if (!Live(beamStemMode ? gHooks.beamStem : gHooks.stem) || !LayerMatches())
        return;
    // Whatever item the entry has first is taken as the start of the pair. This relies on the
    // entry carrying no other handles while a stem tool is active, so a tool combining stems with
    // another kind would need a stricter test.
    SELECTIONS* pair = PairFor(FindItem(entry, [](SELECTIONS&) { return true; }));
    if (!pair)
        return;
    // The two modes have separate kinds for an altered stem but share the plain one, so a plain
    // item does not tell which mode made it.
    const int16_t kind =
        altered ? (beamStemMode ? kSpecialBeamStemAltered : kSpecialStemAltered) : kSpecialStemPlain;
    pair[0].itemKind = kind;
    // The x values arrive in 1/64 units and are rounded to whole ones, while the y values are
    // already whole.
    SetHandlePoint(entry, &pair[0], HandleRoundDiv(firstX64, 64), firstY);
    pair[0].extraKeyWords[0] = 1;  // the first stem end
    pair[1].itemKind = kind;
    SetHandlePoint(entry, &pair[1], HandleRoundDiv(secondX64, 64), secondY);
    pair[1].extraKeyWords[0] = 0;
}

void AddCustomStemHandle(uint32_t entry, int32_t x64, int32_t y64, int16_t tag, uint8_t flag)
{
    if (!Live(gHooks.customStem) || !LayerMatches())
        return;
    SELECTIONS* item = FindItem(entry, [](SELECTIONS&) { return true; });
    if (!item)
        item = AddSelectionItems(1);
    if (!item)
        return;
    // The drawing supplies the item kind itself here, and both coordinates arrive in 1/64 units,
    // unlike the stem handles above.
    item->itemKind = tag;
    SetHandlePoint(entry, item, HandleRoundDiv(x64, 64), HandleRoundDiv(y64, 64));
    item->extraKeyWords[0] = flag;
}

void AddBeamHandles(const BeamHandleInfo& info)
{
    if (!Live(gHooks.primaryBeam) || !LayerMatches())
        return;
    SELECTIONS* pair = PairFor(FindBeamPair(info, kPrimaryBeamLevel, 0, 0));
    if (!pair)
        return;
    // An altered beam's kind also tells its stem side. FindBeamPair accepts all three start kinds,
    // so a beam keeps its pair when it becomes altered or is reset.
    const int16_t startKind =
        info.altered ? (info.stemUp ? kSpecialBeamUpAltered : kSpecialBeamDownAltered) : kSpecialBeamStart;
    FillBeamPair(pair, info, info.firstX, info.lastX, startKind, kSpecialBeamEnd, kPrimaryBeamLevel, 0, 0);
}

void AddSecondaryBeamHandles(const BeamHandleInfo& info, int16_t level, int16_t index)
{
    if (!Live(gHooks.secondaryBeam) || !LayerMatches())
        return;
    SELECTIONS* pair = PairFor(FindBeamPair(info, level, 1, index));
    if (!pair)
        return;
    // The ends are put in left-to-right order: a beam given as 90 to 40 gets its start handle at
    // 40 and its end handle at 90. The primary beam and the extension keep the order they are
    // given.
    FillBeamPair(pair, info, std::min(info.firstX, info.lastX), std::max(info.firstX, info.lastX),
                 kSpecialBeamStart, kSpecialBeamEnd, level, 1, index);
}

void AddBeamExtensionHandles(const BeamHandleInfo& info)
{
    if (!Live(gHooks.beamExtension) || !LayerMatches())
        return;
    SELECTIONS* pair = PairFor(FindBeamPair(info, kBeamExtensionMarker, 0, 0));
    if (!pair)
        return;
    FillBeamPair(pair, info, info.firstX, info.lastX, kSpecialBeamStart, kSpecialBeamEnd, kBeamExtensionMarker, 0,
                 0);
}

void AddDotHandles(uint32_t entry, const ENOTE& note, int32_t dotCount, int32_t firstX, int32_t lastX, int32_t y)
{
    if (!Live(gHooks.dot) || !LayerMatches() || dotCount <= 0)
        return;
    // The note index is bits 16 to 20 of the note word, so it lies in 0 to 31; a word of
    // 0x00030000 gives 3.
    const int16_t noteIndex = int16_t((note.noteWord >> 16) & 0x1F);
    // Only the first and the last dot get a handle, so three dots still make two items, and a
    // single dot makes just the first.
    const int32_t count = dotCount >= 2 ? 2 : 1;
    SELECTIONS* found = FindItem(entry, [&](SELECTIONS& candidate) {
        const auto* aux = dynamic_cast<const DotSelectStuff*>(candidate.GetAuxData());
        return aux && aux->GetNoteIndex() == noteIndex && aux->first == 1;
    });
    SELECTIONS* items = found;
    // A note that had one dot at the last drawing has a first item with no partner. Writing
    // items[1] would then overwrite an unrelated neighbour, so the find is dropped and a new pair
    // is added.
    if (items && count == 2) {
        SELECTIONS* next = NextItem(items);
        const auto* aux = next ? dynamic_cast<const DotSelectStuff*>(next->GetAuxData()) : nullptr;
        if (!aux || aux->GetNoteIndex() != noteIndex || next->GetKey() != entry)
            items = nullptr;
    }
    if (!items)
        items = AddSelectionItems(count);
    if (!items)
        return;
    // Half a handle outside the dots: left and above the first, right and
    // below the last (device units).
    const int32_t halfW = GetHandleWidth() / 2;
    const int32_t halfH = GetHandleHeight() / 2;
    for (int32_t i = 0; i < count; ++i) {
        DotSelectStuff stuff;
        stuff.note = note;
        stuff.first = i == 0 ? 1 : 0;
        SELECTIONS& item = items[i];
        item.itemKind = kSpecialDot;
        item.staffWord = noteIndex;
        if (i == 0) {
            SetHandlePoint(entry, &item, firstX, y);
            // The shift has to follow SetHandlePoint, which places the item; done earlier, it
            // would be overwritten.
            item.point.x -= halfW;
            item.point.y -= halfH;
        } else {
            SetHandlePoint(entry, &item, lastX, y);
            item.point.x += halfW;
            item.point.y += halfH;
        }
        item.SetAuxData(stuff);
    }
}

void AddMeasureHandles(int16_t staff, int16_t measure, int16_t system, int32_t leftX, int32_t rightX)
{
    if (!Live(gHooks.measure))
        return;
    SELECTIONS* item = AddSelectionItems(1);
    if (!item)
        return;
    // The key packs the measure in the high word and the staff in the low one: measure 5, staff 2
    // gives 0x00050002. The 16-bit casts stop a negative staff from spreading its sign bits over
    // the measure.
    item->SetKey((uint32_t(uint16_t(measure)) << 16) | uint16_t(staff));
    item->itemKind = kSpecialMeasure;
    // The item is there to be selected as an area, given by the left and right edges below, so its
    // handle is hidden and it is locked.
    item->handleKind = kHandleHidden;
    item->locked = true;
    MEASURESELECTION stuff;
    stuff.value = system;
    stuff.leftX = leftX;
    stuff.rightX = rightX;
    item->SetAuxData(stuff);
}

int32_t GetSpecialToggleCode()
{
    // The tools listed here match those for which ArmSpecialToolHandles sets the toggle mode. A
    // new toggle tool has to be added in both places, since AddToggleHandles needs the mode and a
    // code other than 0.
    switch (gState.currentTool) {
    case 33300:
        return kToggleEntryPosition;
    case 33306:
        return kToggleFreezeStem;
    case 33307:
        return kToggleDoubleStem;
    case 33308:
        return kToggleReverseStem;
    case 33311:
        return kToggleSecondaryBreak;
    default:
        return 0;
    }
}

namespace {

// The toggle heights: 11/4 of a 24-VVPU length beyond the staff.
constexpr int32_t kToggleDistance = 24 * 11 / 4;

// Which of the two toggles shows the entry's present setting.
void ToggleMarks(int32_t code, const ToggleEntry& entry, bool* above, bool* below)
{
    const uint32_t f = entry.flags;
    *above = *below = false;
    switch (code) {
    // Bit 0x100 says the stem is frozen and bit 0x1 picks the side: 0x101 marks the upper toggle,
    // 0x100 the lower, and 0x1 alone marks neither.
    case kToggleFreezeStem:
        *above = (f & 0x1) && (f & 0x100);
        *below = (f & 0x100) && !(f & 0x1);
        break;
    // Here and for the double stem each toggle has its own bit, so both or neither may be marked.
    case kToggleReverseStem:
        *above = (f & 0x10) != 0;
        *below = (f & 0x8) != 0;
        break;
    case kToggleDoubleStem:
        *above = (f & 0x4) != 0;
        *below = (f & 0x2) != 0;
        break;
    case kToggleSecondaryBreak:
        *above = (f & 0x400) && entry.hasBeamBreak;
        break;
    default:
        break;
    }
}

}  // namespace

void AddToggleHandles(const ToggleEntry* entries, int32_t count)
{
    // Toggles have no flag of their own, so the toggle mode stands in for the usual test, and an
    // edited layer below 0 rules them out.
    if (!entries || count <= 0 || gHooks.editedLayer < 0 || !LayerMatches() || !gState.toggleMode)
        return;
    IMTRACKER tracker;
    if (!GetSpecialToolsTracker(&tracker))
        return;
    const int32_t code = GetSpecialToggleCode();
    if (code == 0)
        return;
    // These two codes have a single toggle, above the staff. The others add one below, and the two
    // items must then stand next to each other.
    const bool withBelow = code != kToggleEntryPosition && code != kToggleSecondaryBreak;
    const int32_t halfW = GetHandleWidth() / 2;
    const int32_t raise = GetHandleHeight() * 3 / 2;
    if (code == kToggleDoubleStem) {
        // The note handles show which notes carry the second stem.
        for (SELECTIONS* item = NextSelection(nullptr, false, true); item; item = NextSelection(item, false, true)) {
            // Toggle items are skipped because their marks are set from the entry flags further
            // down; this pass would clear them, as they carry no note data.
            if (item->itemKind == kSpecialToggleAbove || item->itemKind == kSpecialToggleBelow)
                continue;
            const auto* note = dynamic_cast<const NoteSelectStuff*>(item->GetAuxData());
            item->marked = note && (note->note.noteWord & 0x2000000) != 0;
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const ToggleEntry& entry = entries[i];
        // The first unused element ends the array, so entries behind it are not looked at even if
        // count is larger.
        if (!entry.inUse)
            break;
        if ((code == kToggleFreezeStem || code == kToggleReverseStem || code == kToggleDoubleStem) &&
            entry.duration >= 4096)
            continue;
        // The limit itself is excluded: a duration of 512 gets no toggle, 511 does.
        if (code == kToggleSecondaryBreak && entry.duration >= 512)
            continue;
        const int32_t wanted = withBelow ? 2 : 1;
        SELECTIONS* items =
            FindItem(entry.entry, [](SELECTIONS& candidate) { return candidate.itemKind == kSpecialToggleAbove; });
        // A lone upper toggle left by a one-toggle tool cannot serve as a pair, so its neighbour
        // must be the lower toggle of the same entry; otherwise two new items are added.
        if (items && wanted == 2) {
            SELECTIONS* next = NextItem(items);
            if (!next || next->itemKind != kSpecialToggleBelow || next->GetKey() != entry.entry)
                items = nullptr;
        }
        if (!items)
            items = AddSelectionItems(wanted);
        if (!items)
            return;
        bool above = false;
        bool below = false;
        ToggleMarks(code, entry, &above, &below);
        const bool tall = (entry.flags & 0x10000000) != 0;
        SELECTIONS& up = items[0];
        up.itemKind = kSpecialToggleAbove;
        SetHandlePoint(entry.entry, &up, entry.x, tracker.topLineY + kToggleDistance);
        up.point.x += halfW;
        // Entries with this flag have their toggles moved further from the staff, up for the upper
        // and down for the lower, by one and a half handle heights: 12 for a height of 8. Device y
        // grows downwards, hence the signs.
        if (tall)
            up.point.y -= raise;
        up.toolWords[0] = entry.position;
        up.marked = above;
        if (withBelow) {
            SELECTIONS& down = items[1];
            down.itemKind = kSpecialToggleBelow;
            SetHandlePoint(entry.entry, &down, entry.x, tracker.bottomLineY - kToggleDistance);
            down.point.x += halfW;
            if (tall)
                down.point.y += raise;
            down.toolWords[0] = entry.position;
            down.marked = below;
        }
    }
}

bool TIE_SEL_AUX_INFO::AssignFrom(const SELAUXDATA& other)
{
    const auto* same = dynamic_cast<const TIE_SEL_AUX_INFO*>(&other);
    if (!same)
        return false;
    *this = *same;
    return true;
}

bool IsTieHandleLayer(int16_t layer)
{
    // Takes the layer from the caller instead of the current one. The tie drawing receives this
    // same test as a hook, so it and AddTieHandles agree on which ties get handles.
    return Live(gHooks.tie) && layer == gHooks.editedLayer;
}

void AddTieHandles(const TieHandleInfo& info)
{
    if (!IsTieHandleLayer(info.layer))
        return;
    const uint32_t entry = uint32_t(info.entryNumber);
    const int16_t side = info.endPiece ? 1 : 0;
    // Looks for the first of the five items: the high byte of the first key word is the position
    // in the group, so it must be 0. The side bit separates the two pieces a tie may have on one
    // entry.
    SELECTIONS* items = FindItem(entry, [&](SELECTIONS& candidate) {
        return (candidate.itemKind == kSpecialTieEndSide || candidate.itemKind == kSpecialTieStartSide) &&
               candidate.staffWord == info.noteId && (candidate.extraKeyWords[0] & kTieHandleEndSide) == side &&
               (candidate.extraKeyWords[0] >> 8) == 0;
    });
    SelectionList* list = GetSelectionList();
    if (items && list) {
        // The five must still stand together.
        const int32_t at = list->IndexOf(items);
        for (int32_t i = 1; i < kTieHandleCount; ++i) {
            const SELECTIONS* next = list->GetAt(at + i);
            if (!next || next->GetKey() != entry || (next->extraKeyWords[0] >> 8) != i) {
                items = nullptr;
                break;
            }
        }
    }
    const bool fresh = items == nullptr;
    if (fresh)
        items = AddSelectionItems(kTieHandleCount);
    if (!items)
        return;
    // The low byte collects the side, the bend and the contour bits. It has to stay below 0x100,
    // because the position in the group is added above it: position 2 on the end side with no
    // other bits is 0x201.
    int16_t bits = side;
    if (info.over)
        bits |= kTieHandleBendsUp;
    if (info.alterSetsDirection)
        bits |= kTieHandleOwnContour;
    // Start, contour height (at the first control point), end, then the
    // first and second control points themselves.
    const TiePoint at[kTieHandleCount] = {info.points[0], info.points[1], info.points[3], info.points[1],
                                          info.points[2]};
    const int16_t kind = info.endPiece ? kSpecialTieEndSide : kSpecialTieStartSide;
    for (int32_t i = 0; i < kTieHandleCount; ++i) {
        SELECTIONS& item = items[i];
        item.itemKind = kind;
        item.staffWord = info.noteId;
        item.extraKeyWords[0] = int16_t((i << 8) | bits);
        item.extraKeyWords[1] = info.layer;
        SetHandlePoint(entry, &item, at[i].x, at[i].y);
        // Visibility and locking are set only on new items, so a redraw does not undo a change
        // made to reused ones. The two control-point handles start hidden and locked.
        if (fresh) {
            item.handleKind = i >= 3 ? kHandleHidden : 0;
            item.locked = i >= 3;
        }
    }
    items[0].point.x -= GetHandleWidth() / 2;
    items[2].point.x += GetHandleHeight() / 2;
    TIE_SEL_AUX_INFO aux;
    aux.startOffset[0] = info.startOffset[0];
    aux.startOffset[1] = info.startOffset[1];
    aux.endOffset[0] = info.endOffset[0];
    aux.endOffset[1] = info.endOffset[1];
    aux.modes[0] = info.startCode;
    aux.modes[1] = info.endCode;
    aux.offsetInUse[0] = info.startOffsetFromAlter;
    aux.offsetInUse[1] = info.endOffsetFromAlter;
    // The contour is a flat run of six values, three for each control point, so value 2 of point 1
    // comes from contour[5].
    for (int32_t p = 0; p < 2; ++p) {
        for (int32_t w = 0; w < 3; ++w)
            aux.controlPoints[p][w] = info.contour[p * 3 + w];
    }
    // Only the first item carries the tie's data; code working on one of the other four has to
    // step back by its position to reach it.
    items[0].SetAuxData(aux);
}

void AddFlipStubHandles(const ToggleEntry& entry, int32_t x64)
{
    // No kind flag is tested: this is reached through gState.perEntry, which arming sets for the
    // flip tool and clears for the rest.
    if (!LayerMatches())
        return;
    IMTRACKER tracker;
    if (!GetSpecialToolsTracker(&tracker))
        return;
    SELECTIONS* items = PairFor(FindItem(entry.entry, [](SELECTIONS&) { return true; }));
    if (!items)
        return;
    const int32_t x = HandleRoundDiv(x64, 64);
    const bool tall = (entry.flags & 0x10000000) != 0;
    const int32_t raise = tall ? GetHandleHeight() * 3 / 2 : 0;
    // Evaluated from left to right this is 264 / 4 = 66; dividing 11 by 4 first would truncate to
    // 2 and give 48.
    constexpr int32_t kStubDistance = 24 * 11 / 4;
    SELECTIONS& up = items[0];
    up.itemKind = kSpecialToggleAbove;
    SetHandlePoint(entry.entry, &up, x, tracker.topLineY + kStubDistance);
    up.point.y -= raise;
    up.toolWords[0] = entry.position;
    // At most one of the two is marked, by the side the stub is on; an entry without a stub leaves
    // both unmarked.
    up.marked = entry.hasStub && !entry.stubDown;
    SELECTIONS& down = items[1];
    down.itemKind = kSpecialToggleBelow;
    SetHandlePoint(entry.entry, &down, x, tracker.bottomLineY - kStubDistance);
    down.point.y += raise;
    down.toolWords[0] = entry.position;
    down.marked = entry.hasStub && entry.stubDown;
}

namespace {

// The drawing's calls in the shape the hooks above take.
void HookPrimaryBeam(int32_t, int32_t entryNumber, const BeamLine& line, int32_t xs, int32_t xe, bool up,
                     int32_t thickness, uint16_t tag)
{
    // The altered state is read from the tag, while the side comes from the up argument. The
    // thickness is replaced afterwards, since only that value needs rescaling: 800 becomes 13, as
    // 12.5 rounds up.
    BeamHandleInfo info = BeamHandleOf(entryNumber, line, xs, xe, up, thickness, tag == kSpecialBeamDownAltered ||
                                                                                     tag == kSpecialBeamUpAltered);
    // The drawing's thickness is 1/64 VVPU; the handle line takes it off
    // the beam's upper edge.
    info.thickness = HandleRoundDiv(thickness, 64);
    AddBeamHandles(info);
}

void HookMeasure(int16_t staff, int16_t measure, int16_t system, int32_t leftX, int32_t rightX)
{
    // The edges are converted to device units here, so AddMeasureHandles stores them as they come.
    AddMeasureHandles(staff, measure, system, GlobalGState.VvpuToDevX(leftX), GlobalGState.VvpuToDevX(rightX));
}

void HookPerEntry(const ToggleEntry& entry, int32_t x64)
{
    // The callback is looked up at each call, so changing tools needs no new installation; it is
    // null for tools without per-entry handles.
    if (gState.perEntry)
        gState.perEntry(entry, x64);
}

}  // namespace

void InstallSpecialToolHooks()
{
    EditHandleHooks hooks;
    // Lets the drawing ask at any moment whether handles are wanted, so arming works after the
    // hooks are in place.
    hooks.wanted = [] { return gHooks.armed; };
    hooks.note = AddNoteHandle;
    hooks.accidental = AddAccidentalHandle;
    hooks.stems = AddStemHandles;
    hooks.customStem = AddCustomStemHandle;
    hooks.secondaryBeam = AddSecondaryBeamHandles;
    hooks.beamExtension = AddBeamExtensionHandles;
    hooks.dots = AddDotHandles;
    hooks.measure = HookMeasure;
    hooks.toggles = AddToggleHandles;
    hooks.perEntry = HookPerEntry;
    SetEditHandleHooks(hooks);
    BeamDrawHooks beams;
    beams.primaryHandle = HookPrimaryBeam;
    // The primary beam and the ties are reported by separate parts of the drawing, each with its
    // own hook table, so all three installations are needed.
    SetBeamDrawHooks(beams);
    SetTieHandleHooks(IsTieHandleLayer, AddTieHandles);
}

void RemoveSpecialToolHooks()
{
    // Empty tables replace all the hooks at once. The armed state, the flags and the edited cell
    // stay as they are; ResetSpecialTools clears those.
    SetEditHandleHooks(EditHandleHooks{});
    SetBeamDrawHooks(BeamDrawHooks{});
    SetTieHandleHooks(nullptr, nullptr);
}
