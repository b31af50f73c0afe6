#include "stv/clip/region_padding.h"

#include "stv/clip/clip_positions.h"

#include <vector>

#include "velmar/entry/layer_frame.h"
#include "velmar/entry/stored_frame_walk.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/entry_flags.h"

namespace region_padding_detail {

constexpr uint32_t kPaddingRestFlags = kEntryValid | kEntryRestAtLayerPosition;
constexpr int16_t kPaddedLayers = 4;

template <typename Visit>
void ForEachStaffMeasure(const EREGION& region, Visit visit)
{
    int16_t top = 0;
    int16_t bottom = 0;
    if (!region.GetSlotRange(&top, &bottom))
        return;
    const int16_t last = region.GetEndMeas() < GetMeasureCount() ? region.GetEndMeas() : GetMeasureCount();
    for (int32_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
        if (staff <= 0)
            continue;
        // Counted in 32 bits: a 16-bit count would wrap past measure 32767
        // and never end.
        for (int32_t measure = region.GetStartMeas(); measure <= last; ++measure)
            visit(staff, int16_t(measure));
    }
}

// The layers a load that leaves hidden holders out finds a frame for, as the
// measure's holder names them: none without a holder or with a hidden one.
// Saving one layer changes only that layer's frame in the holder, so what
// it named for the other layers still holds after the save.
uint16_t NamedLayers(int16_t staff, int16_t measure)
{
    GFHOLD holder;
    if (!holder.Load(uint16_t(staff), uint16_t(measure)) || (holder.flag & kFrameHolderHidden))
        return 0;
    uint16_t layers = 0;
    for (int16_t layer = 0; layer < kPaddedLayers; ++layer)
        if (holder.frames[layer] != 0)
            layers = uint16_t(layers | (1u << layer));
    return layers;
}

// Whether the layer's frame, as a load that leaves hidden holders out reads
// it, has a stored entry that loads as a padding rest of the kind: no note,
// a rest at the layer position, the kind in its second flag word. A load
// takes each entry's flags and notes as stored and changes two bits of the
// second flag word only (accidentals to work out again, a tuplet's scaling),
// so a frame without such an entry loads without one: its padding is
// removed without building the frame, most frames walked have none.
bool MayHoldPaddingRest(int16_t staff, int16_t measure, int16_t layer, uint16_t kind)
{
    const uint16_t frameId = GetLayerFrameId(uint16_t(staff), uint16_t(measure), layer, false);
    if (frameId == 0)
        return false;
    constexpr uint16_t kChangedByLoad = kEntryFlags2RecalcAccidentals | kEntryFlags2TupletScaled;
    bool found = false;
    FrameRecord head;
    int16_t incidences = 0;
    WalkStoredFrameEntries(frameId, StoredFrameWalkSteps(), head, incidences, [&](int32_t, const ENTRYREC& stored) {
        found = !(stored.notes[0].noteWord & kNoteInUse) && (stored.flags & kEntryRestAtLayerPosition) != 0 &&
                uint16_t(stored.flags2 & ~kChangedByLoad) == uint16_t(kind & ~kChangedByLoad);
        return !found;
    });
    return found;
}

}  // namespace region_padding_detail

void FillMeasuresWithRests(const EREGION& region, bool onlyUsedLayers)
{
    using namespace region_padding_detail;
    // One frame for the region, renewed after each layer as a frame of the
    // layer's own would have been destroyed: its block is kept.
    TGRAF frame;
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t measure) {
        const int32_t duration = ClipMeasureDuration(measure);
        const uint16_t named = onlyUsedLayers ? NamedLayers(staff, measure) : uint16_t(0);
        for (int16_t layer = 0; layer < kPaddedLayers; ++layer) {
            // Only the first layer is filled when it has no frame.
            if (onlyUsedLayers && layer > 0 && !(named & (1u << layer)))
                continue;
            const RenewAtScopeEnd renewal(frame);
            frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, false, true, nullptr);
            if (frame.GetEntryCount() == 0 && layer > 0 && onlyUsedLayers)
                continue;
            frame.CalcElapsedAndDurations(0);
            const int32_t filled = frame.GetDuration();
            if (filled >= duration)
                continue;
            TENTRY rest;
            rest.actualDuration = duration - filled;
            rest.notatedDuration = int16_t(rest.actualDuration > 0x7FFF ? 0x7FFF : rest.actualDuration);
            rest.flags = kPaddingRestFlags;
            rest.flags2 = kPaddingRestKind;
            frame.AppendEntryCopy(rest);
            frame.CalcElapsedAndDurations(0);
            SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
        }
    });
}

void RemovePaddingRests(const EREGION& region, uint16_t kind)
{
    using namespace region_padding_detail;
    TGRAF frame;  // renewed after each layer, as in FillMeasuresWithRests
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t measure) {
        const uint16_t named = NamedLayers(staff, measure);
        for (int16_t layer = 0; layer < kPaddedLayers; ++layer) {
            if (!(named & (1u << layer)) || !MayHoldPaddingRest(staff, measure, layer, kind))
                continue;
            const RenewAtScopeEnd renewal(frame);
            if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, false, true,
                                     nullptr) == 0)
                continue;
            // Deleting an entry leaves the ones before it as they were, so
            // the rests are found on the frame as loaded and go together: each
            // stored entry is deleted from the last to the first, as one by
            // one, and the entries left close up once instead of once per
            // rest (a frame of thousands of split rests moved its tail each
            // time).
            const int32_t count = frame.GetEntryCount();
            std::vector<bool> padding(size_t(count), false);
            bool removed = false;
            for (int32_t i = 0; i < count; ++i) {
                const TENTRY* entry = frame.GetEntry(i);
                if (entry->noteCount == 0 && entry->flags2 == kind && (entry->flags & kEntryRestAtLayerPosition) != 0) {
                    padding[size_t(i)] = true;
                    removed = true;
                }
            }
            if (removed) {
                frame.DeleteChosenEntries(padding, true, true);
                frame.CalcElapsedAndDurations(0);
                SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
            }
        }
    });
}
