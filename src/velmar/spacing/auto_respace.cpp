#include "velmar/spacing/auto_respace.h"

#include "velmar/parts/part_id_walk.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/options/music_spacer.h"
#include "velmar/records/eregion.h"
#include "velmar/records/layers.h"

namespace {

constexpr uint16_t kScrollViewList = 0;

}  // namespace

uint16_t AutoRespaceMeasures(int16_t first, int16_t last, int16_t staff)
{
    if (!GetProgramOption(kOptionAutoMusicSpacing))
        return 0;
    EREGION region;
    region.SetIUList(kScrollViewList);
    region.SetStart(1, first, 0);
    region.SetEnd(CountInstSlots(kScrollViewList), last, 0x7FFFFFFF);
    const int16_t remembered = GetCurrentRecordPartID();
    uint16_t kept = 0;
    int16_t part = 0;
    do {
        SetCurrentPartID(part, false);
        bool spaced = part == 0 || staff == 0;
        if (!spaced) {
            IULIST list;
            spaced = list.Load(kScrollViewList) >= 0 && list.GetSlotFromInst(staff) > 0;
        }
        if (spaced) {
            region.SetStartSlot(1);
            region.SetEndSlot(CountInstSlots(kScrollViewList));
            const uint16_t result = GlobalMusicSpacer.SpaceRegion(region);
            if (part == remembered)
                kept = result;
        }
    } while (GetNextPartID(part));
    SetCurrentPartID(remembered, false);
    return kept;
}

uint16_t AutoRespaceRegion(const EREGION& region)
{
    STVMUSICPOINT start;
    STVMUSICPOINT end;
    region.GetStartPoint(&start);
    region.GetEndPoint(&end);
    const int16_t top = GetStaffAtSlotPair(start);
    const int16_t bottom = GetStaffAtSlotPair(end);
    return AutoRespaceMeasures(region.GetStartMeas(), region.GetEndMeas(), top == bottom ? top : int16_t(0));
}

uint16_t AutoRespaceAllMeasures()
{
    return AutoRespaceMeasures(1, GetMeasureCount(), 0);
}

uint16_t AutoRespaceMeasure(int16_t measure)
{
    return AutoRespaceMeasures(measure, measure, 0);
}

void ResetManualOffsetsInRegion(const EREGION& region, bool nonGrace, bool grace)
{
    TGRAF frame;
    LayerPrefs prefs[kLayerCount];
    LoadAllLayerPrefs(prefs);
    // Counted in 32 bits, so that a region ending at the last measure a
    // score can have ends.
    for (int32_t at = region.GetStartMeas(); at <= region.GetEndMeas(); ++at) {
        const int16_t m = int16_t(at);
        int16_t top = 0;
        int16_t bottom = 0;
        if (!region.GetSlotRange(&top, &bottom))
            break;
        IULIST list;
        list.Load(region.GetIUList());
        for (int16_t slot = top; slot <= bottom; ++slot) {
            INSTUSED inst;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &inst);
            if (staff == 0)
                break;
            if (inst.IsNonStaffSlot())
                continue;
            const bool percussion = GetStaffNotationKind(staff, m, 0);
            for (int16_t layer = 0; layer < kLayerCount; ++layer) {
                if (!IsLayerShown(layer, prefs) || !(prefs[layer].flag & kLayerTakesPart))
                    continue;
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, false, nullptr,
                                         percussion, true, nullptr) != 0 &&
                    frame.ResetManualOffsets(nonGrace, grace))
                    SaveTGF(&frame, staff, m, layer, nullptr, 3, false, false, 1);
            }
        }
    }
}
