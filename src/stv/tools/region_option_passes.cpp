// The region passes: the transfer pass behind paste, rebarring and the mass
// edits, and the clearing pass behind Backspace, Delete and the clear
// commands. They fix when each step runs and in which order; the steps
// themselves belong to the engine (RegionPassSteps).
#include "stv/tools/region_option_passes.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "velmar/clip/mass_edit_session.h"
#include "velmar/db/undo_edit.h"
#include "velmar/entry/layer_moves.h"
#include "velmar/entry/measure_item_paste.h"
#include "velmar/entry/region_clearing.h"
#include "velmar/entry/region_transpose.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/spacing/music_spacer.h"
#include "velmar/text/lyric_smart_shapes.h"
#include "velmar/util/eregion.h"
#include "velmar/util/item_selection_flags.h"
#include "velmar/util/layers.h"
#include "velmar/util/measure_position.h"
#include "velmar/util/music_point.h"
#include "velmar/util/platform_services.h"
#include "win32/winuser.h"

namespace region_option_passes {

constexpr int16_t kLayers = 4;
constexpr int kProgressStepKind = 4;

void SpaceWithProgramSpacer(const EREGION& measure, int32_t mode)
{
    if (mode == 1)
        GlobalMusicSpacer.SpaceRegionByBeats(measure);
    else if (mode == 2)
        GlobalMusicSpacer.SpaceRegion(measure);
}

void TransposeProgramPercussion(const EREGION& measure, const ItemSelectionFlags& options, int16_t layer)
{
    TransposePercussionNotes(measure, options.notes, layer);
}

void MoveProgramLayers(const EREGION& measure, const int16_t* layerMap, const uint8_t* layerChoice,
                       bool layersAsMove)
{
    if (layerMap && layerChoice)
        MoveLayersInRegion(measure, layerMap, layerChoice, false, layersAsMove);
}

void ClearProgramMeasureAttributes(const ItemSelectionFlags& options, int16_t measure)
{
    ClearMeasureAttributes(options.measureAttrTransfers, measure);
}

RegionPassSteps ProgramSteps()
{
    RegionPassSteps steps;
    steps.transposePercussion = &TransposeProgramPercussion;
    steps.spaceMeasure = &SpaceWithProgramSpacer;
    steps.moveLayers = &MoveProgramLayers;
    steps.clearMeasureAttributes = &ClearProgramMeasureAttributes;
    return steps;
}

const RegionPassSteps* g_steps = nullptr;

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
    if (GetShowActiveLayerOnly())
        return {GetCurrentLayer()};
    return {0, 1, 2, 3};
}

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

void SetRegionPassSteps(const RegionPassSteps* steps)
{
    g_steps = steps;
}

const RegionPassSteps& GetRegionPassSteps()
{
    static const RegionPassSteps program = ProgramSteps();
    return g_steps ? *g_steps : program;
}

void BuildItemTransferTables(ItemSelectionFlags& options)
{
    CopyKindList(CompileMeasureItemKindList(options), options.measureItemTransfers, kMeasureItemTransferCount);
    CopyKindList(CompileMeasureAttrKindList(options), options.measureAttrTransfers, kMeasureAttrTransferCount);
}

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
    if (region.IsVelmarRegionEmpty())
        return false;
    if (options.copySharedFrames && StvMessageBox(nullptr, MB_YESNO | MB_ICONWARNING, kCopySharedFramesQuestion) != IDYES)
        return false;
    const RegionPassSteps& steps = GetRegionPassSteps();
    const uint8_t* switches = options.options;
    const bool prePass = switches[kRegionOptionPrePass] != 0;
    const bool postPass = switches[kRegionOptionPostPass] != 0;

    MassEditSession session;
    const int32_t measures = region.GetEndMeas() - region.GetStartMeas() + 1;
    if (prePass || postPass)
        session.Begin(&region, 0);
    else if (measures >= 2)
        session.Begin(&region, measures);

    BuildItemTransferTables(options);
    STVMUSICPOINT destination;
    region.GetStartPoint(&destination);

    bool ok = true;
    if (prePass && steps.prePass)
        ok = steps.prePass(region, options);
    const bool entries = options.notes.entriesFlag != 0;
    for (int16_t m = region.GetStartMeas(); ok && m > 0 && m <= region.GetEndMeas(); ++m) {
        if (!session.Step(0, kProgressStepKind, 0, m, 0)) {
            ok = false;
            break;
        }
        EREGION measure;
        if (!measure.ClipToMeasure(region, m))
            continue;
        destination.measure = m;
        PasteMeasureAttributes(measure, destination, options.measureAttrTransfers);
        PasteMeasureItems(measure, destination, options);
        bool firstLayer = true;
        for (const int16_t layer : ShownLayers()) {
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
                ok = false;
                break;
            }
            if (options.regionEventMode != 0 && steps.regionEvents &&
                !steps.regionEvents(measure, destination, layer, firstLayer)) {
                ok = false;
                break;
            }
            firstLayer = false;
        }
        if (!ok)
            break;
        if (switches[kRegionOptionSpacingMode] != 0 && steps.spaceMeasure)
            steps.spaceMeasure(measure, switches[kRegionOptionSpacingMode]);
        if (moveLayers && steps.moveLayers)
            steps.moveLayers(measure, layerMap, layerChoice, layersAsMove);
        if (m == kLastMeasure)
            break;
    }
    if (ok && postPass && steps.postPass)
        ok = steps.postPass(region, options);
    if (session.IsBegun())
        session.End(ok);
    return ok;
}

bool ClearRegionItems(const EREGION& region, const ItemSelectionFlags* given, int32_t undoId, bool keepEntries,
                      bool flag)
{
    ItemSelectionFlags options = given ? *given : DefaultClearOptions();
    BuildItemTransferTables(options);
    const RegionPassSteps& steps = GetRegionPassSteps();
    MassEditSession session;
    session.Begin(&region, region.GetEndMeas() - region.GetStartMeas() + 1);
    StartUndoEdit(undoId, 0, 0, nullptr, 0, nullptr);

    const bool entries = options.notes.entriesFlag != 0;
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
            if (measure.IsWholeMeasuresAllSlots()) {
                if (steps.clearMeasureAttributes)
                    steps.clearMeasureAttributes(options, m);
            } else if (options.options[kRegionOptionClearMidiData] && steps.clearMidiData) {
                steps.clearMidiData(measure);
            }
            const int32_t pickup = m == 1 ? GetPickupStartPos(1) : 0;
            if (pickup > 0) {
                measure.SetStartVDU(std::max(0, measure.GetStartVDU() - pickup));
                if (measure.GetEndVDU() != kEndOfMeasure)
                    measure.SetEndVDU(std::max(0, measure.GetEndVDU() - pickup));
            }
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
        UpdateLyricSmartShapes(true, true, 0, false, false);
        EndUndoEdit(0, 0);
    } else {
        CancelUndoEdit();
    }
    session.End(ok);
    return ok;
}
