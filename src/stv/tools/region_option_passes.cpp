// The region passes: the transfer pass behind paste, rebarring and the mass
// edits, and the clearing pass behind Backspace, Delete and the clear
// commands. They fix when each step runs and in which order; the steps
// themselves belong to the engine (RegionPassSteps).
#include "stv/tools/region_option_passes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/layer_moves.h"
#include "velmar/entry/deferred_shape_copies.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/measures/staff_for_transform.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/layout/view_list_ids.h"
#include "velmar/playback/playback_refresh.h"
#include "velmar/services/view_services.h"
#include "velmar/view/current_selection.h"
#include "velmar/db/current_state.h"
#include "velmar/clip/measure_item_paste.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/region_edge_ties.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/options/music_spacer.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/layers.h"
#include "velmar/records/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/util/platform_services.h"
#include "velmar/dialogs/dialog_bool.h"
#include "win32/winuser.h"

namespace region_option_passes {

// Walks a region measure by measure, clips the region to each one and hands the piece to function
// pointers from a step table, so the loops hold the order and the table holds the work. The table
// comes from GetRegionPassSteps: the one a caller installed, otherwise the built-in one from
// ProgramSteps. An ok flag carries a refusal or a stopped session out of the loops and decides how
// the session and undo step are closed. ApplyRegionOptions leaves undo to its caller, while
// clearing, mirroring and exploding open and close their own undo step.
constexpr int16_t kLayers = 4;
constexpr int kProgressStepKind = 4;

// Any mode other than 1 or 2 leaves the spacing alone. Mode 3 does not arrive here from
// ApplyRegionOptions, which sends it to UpdateMeasureSpecSpacing instead.
void SpaceWithProgramSpacer(const EREGION& measure, int32_t mode)
{
    if (mode == 1)
        GlobalMusicSpacer.SpaceRegionByBeats(measure);
    else if (mode == 2)
        GlobalMusicSpacer.SpaceRegion(measure);
}

// The two reasons for respacing make no difference here: either one leads to the same spacing as
// mode 2.
void RespaceWithProgramSpacer(const EREGION& measure, bool, bool)
{
    GlobalMusicSpacer.SpaceRegion(measure);
}

// Spacing mode 3: the measure spaced afresh from its own spec, its
// positioning mode set and its width kept inside the block's range.
void UpdateMeasureSpecSpacing(const EREGION& measure, int16_t number, const RegionSpacingBlock& block,
                              const RegionPassSteps& steps)
{
    // Comes before the load, so the beat chart is reset even when the measure's spec cannot be
    // loaded.
    ResetMeasureBeatChart(number);
    MeasSpecData spec;
    if (spec.Load(number)) {
        // Replaces only the positioning bits; the other bits of auxflag survive.
        spec.auxflag = uint16_t((spec.auxflag & ~kAuxflagModeMask) | kSpacingMeasureSpecPositioning);
        const int32_t low = block.minimumWidth;
        // std::clamp needs its lower bound not to exceed the upper one, so a maximum below the
        // minimum is raised to it. With minimum 600 and maximum 0 the range becomes 600 to 600 and
        // every width ends up as 600.
        const int32_t high = std::max(block.minimumWidth, block.maximumWidth);
        // The upper bound is also cut to 32767 because measpace is stored in 16 bits: a maximum of
        // 40000 works as 32767.
        spec.measpace = int16_t(std::clamp<int32_t>(spec.measpace, low, std::min<int32_t>(high, INT16_MAX)));
        spec.Save(number);
    }
    // Only a signed word of 0 or more together with a further mode of exactly 1 avoids the
    // respacing. A block left at its defaults has further mode 0 and is therefore respaced.
    const bool negativeWord = block.signedWord < 0;
    const bool otherMode = block.furtherMode != 1;
    if ((negativeWord || otherMode) && steps.respaceMeasure)
        steps.respaceMeasure(measure, negativeWord, otherMode);
}

void TransposeProgramPercussion(const EREGION& measure, const ItemSelectionFlags& options, int16_t layer)
{
    TransposePercussionNotes(measure, options.notes, layer);
}

void MoveProgramLayers(const EREGION& measure, const int16_t* layerMap, const uint8_t* layerChoice,
                       bool layersAsMove)
{
    // Both arrays are needed; with either one null no layer is moved, even if the pass was asked
    // to move layers.
    if (layerMap && layerChoice)
        MoveLayersInRegion(measure, layerMap, layerChoice, false, layersAsMove);
}

void ClearProgramMeasureAttributes(const ItemSelectionFlags& options, int16_t measure)
{
    ClearMeasureAttributes(options.measureAttrTransfers, measure);
}

// Null until SetMirrorOptionsRunner is called.
MirrorOptionsRunner g_mirrorOptionsRunner = nullptr;

// Without the mirror dialogs in the program the pass is refused.
bool RunProgramMirrorOptions(uint8_t* options, int32_t size)
{
    return g_mirrorOptionsRunner && g_mirrorOptionsRunner(options, size);
}

void MirrorProgramMeasure(const EREGION& source, const STVMUSICPOINT& destination, const uint8_t* options,
                          int16_t layer)
{
    CreateMirrorFrames(source, destination, options, layer);
}

// A new staff at the bottom of the score; the slot it got. A voice value
// other than the default is the clef the new staff starts with.
int16_t AddProgramStaff(int32_t voiceValue)
{
    // The clef is passed by address so that null can stand for "no clef given";
    // kDefaultStaffVoiceValue (-1) takes that path.
    const int16_t clef = int16_t(voiceValue);
    const int16_t staff = AddStaffForTransform(0, voiceValue == kDefaultStaffVoiceValue ? nullptr : &clef, nullptr);
    // AddStaffForTransform answers a staff number, while the passes address staves by slot, so the
    // number is looked up in the score's list. A result of 0 tells ChooseDestinationSlot that no
    // staff was added.
    return staff > 0 ? GetSlotFromInst(kScoreIUList, staff) : int16_t(0);
}

// A function-local static is built on first use, so code that fills it in during program load does
// not depend on the order in which source files are initialised.
RegionMusicSteps& MusicSteps()
{
    static RegionMusicSteps steps;
    return steps;
}

// The pre-pass re-pours the region's music into its measures as they now
// are, before the measure attributes are pasted.
bool RebarProgramRegion(const EREGION& region, const ItemSelectionFlags&)
{
    // A missing rebar step counts as success so the pass goes on, unlike the options dialogs,
    // where a missing step refuses.
    return !MusicSteps().rebar || MusicSteps().rebar(region);
}

// The region events explode the music onto the staves from the destination
// on; the k-th new staff takes the k-th explode clef.
bool ExplodeProgramMeasure(const EREGION& measure, const STVMUSICPOINT& destination, int16_t layer, bool firstLayer)
{
    return !MusicSteps().explode || MusicSteps().explode(measure, destination, layer, firstLayer);
}

int32_t ExplodeProgramClef(int16_t index)
{
    return MusicSteps().explodeClef ? MusicSteps().explodeClef(index) : kDefaultStaffVoiceValue;
}

// Without the explode options in the program the pass is refused.
bool RunProgramExplodeOptions()
{
    return MusicSteps().explodeOptions && MusicSteps().explodeOptions();
}

// The wrappers installed here look up MusicSteps and the mirror runner when they are called, not
// when the table is built. The table can therefore be built once and still see steps that are
// filled in later. Fields not assigned here stay null, and the passes test for that before calling
// them.
RegionPassSteps ProgramSteps()
{
    RegionPassSteps steps;
    steps.transposePercussion = &TransposeProgramPercussion;
    steps.spaceMeasure = &SpaceWithProgramSpacer;
    steps.respaceMeasure = &RespaceWithProgramSpacer;
    steps.addStaff = &AddProgramStaff;
    steps.prePass = &RebarProgramRegion;
    steps.regionEvents = &ExplodeProgramMeasure;
    steps.regionEventVoiceValue = &ExplodeProgramClef;
    steps.regionEventOptions = &RunProgramExplodeOptions;
    steps.mirrorOptions = &RunProgramMirrorOptions;
    steps.mirrorMeasure = &MirrorProgramMeasure;
    steps.moveLayers = &MoveProgramLayers;
    steps.clearMeasureAttributes = &ClearProgramMeasureAttributes;
    return steps;
}

// Borrowed, not owned: an installed table must stay alive until it is replaced or null is set.
const RegionPassSteps* g_steps = nullptr;

// Copies entries up to the first negative tag and fills the rest of the array with default
// entries. The last place is held back so that a terminator always fits: with capacity 8 and ten
// valid entries, the first seven are copied, the eighth place gets the default entry and the other
// three are dropped.
void CopyKindList(const std::vector<ItemTransferEntry>& list, ItemTransferEntry* out, int32_t capacity)
{
    int32_t n = 0;
    for (const ItemTransferEntry& entry : list) {
        if (entry.tag < 0 || n >= capacity - 1)
            break;
        out[n++] = entry;
    }
    for (; n < capacity; ++n)
        out[n] = ItemTransferEntry{};
}

// The layers a pass works on: every layer, or only the current one when
// only that one is shown.
std::vector<int16_t> ShownLayers()
{
    // The order matters to callers: the first layer in the list is the one handed on as
    // firstLayer, whatever its number.
    if (GetShowActiveLayerOnly())
        return {GetCurrentLayer()};
    return {0, 1, 2, 3};
}

// Where the pass writes: mode 1 of the layer fill and of the region events
// writes into new staves at the bottom of the score, mode 2 of the region
// events into the options' staff. False when a staff could not be added.
bool ChooseDestinationSlot(const ItemSelectionFlags& options, const RegionPassSteps& steps,
                           STVMUSICPOINT* destination)
{
    // The region-event choice below runs second, so when both ask for a destination its slot
    // replaces the one chosen here. A missing addStaff step gives slot 0 and counts as a failure.
    if (options.layerFillMode == 1) {
        const int16_t slot = steps.addStaff ? steps.addStaff(kDefaultStaffVoiceValue) : 0;
        if (slot <= 0)
            return false;
        destination->slot = slot;
    }
    if (options.regionEventMode == 1) {
        // Limits the count to 0 to 8. With 0 voices no staff is added, the destination stays as it
        // was and the function still succeeds.
        const int16_t voices = std::clamp<int16_t>(options.regionEventVoices, 0, kRegionEventVoiceLimit);
        for (int16_t voice = 0; voice < voices; ++voice) {
            const int32_t value = steps.regionEventVoiceValue ? steps.regionEventVoiceValue(voice)
                                                              : kDefaultStaffVoiceValue;
            const int16_t slot = steps.addStaff ? steps.addStaff(value) : 0;
            if (slot <= 0)
                return false;
            // Only the first new staff becomes the destination, since the explode step works
            // downward from there. The later staves are added just so that they exist.
            if (voice == 0)
                destination->slot = slot;
        }
    } else if (options.regionEventMode == 2) {
        // A staff the view does not show leaves the region's own slot.
        const int16_t slot = GetSlotFromInst(GetCurrentIUListID(), options.regionEventStaff);
        if (slot > 0)
            destination->slot = slot;
    }
    return true;
}

// Built once and shared, so it must not be changed; ClearRegionItems works on a copy.
const ItemSelectionFlags& DefaultClearOptions()
{
    static const ItemSelectionFlags options = [] {
        ItemSelectionFlags made;
        made.SetDefaults();
        return made;
    }();
    return options;
}

}  // namespace region_option_passes

using namespace region_option_passes;

RegionMusicSteps& ProgramRegionMusicSteps()
{
    return MusicSteps();
}

void SetRegionPassSteps(const RegionPassSteps* steps)
{
    g_steps = steps;
}

const RegionPassSteps& GetRegionPassSteps()
{
    // Built on the first call and kept, so putting null back with SetRegionPassSteps returns to
    // the same table.
    static const RegionPassSteps program = ProgramSteps();
    return g_steps ? *g_steps : program;
}

// Copied bytewise because the block starts at option byte 7, where its 32-bit fields are not
// aligned for direct access.
RegionSpacingBlock GetRegionSpacingBlock(const ItemSelectionFlags& options)
{
    RegionSpacingBlock block;
    std::memcpy(&block, options.options + kRegionOptionSpacingBlock, sizeof block);
    return block;
}

void SetRegionSpacingBlock(ItemSelectionFlags& options, const RegionSpacingBlock& block)
{
    std::memcpy(options.options + kRegionOptionSpacingBlock, &block, sizeof block);
}

// Has to run after the last change to the choice bytes and before the paste and clear routines
// read the lists. Both region passes call it themselves, so their callers need not.
void BuildItemTransferTables(ItemSelectionFlags& options)
{
    CopyKindList(CompileMeasureItemKindList(options), options.measureItemTransfers, kMeasureItemTransferCount);
    CopyKindList(CompileMeasureAttrKindList(options), options.measureAttrTransfers, kMeasureAttrTransferCount);
}

// The measure flags, the other-item flags and the option bytes keep their values; only the notes
// block and the entry-detail flags are set.
void SelectAllItems(ItemSelectionFlags& options)
{
    options.notes = TransposeOptions{};
    options.notes.entriesFlag = 1;
    std::memset(options.entryDetailFlags, 1, sizeof options.entryDetailFlags);
}

void SelectNoItems(ItemSelectionFlags& options)
{
    options.notes = TransposeOptions{};
    options.notes.entriesFlag = 0;
    std::memset(options.entryDetailFlags, 0, sizeof options.entryDetailFlags);
}

bool HasAnyItem(const ItemSelectionFlags& options)
{
    if (options.otherItemFlags[0] || options.otherItemFlags[1])
        return true;
    for (int32_t i = 0; i < kItemSelectionFlagCount; ++i)
        if (options.entryDetailFlags[i] || options.measureFlags[i])
            return true;
    return false;
}

bool HasAnyEntryItem(const ItemSelectionFlags& options)
{
    // Clearing expressions counts as touching the entries even when no detail flag is set.
    if (options.notes.entriesFlag || options.options[kRegionOptionClearExpressions])
        return true;
    for (const uint8_t flag : options.entryDetailFlags)
        if (flag)
            return true;
    return false;
}

bool ApplyRegionOptions(const EREGION& region, ItemSelectionFlags& options, bool moveLayers, bool layersAsMove,
                        const int16_t* layerMap, const uint8_t* layerChoice)
{
    // Tested before the question, so the user is not asked about a region with nothing in it.
    if (region.IsVelmarRegionEmpty())
        return false;
    if (options.copySharedFrames && StvMessageBox(nullptr, MB_YESNO | MB_ICONWARNING, kCopySharedFramesQuestion) != IDYES)
        return false;
    const RegionPassSteps& steps = GetRegionPassSteps();
    const uint8_t* switches = options.options;
    const bool prePass = switches[kRegionOptionPrePass] != 0;
    const bool postPass = switches[kRegionOptionPostPass] != 0;

    MassEditSession session;
    // Both ends count: measures 5 to 8 make 4.
    const int32_t measures = region.GetEndMeas() - region.GetStartMeas() + 1;
    // A pre-pass or post-pass begins the session with a total of 0, otherwise the total is the
    // number of measures. A single measure without either pass begins no session, which is why
    // IsBegun is asked at the end.
    if (prePass || postPass)
        session.Begin(&region, 0);
    else if (measures >= 2)
        session.Begin(&region, measures);

    BuildItemTransferTables(options);
    STVMUSICPOINT destination;
    region.GetStartPoint(&destination);
    // A failure here does not return at once: ok skips the pre-pass and the loop, and control
    // still reaches the closing steps below.
    bool ok = ChooseDestinationSlot(options, steps, &destination);

    // Fixed once so that begin and end test the same value and stay paired. Any early return added
    // between them would leave the deferred updates open.
    const bool deferred = options.copySharedFrames || options.regionEventMode != 0 || options.layerFillMode != 0 ||
                          !layersAsMove;
    if (deferred)
        BeginDeferredEntryUpdates();
    if (ok && prePass && steps.prePass)
        ok = steps.prePass(region, options);
    const bool entries = options.notes.entriesFlag != 0;
    // The counter has 16 bits; the m > 0 test refuses a start of 0 or less and would also end the
    // loop if the counter wrapped to a negative number.
    for (int16_t m = region.GetStartMeas(); ok && m > 0 && m <= region.GetEndMeas(); ++m) {
        if (!session.Step(0, kProgressStepKind, 0, m, 0)) {
            ok = false;
            break;
        }
        EREGION measure;
        if (!measure.ClipToMeasure(region, m))
            continue;
        // Only the measure follows the loop; the slot stays the one chosen before it.
        destination.measure = m;
        PasteMeasureAttributes(measure, destination, options.measureAttrTransfers);
        PasteMeasureItems(measure, destination, options);
        bool firstLayer = true;
        for (const int16_t layer : ShownLayers()) {
            // With the entries taking part, the rest of the layer loop is skipped, so the frame
            // pass, shared frames, layer fill and region events do not run at all.
            if (entries) {
                if (steps.transposePercussion)
                    steps.transposePercussion(measure, options, layer);
                continue;
            }
            if (options.framePass && steps.framePass)
                steps.framePass(measure, destination, options, layer);
            if (options.copySharedFrames)
                measure.CopySharedFrames();
            if (options.layerFillMode != 0 && steps.layerFill &&
                !steps.layerFill(measure, destination, options.layerFillMode, layer)) {
                // This break leaves only the layer loop; the test of ok after it ends the measure
                // loop before the refused measure is spaced.
                ok = false;
                break;
            }
            if (options.regionEventMode != 0 && steps.regionEvents &&
                !steps.regionEvents(measure, destination, layer, firstLayer)) {
                ok = false;
                break;
            }
            // Region events get true once per measure, for the first layer shown. If only layer 2
            // is shown, layer 2 gets it.
            firstLayer = false;
        }
        if (!ok)
            break;
        // Spacing waits until all layers of the measure are done, because it depends on the music
        // they leave behind.
        if (switches[kRegionOptionSpacingMode] == kSpacingModeMeasureSpec)
            UpdateMeasureSpecSpacing(measure, m, GetRegionSpacingBlock(options), steps);
        else if (switches[kRegionOptionSpacingMode] != 0 && steps.spaceMeasure)
            steps.spaceMeasure(measure, switches[kRegionOptionSpacingMode]);
        if (moveLayers && steps.moveLayers)
            steps.moveLayers(measure, layerMap, layerChoice, layersAsMove);
        // Leaves before the increment, so a region reaching to the last measure cannot push the
        // counter past it.
        if (m == kLastMeasure)
            break;
    }
    // Runs over the whole region, and only when every measure went through.
    if (ok && postPass && steps.postPass)
        ok = steps.postPass(region, options);
    if (ok && (options.layerFillMode == 1 || options.regionEventMode == 1) && steps.rebuildInstrumentList)
        steps.rebuildInstrumentList();
    // Reached on failure as well, and before the session ends.
    if (deferred)
        EndDeferredEntryUpdates();
    if (session.IsBegun())
        session.End(ok);
    return ok;
}

bool ClearRegionItems(const EREGION& region, const ItemSelectionFlags* given, int32_t undoId, bool keepEntries,
                      bool flag)
{
    // A copy, because the transfer tables are written into the block: neither the caller's options
    // nor the shared defaults may change.
    ItemSelectionFlags options = given ? *given : DefaultClearOptions();
    BuildItemTransferTables(options);
    const RegionPassSteps& steps = GetRegionPassSteps();
    MassEditSession session;
    session.Begin(&region, region.GetEndMeas() - region.GetStartMeas() + 1);
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);

    const bool entries = options.notes.entriesFlag != 0;
    // Ties into the region from outside go before its music does.
    if (entries)
        DetachTiesAtRegionEdges(region);
    // Expressions and measure items are cleared for the whole region in one go, before the first
    // progress step. A later user break therefore relies on the cancelled undo step to bring them
    // back.
    if (options.options[kRegionOptionClearExpressions] || options.options[kRegionOptionClearExpressionsToo])
        DeleteRegionExpressions(region, &options);
    ClearSelectedMeasureItems(region, options);

    bool ok = true;
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        if (!session.Step(0, kProgressStepKind, 0, m, 0)) {
            ok = false;
            break;
        }
        EREGION measure;
        if (measure.ClipToMeasure(region, m)) {
            // Asked of the clipped measure, not of the region. For a region over all staves from
            // the middle of measure 3 to the end of measure 5, measures 4 and 5 lose their
            // attributes while measure 3 can only lose its MIDI data.
            if (measure.IsWholeMeasuresAllSlots()) {
                if (steps.clearMeasureAttributes)
                    steps.clearMeasureAttributes(options, m);
            } else if (options.options[kRegionOptionClearMidiData] && steps.clearMidiData) {
                steps.clearMidiData(measure);
            }
            // Positions in measure 1 are moved back by the pickup before the music is cleared.
            // With a pickup of 3072, a range of 3072 to 4096 becomes 0 to 1024, and a start of
            // 1024 stops at 0. This has to follow the whole-measure test above, which needs the
            // unshifted range.
            const int32_t pickup = m == 1 ? GetPickupStartPos(1) : 0;
            if (pickup > 0) {
                measure.SetStartVDU(std::max(0, measure.GetStartVDU() - pickup));
                // kEndOfMeasure is a marker rather than a position; subtracting from it would turn
                // an open end into a fixed one.
                if (measure.GetEndVDU() != kEndOfMeasure)
                    measure.SetEndVDU(std::max(0, measure.GetEndVDU() - pickup));
            }
            // keepEntries is passed on inverted, as the third argument. It has no effect when the
            // entries do not take part.
            if (entries)
                ClearRegionMusic(measure, false, !keepEntries, flag);
            else if (steps.clearEntryDetails)
                steps.clearEntryDetails(measure, options);
        }
        if (m == kLastMeasure)
            break;
    }
    if (ok && options.options[kRegionOptionStaffFollowUp] && steps.staffFollowUp)
        steps.staffFollowUp(region);
    if (ok) {
        // Done before the undo step is closed, so that undoing the clearing also undoes the
        // changes to the lyric shapes.
        UpdateLyricSmartShapes(true, true, 0, false, false);
        EndUndoEdit(0, 0);
    } else {
        CancelUndoEdit();
    }
    session.End(ok);
    return ok;
}

// Guards the two memcpy calls on the spacing block: bytes 7 to 22 must lie inside the option
// bytes.
static_assert(kRegionOptionSpacingBlock + sizeof(RegionSpacingBlock) <= size_t(kItemSelectionOptionBytes));

bool MirrorRegionPass(const STVMUSICPOINT& clickPoint)
{
    const RegionPassSteps& steps = GetRegionPassSteps();
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty() || clickPoint.measure <= 0)
        return false;
    // Opened before the dialog, so the cancelled or missing dialog below has to cancel the step
    // before returning.
    StartUndoEdit(kUndoMirrorRegion, 0, 0, nullptr, 0, nullptr);
    uint8_t mirrorOptions[kMirrorOptionsBytes] = {};
    if (!steps.mirrorOptions || !steps.mirrorOptions(mirrorOptions, kMirrorOptionsBytes)) {
        CancelUndoEdit();
        return false;
    }
    MassEditSession session;
    session.Begin(&region, region.GetEndMeas() - region.GetStartMeas() + 1);
    // The distance between the first and last slot, not the number of staves. A region over slots
    // 3 to 5 gives 2, so a click on slot 7 reads slots 7 to 9.
    const int16_t slots = int16_t(region.GetEndSlot() - region.GetStartSlot());
    int16_t sourceMeasure = clickPoint.measure;
    bool ok = true;
    // The source advances in the loop header, so it keeps pace even when a measure is skipped
    // because clipping failed. For a region of measures 10 to 12 and a click in measure 4, the
    // sources are 4, 5 and 6.
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m, ++sourceMeasure) {
        if (!session.Step(0, kProgressStepKind, 0, m, 0)) {
            ok = false;
            break;
        }
        EREGION measure;
        if (measure.ClipToMeasure(region, m)) {
            // The source is always the full measure, from 0 to its end, even where the destination
            // measure is only partly selected.
            const EREGION source(clickPoint.iuList, clickPoint.slot, sourceMeasure, 0,
                                 int16_t(clickPoint.slot + slots), sourceMeasure, kEndOfMeasure);
            STVMUSICPOINT destination;
            measure.GetStartPoint(&destination);
            for (const int16_t layer : ShownLayers())
                if (steps.mirrorMeasure)
                    steps.mirrorMeasure(source, destination, mirrorOptions, layer);
        }
        // Either counter can reach the last measure first, since the clicked measure may lie after
        // the region.
        if (m == kLastMeasure || sourceMeasure == kLastMeasure)
            break;
    }
    session.End(ok);
    if (!ok) {
        CancelUndoEdit();
        return false;
    }
    EndUndoEdit(0, 0);
    return true;
}

bool ExplodeSelection(const STVMUSICPOINT& clickPoint)
{
    if (CurrentPartID != 0)
        return false;
    const RegionPassSteps& steps = GetRegionPassSteps();
    // Asked before the session and the undo step are opened, so a cancelled dialog leaves nothing
    // to close.
    if (!steps.regionEventOptions || !steps.regionEventOptions())
        return false;
    EREGION region;
    GetCurERegion(&region, false);
    if (region.IsVelmarRegionEmpty())
        return false;
    MassEditSession session;
    session.Begin(&region, (region.GetEndMeas() - region.GetStartMeas()) * 4 + 4);
    StartUndoEdit(0, 0, 0, nullptr, 0, nullptr);
    BeginDeferredEntryUpdates();
    bool ok = true;
    // The click supplies the staff; its measure is overwritten for each measure of the region, so
    // the music stays in its own measures.
    STVMUSICPOINT destination = clickPoint;
    for (int16_t m = region.GetStartMeas(); ok && m > 0 && m <= region.GetEndMeas(); ++m) {
        if (!session.Step(0, kProgressStepKind, 0, m, 0)) {
            ok = false;
            break;
        }
        EREGION measure;
        if (!measure.ClipToMeasure(region, m))
            continue;
        destination.measure = m;
        bool firstLayer = true;
        for (const int16_t layer : ShownLayers()) {
            if (steps.regionEvents && !steps.regionEvents(measure, destination, layer, firstLayer)) {
                ok = false;
                break;
            }
            firstLayer = false;
        }
        if (m == kLastMeasure)
            break;
    }
    // Closed on success and failure alike, before the undo step is ended or cancelled.
    EndDeferredEntryUpdates();
    if (!ok) {
        CancelUndoEdit();
        session.End(false);
        return false;
    }
    UpdateLyricSmartShapes(true, true, 0, false, false);
    // The answer tells whether the step recorded a change. Without one the views are not refreshed
    // and the function returns false, although nothing failed.
    const bool changed = EndUndoEdit(0, 0);
    if (changed) {
        RefreshAfterPlaybackDataChange(0);
        UpdateDocumentViews(0);
    }
    session.End(true);
    return changed;
}

// Passing null makes later mirror passes refuse again.
void SetMirrorOptionsRunner(MirrorOptionsRunner runner)
{
    g_mirrorOptionsRunner = runner;
}
