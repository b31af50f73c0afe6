/*
 * Keeps the pickup of the current document in one file-local value and carries a change of it into
 * the music. ApplyPickupValue stores the new value first, because the steps after it read it back
 * instead of taking it as an argument. Steps that depend on the current part switch it and put the
 * earlier one back at their end. Loading the option only stores the value and touches no frames.
 */
#include "velmar/parts/measure_pickup.h"

#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/options/document_options.h"
#include "velmar/options/option_record_defaults.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/records/frame_record.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/options/music_spacer.h"
#include "velmar/records/eregion.h"

namespace {

constexpr int32_t kLargestPickup = 32767;
constexpr int16_t kLayerCount = 4;
constexpr uint16_t kAllStavesList = kFirstReservedIUList;

// One of the current document's option values. The document-option loader
// sets it when a document's options are read; until then it is 0 (no pickup).
int16_t pickupValue = 0;

void RenumberFromPickup()
{
    MeasNumbRegionListEditor editor;
    editor.Load(0, true);
    if (editor.GetCount() == 0)
        return;
    MeasNumbRegion first;
    if (!editor.GetRegion(0, &first))
        return;
    // Whatever start the first region had is replaced: measure 2 with a pickup, measure 1 without.
    first.startMeas = GetPickupValue(1) != 0 ? 2 : 1;
    editor.SetRegion(0, first);
    editor.Apply();
}

void RespaceFirstMeasure()
{
    IULIST list(kScoreIUList);
    const int16_t slots = list.CountSlots();
    if (slots == 0)
        return;
    // Slots count from 1. The region runs from the first staff to the last within measure 1, and
    // the largest 32-bit end position leaves nothing in the measure out.
    const EREGION region(kScoreIUList, list.GetInstFromSlot(1), 1, 0, list.GetInstFromSlot(slots), 1, 0x7FFFFFFF);
    const int16_t remembered = GetCurrentRecordPartID();
    int16_t part = 0;
    // Part 0, the score, is spaced before GetNextPartID moves on, so the body has to run ahead of
    // the test.
    do {
        SetCurrentPartID(part, false);
        GlobalMusicSpacer.SpaceRegion(region);
    } while (GetNextPartID(part));
    SetCurrentPartID(remembered, false);
}

}  // namespace

int16_t SetPickupValue(int32_t value)
{
    if (value < 0)
        value = 0;
    // Clamping comes before the narrowing: 40000 is stored as 32767, where a bare cast would make
    // it negative.
    if (value > kLargestPickup)
        value = kLargestPickup;
    pickupValue = int16_t(value);
    return pickupValue;
}

int16_t GetPickupValue(int16_t measure)
{
    return measure == 1 ? pickupValue : int16_t(0);
}

int32_t GetPickupStartPos(int16_t measure)
{
    const int16_t pickup = GetPickupValue(measure);
    if (pickup == 0)
        return 0;
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    // A damaged file may store a pickup as long as the measure or longer.
    const int32_t start = spec.GetDuration(measure, false) - pickup;
    // A duration of 4096 with a pickup of 1024 gives 3072; a pickup of 5000 would give -904 and
    // returns 0.
    return start > 0 ? start : 0;
}

int32_t GetFirstFullMeasureDuration()
{
    MSPEC spec;
    if (!spec.Load(GetPickupValue(1) != 0 ? 2 : 1))
        return 0;
    TIMESIG signature;
    spec.GetTimeSig(&signature);
    return signature.GetMeasureDuration();
}

// The new pickup must already be stored when this runs. The frames handled are the score's, hence
// the switch to part 0.
void RebuildPickupFrames(bool clearing)
{
    const int16_t remembered = GetCurrentRecordPartID();
    SetCurrentPartID(0, false);
    const int32_t slots = CountInstSlots(kAllStavesList);
    TGRAF frame;
    for (int32_t slot = 1; slot <= slots; ++slot) {
        INSTUSED inst;
        const int16_t staff = GetInstFromSlot(kAllStavesList, slot, kAnySlotKind, &inst);
        if (staff == 0)
            break;
        if (inst.IsNonStaffSlot())
            continue;
        for (int16_t layer = 0; layer < kLayerCount; ++layer) {
            if (clearing) {
                // Clearing works from the frame's ID alone, without loading the layer; an ID of 0
                // means there is no frame to change.
                if (const uint16_t id = GetLayerFrameId(uint16_t(staff), 1, layer, false))
                    DeleteFrameHeaderIfContinued(id);
                continue;
            }
            // A layer for which the load returns 0 is not saved.
            if (frame.LoadLayerFrame(uint16_t(staff), 1, layer, false, nullptr, GetStaffNotationKind(staff, 1, 0),
                                     true, nullptr) != 0)
                SaveTGF(&frame, staff, 1, layer, nullptr, 3, true, false, 1);
        }
    }
    SetCurrentPartID(remembered, false);
}

void ApplyPickupValue(int32_t value)
{
    const int16_t old = GetPickupValue(1);
    SetPickupValue(value);
    // The stored value decides, not the argument: -5 is stored as 0 and so clears.
    RebuildPickupFrames(GetPickupValue(1) == 0);
    RenumberFromPickup();
    SaveDocumentOptions();
    // Compares stored values, so going from 32767 to 40000 respaces nothing, though the steps
    // above still run.
    if (GetPickupValue(1) != old)
        RespaceFirstMeasure();
}

void LoadPickupOption()
{
    int16_t words[6] = {};
    // A missing record sets 0, so the pickup of the document before cannot linger; a negative word
    // also ends up as 0.
    SetPickupValue(LoadOtherRecord(kPickupOptionTag, kOptionRecordCmper, 0, words, nullptr)
                       ? words[kPickupOptionWord]
                       : 0);
}

void SavePickupOption()
{
    int16_t words[6] = {};
    // The save writes all six words while only one is the pickup's, so the record's words are
    // prepared first. In an existing record a pickup of 0 must be written too, or the old one
    // would return at the next load.
    const bool exists = PrepareOptionWordsForUpdate(kPickupOptionTag, 0, words);
    if (!exists && GetPickupValue(1) == 0)
        return;
    words[kPickupOptionWord] = GetPickupValue(1);
    SaveOtherRecord(kPickupOptionTag, kOptionRecordCmper, 0, words);
}
