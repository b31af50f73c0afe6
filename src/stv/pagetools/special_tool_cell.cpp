/*
 * Loads the layer frames of one staff measure, lays them out and draws them at the cell's place on
 * the page. Loading fills the caller's set, while drawing prepares a copy, from which only the
 * shown bit of the current layer's entries goes back. Both steps take the cell's place from the
 * same tracker and measure spacing, so the set must be loaded for the same staff and measure it is
 * drawn at. The working cell resolves its entry and note indexes against the current layer's frame
 * at each call.
 */
#include "stv/pagetools/special_tool_cell.h"

#include "velmar/records/enote.h"
#include "velmar/entry/tentry.h"
#include "velmar/entry/tgraf.h"
#include "velmar/records/key_spec.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/cursor_staff_pos.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/layer_frame_prep.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/measuredraw/staff_spec_ranges.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/reports/staff_tracker.h"
#include "velmar/reports/staff_tracker_find.h"
#include "velmar/records/layers.h"
#include "velmar/view/view_position.h"
#include "velmar/records/entry_flags.h"

namespace {

// The mask keeps the index within the four frames: a layer number of 5 would select frame 1.
TGRAF& CurrentLayerFrame(LAYERFRAMES& frames)
{
    return frames.frames[GetCurrentLayer() & 3];
}

constexpr uint16_t kCellDrawFlags = 42519;
// Bits of the measure's display word: the spacing by the frame's own
// duration and the positioning mode.
constexpr uint16_t kCellUseFrameDuration = 0x0008;
constexpr uint16_t kCellPositionMode = 0x0007;

// Where the cell lies on the page: its tracker and the measure's spaces.
struct CellPlace {
    IMTRACKER tracker;
    MSPEC spec;
    int32_t front = 0;
    int32_t back = 0;
    int32_t width = 0;
};

// Finds the cell's tracker and measure and works out the width left for the entries: a tracker 600
// wide with 50 in front and 30 behind leaves 520. On false the place is at most partly filled and
// must not be used.
bool PlaceOfCell(int16_t staff, int16_t measure, CellPlace& place)
{
    if (FindStaffTracker(staff, measure, &place.tracker) < 0 || !place.spec.Load(measure))
        return false;
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    place.front = spacing.GetFrontSpaceOfMSPEC(place.spec.record);
    place.back = spacing.GetBackSpaceOfMSPEC(place.spec.record);
    place.width = place.tracker.width - place.front - place.back;
    return true;
}

// A frame whose entries all carry the marked bit counts as empty here, although its entry count is
// above 0.
bool HasCellEntries(const TGRAF& frame)
{
    for (int32_t i = 0; i < frame.GetEntryCount(); ++i)
        if (!(frame.GetEntry(i)->flags & kEntryMarked))
            return true;
    return false;
}

// Prepares the chosen layers of a copy of the set through the cell's
// staff-attribute ranges and draws them at the cell; the copy comes back.
void DrawCellLayers(LAYERFRAMES& set, int16_t staff, int16_t measure, float scale, const uint8_t shown[kLayerCount],
                    LAYERFRAMES& drawn)
{
    CellPlace place;
    if (!PlaceOfCell(staff, measure, place))
        return;
    const StaffSpec spec(staff, measure, 0);
    StaffSpecRangeList ranges;
    if (ranges.AddFromStaffSpec(spec, measure))
        return;  // hidden throughout the measure
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        drawn.frames[layer].Assign(set.frames[layer]);
    drawn.staffId = staff;
    drawn.measure = measure;
    GFHOLD holder;
    // Without a holder for this staff and measure, the clef at the measure's start is used, so the
    // layout still has a clef to work from.
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        holder.clef = GetClefAtPosition(staff, measure, 0);
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    ViewPosition position;
    position.staffId = uint16_t(staff);
    position.measure = uint16_t(measure);
    // The range holds this one measure, with the end one past it: measure 7 gives 7 and 8.
    position.firstMeasure = measure;
    position.endMeasure = int32_t(measure) + 1;
    KeySpec keySpec(0);
    TIMESIG timeSig;
    TGRAF scratch;
    // Preparation gets its own copy of the shown flags, since the caller's array is const. The
    // drawing loop tests this copy afterwards, so a flag changed during preparation decides what
    // is drawn.
    uint8_t prepared[kLayerCount];
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        prepared[layer] = shown[layer];
    GState& gs = GlobalGState;
    LayerFramePrepArgs args;
    args.scratch = &scratch;
    args.keySpec = &keySpec;
    args.timeSig = &timeSig;
    args.shown = prepared;
    args.position = &position;
    args.contentWidth = 0;  // positioned as the frames were loaded
    args.ranges = &ranges;
    args.spec = &place.spec;
    args.holder = &holder;
    args.layerPrefs = prefs;
    args.origin = place.tracker.left;
    args.staffY = place.tracker.staffY;
    args.front = place.front;
    args.back = place.back;
    args.contentRaw = place.width;
    args.staffPercent = scale;
    args.unscaledFontScale = gs.GetFontScaling();
    // The entries' staff values are taken at the cell's staff.
    const int32_t keptCursor = SetCursorStaffVPos(place.tracker.staffY);
    drawn.PrepareLayerFrames(args);
    // The measure origin is global drawing state and is moved for this cell only: a tracker at
    // 1000 with a front space of 50 gives 1050. The origin and the cursor's staff position are
    // both put back at the end, so a return added in between would leave them set for later
    // drawing.
    const int32_t keptOrigin = gs.measureOrigin;
    gs.measureOrigin = place.tracker.left + place.front;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (!prepared[layer] || drawn.frames[layer].GetEntryCount() == 0)
            continue;
        drawn.currentLayer = layer;
        position.layer = layer;
        drawn.DrawFrame(kCellDrawFlags, position, timeSig, keySpec, nullptr);
    }
    gs.measureOrigin = keptOrigin;
    SetCursorStaffVPos(keptCursor);
}

}  // namespace

bool LoadCellLayerFrames(LAYERFRAMES& set, int16_t staff, int16_t measure, const KeySpec& key,
                         const TIMESIG& timeSig, bool currentLayerOnly)
{
    // Emptying comes before any check, so neither a false return nor a layer skipped below leaves
    // entries of an earlier cell behind.
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        set.frames[layer].Empty();
    CellPlace place;
    if (!PlaceOfCell(staff, measure, place))
        return false;
    const StaffSpec spec(staff, measure, 0);
    const bool percussion = GetStaffNotationKind(staff, measure, 0);
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        holder.clef = GetClefAtPosition(staff, measure, 0);
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    const int16_t current = GetCurrentLayer();
    const uint16_t flags = place.spec.record.auxflag;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        if (currentLayerOnly && layer != current)
            continue;
        TGRAF& frame = set.frames[layer];
        // A layer that does not load or has no entries is passed over; it does not make the whole
        // load fail.
        if (!frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, true, nullptr, percussion, false,
                                  nullptr) ||
            frame.GetEntryCount() == 0)
            continue;
        // The measure's display word chooses the spacing: 0x000A turns on the frame's own duration
        // (bit 3) and gives positioning mode 2 (the low three bits).
        frame.PositionEntries(place.width, place.width, timeSig, (flags & kCellUseFrameDuration) != 0,
                              int16_t(flags & kCellPositionMode), measure, place.front, place.back, true);
        frame.AssignNoteIds(false, &key);
        frame.ApplyClef(spec, holder, 0, INT32_MAX);
    }
    // The current layer gets no note positions here. With only the current layer loaded the other
    // frames are empty, and this pass does nothing.
    for (int16_t layer = 0; layer < kLayerCount; ++layer)
        if (layer != current && set.frames[layer].GetEntryCount() > 0)
            CalcLayerNotePositions(set.frames[layer], staff, measure, layer, 0, INT32_MAX, spec, holder, prefs,
                                   &key, true);
    return true;
}

void DrawCurrentLayerFrame(LAYERFRAMES& set, int16_t staff, int16_t measure, float scale)
{
    const int16_t current = GetCurrentLayer() & 3;
    LAYERFRAMES drawn;
    uint8_t only[kLayerCount] = {};
    only[current] = 1;
    DrawCellLayers(set, staff, measure, scale, only, drawn);
    TGRAF& own = set.frames[current];
    const TGRAF& done = drawn.frames[current];
    // Both counts bound the loop because the drawn copy stays unfilled when the cell has no place
    // or is hidden; the entries then keep the shown bits they had.
    for (int32_t i = 0; i < own.GetEntryCount() && i < done.GetEntryCount(); ++i) {
        TENTRY* entry = own.GetEntry(i);
        // Only bit 0 is taken over: own flags 0x0006 and drawn flags 0x0011 give 0x0007.
        entry->layoutFlags = uint16_t((entry->layoutFlags & ~1u) | (done.GetEntry(i)->layoutFlags & 1u));
    }
}

void DrawOtherLayerFrames(LAYERFRAMES& set, int16_t staff, int16_t measure, float scale)
{
    if (GetShowActiveLayerOnly())
        return;
    const int16_t current = GetCurrentLayer() & 3;
    uint8_t shown[kLayerCount] = {};
    bool any = false;
    for (int16_t layer = 0; layer < kLayerCount; ++layer) {
        // The current layer is left to DrawCurrentLayerFrame, so calling both functions does not
        // draw it twice.
        shown[layer] = layer != current && HasCellEntries(set.frames[layer]) ? 1 : 0;
        any = any || shown[layer];
    }
    // Saves copying and preparing the frames when no other layer has anything to draw.
    if (!any)
        return;
    LAYERFRAMES drawn;
    DrawCellLayers(set, staff, measure, scale, shown, drawn);
}

// The index is tied to no particular layer: after a layer switch the same index gives an entry of
// the new layer's frame, or null if that frame is shorter.
TENTRY* SpecialToolCell::GetCurrentEntry()
{
    TGRAF& frame = CurrentLayerFrame(frames);
    if (entryIndex < 0 || entryIndex >= frame.GetEntryCount())
        return nullptr;
    return frame.GetEntry(entryIndex);
}

// The index is checked against the size of the note array, not the entry's note count. A caller
// that needs a note in use must compare with that count itself.
ENOTE* SpecialToolCell::GetCurrentNote()
{
    if (noteIndex < 0 || noteIndex >= kMaxEntryNotes)
        return nullptr;
    TENTRY* entry = GetCurrentEntry();
    return entry ? &entry->notes[noteIndex] : nullptr;
}

TENTRY* SpecialToolCell::GetLastEntry()
{
    TGRAF& frame = CurrentLayerFrame(frames);
    const int32_t count = frame.GetEntryCount();
    return count > 0 ? frame.GetEntry(count - 1) : nullptr;
}

// The cell is created at the first call and lives on, so its frames and indexes carry over from
// one use to the next until a caller changes them.
SpecialToolCell& GetSpecialToolCell()
{
    static SpecialToolCell cell;
    return cell;
}
