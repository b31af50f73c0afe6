#include "stv/clip/region_padding.h"

#include "stv/clip/clip_positions.h"

#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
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
    for (int16_t slot = top; slot <= bottom; ++slot) {
        const int16_t staff = GetInstFromSlot(region.GetIUList(), slot);
        if (staff <= 0)
            continue;
        for (int16_t measure = region.GetStartMeas(); measure <= last; ++measure)
            visit(staff, measure);
    }
}

}  // namespace region_padding_detail

void FillMeasuresWithRests(const EREGION& region, bool onlyUsedLayers)
{
    using namespace region_padding_detail;
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t measure) {
        const int32_t duration = ClipMeasureDuration(measure);
        for (int16_t layer = 0; layer < kPaddedLayers; ++layer) {
            TGRAF frame;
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
    ForEachStaffMeasure(region, [&](int16_t staff, int16_t measure) {
        for (int16_t layer = 0; layer < kPaddedLayers; ++layer) {
            TGRAF frame;
            if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr, false, true,
                                     nullptr) == 0)
                continue;
            bool removed = false;
            for (int32_t i = frame.GetEntryCount() - 1; i >= 0; --i) {
                const TENTRY* entry = frame.GetEntry(i);
                if (entry->noteCount == 0 && entry->flags2 == kind && (entry->flags & kEntryRestAtLayerPosition) != 0) {
                    frame.DeleteEntry(i, true, true, false);
                    removed = true;
                }
            }
            if (removed) {
                frame.CalcElapsedAndDurations(0);
                SaveTGF(&frame, staff, measure, layer, nullptr, 0, false, false, 0);
            }
        }
    });
}
