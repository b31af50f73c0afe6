#include "velmar/entry/layer_moves.h"

#include <climits>

#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/entry/note_detail_copy.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/records/eregion.h"

namespace {

// Tie options and placeholder mode of the saves of a layer move.
constexpr uint16_t kLayerMoveTieOptions = 3;
constexpr int32_t kLayerMovePlaceholderMode = 1;

// The second 3-bit layer field of an expression assignment's flag word.
constexpr uint16_t kExprAssignSecondLayerMask = 0x0070;
constexpr int32_t kExprAssignSecondLayerShift = 4;

struct LayerMove {
    const int16_t* map;
    const uint8_t* chosen;
    bool check;
    bool move;
};

bool IsLayer(int16_t layer)
{
    return layer >= 0 && layer < kLayerCount;
}

bool FrameIdKept(int16_t frameId, const int16_t result[kLayerCount])
{
    for (int16_t k = 0; k < kLayerCount; ++k) {
        if (result[k] == frameId)
            return true;
    }
    return false;
}

// Measure expressions attached to a moved layer name its new layer.
void CarryMeasureExpressions(const EREGION& region, int16_t staff, int16_t measure, const LayerMove& request)
{
    MEASEXPRASSIGN assign;
    for (int16_t index = 0; assign.Load(measure, index); ++index) {
        if (assign.GetStaff(region.GetIUList(), false) != staff)
            continue;
        const int16_t field = int16_t(assign.flag & kExprAssignLayerMask);
        if (field < 1 || field > kLayerCount || !request.chosen[field - 1])
            continue;
        const uint16_t target = uint16_t(request.map[field - 1] + 1);
        assign.flag = uint16_t((assign.flag & ~kExprAssignLayerMask) | target);
        const uint16_t second = uint16_t((assign.flag & kExprAssignSecondLayerMask) >> kExprAssignSecondLayerShift);
        if (second >= 1 && second <= kLayerCount)
            assign.flag = uint16_t((assign.flag & ~kExprAssignSecondLayerMask) |
                                   (target << kExprAssignSecondLayerShift));
        assign.Save(measure, index);
    }
}

// One staff measure; true in check mode when a frame would be overwritten.
bool MoveLayersOfStaffMeasure(const EREGION& region, int16_t staff, int16_t measure, const LayerMove& request)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)))
        return false;
    const bool mirrored = (holder.flag & kFrameHolderMirrors) != 0;
    int16_t before[kLayerCount];
    int16_t result[kLayerCount];
    TGRAF frames[kLayerCount];
    bool loaded[kLayerCount] = {};
    for (int16_t k = 0; k < kLayerCount; ++k) {
        before[k] = holder.frames[k];
        result[k] = request.move && request.chosen[k] ? int16_t(0) : before[k];
        // Mirrored frames do not load here: their entries are another staff
        // measure's and must stay in that chain.
        if (!request.check && before[k] != 0)
            loaded[k] = LoadLayerFrameForEdit(frames[k], staff, measure, k);
        // A copy leaves its source in place, so only moved music leaves its
        // chain; what is overwritten is cut out by its deletion.
        if (loaded[k] && request.move)
            frames[k].DetachStoredRun();
    }
    for (int16_t k = 0; k < kLayerCount; ++k) {
        if (request.chosen[k])
            result[request.map[k]] = before[k];
    }
    for (int16_t k = 0; k < kLayerCount; ++k) {
        if (before[k] == 0 || FrameIdKept(before[k], result))
            continue;
        if (request.check)
            return true;
        const uint16_t frameId = uint16_t(before[k]);
        if (!mirrored)
            DeleteFrameEntries(frameId);
        DeleteLayerFrame(uint16_t(staff), uint16_t(measure), frameId);
        frames[k].Empty();
        loaded[k] = false;
        for (int16_t& slot : holder.frames) {
            if (slot == before[k])
                slot = 0;
        }
    }
    if (request.check)
        return false;
    if (request.move) {
        // Every slot takes its result, the destinations too: a moved frame
        // keeps its id there and no frame record is left behind.
        bool changed = false;
        for (int16_t k = 0; k < kLayerCount; ++k) {
            if (holder.frames[k] != result[k]) {
                holder.frames[k] = result[k];
                changed = true;
            }
        }
        // A holder whose last frame went was deleted with it.
        if (changed && holder.CountFrames() > 0)
            holder.Save(uint16_t(staff), uint16_t(measure));
        for (int16_t k = 0; k < kLayerCount; ++k) {
            if (loaded[k] && frames[k].GetEntryCount() > 0)
                SaveTGF(&frames[k], staff, measure, request.map[k], nullptr, kLayerMoveTieOptions, false, false,
                        kLayerMovePlaceholderMode);
        }
        CarryMeasureExpressions(region, staff, measure, request);
        return false;
    }
    for (int16_t k = 0; k < kLayerCount; ++k) {
        if (!request.chosen[k] || request.map[k] == k || !loaded[k])
            continue;
        const int16_t destLayer = request.map[k];
        TGRAF copy;
        copy.Assign(frames[k]);
        copy.ClearEntryNumbers();
        SaveTGF(&copy, staff, measure, destLayer, nullptr, kLayerMoveTieOptions, false, false,
                kLayerMovePlaceholderMode);
        // The details' flags are set on the new entries, which are saved again.
        if (CopyNoteDetails(staff, measure, frames[k].GetEntry(0), int16_t(frames[k].GetEntryCount()), 0, INT_MAX,
                            staff, measure, copy, 0, GetEntryDetailKinds(), true, false, true, nullptr))
            SaveTGF(&copy, staff, measure, destLayer, nullptr, kLayerMoveTieOptions, false, false,
                    kLayerMovePlaceholderMode);
    }
    return false;
}

}  // namespace

uint8_t MoveLayersInRegion(const EREGION& region, const int16_t layerMap[kLayerCount],
                           const uint8_t chosen[kLayerCount], bool check, bool move)
{
    if (!layerMap || !chosen)
        return 0;
    int16_t map[kLayerCount];
    uint8_t moved[kLayerCount];
    for (int16_t k = 0; k < kLayerCount; ++k) {
        // A destination outside the layers moves nothing; a layer that does
        // not move is saved back in place.
        moved[k] = chosen[k] != 0 && IsLayer(layerMap[k]);
        map[k] = moved[k] ? layerMap[k] : k;
    }
    const LayerMove request{map, moved, check, move};
    bool overwrites = false;
    for (int16_t measure = region.GetStartMeas(); measure >= 1 && measure <= region.GetEndMeas(); ++measure) {
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            overwrites = MoveLayersOfStaffMeasure(region, staff, measure, request);
            return !overwrites;
        });
        if (!hasSlots)
            break;
        if (overwrites)
            return 1;
        if (measure == INT16_MAX)
            break;
    }
    return 0;
}
