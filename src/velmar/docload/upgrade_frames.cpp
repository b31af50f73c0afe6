// Conversion of frame records, frame options and mid-measure clef lists of
// older documents.
#include <cstdlib>
#include <set>
#include <utility>

#include "velmar/options/clef_and_tab_options.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_entry.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/entry/region_slots.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/clef_list.h"
#include "velmar/layout/gfhold_pre98b5.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/meas_spacing_opts.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/shown_clef.h"
#include "velmar/records/frame_record.h"
#include "velmar/records/staff_notation_kind.h"
#include "velmar/records/eregion.h"
#include "velmar/records/entry_flags.h"

namespace {

// Brings stored frame, entry and clef records of older documents to the newer layout by loading
// each record, changing its words or flags and saving it back. The upgrade steps take no converted
// data from one another; what they share is the stored records, and each advances the upgrade
// progress once at its start. Walks over frame holders and clef lists work from keys collected
// beforehand, so records can be rewritten or removed on the way. Flag bits in the records tell
// converted data from unconverted, which matters because several holders can lead to the same list
// or frame.
constexpr uint16_t kUpgradeFrameOptionTag = 145;
// Lives only within the clef list step: cleared everywhere at its start, set on converted entries,
// and removed again by its last pass.
constexpr uint16_t kUpgradeClefMarker = 0x0001;
constexpr uint16_t kUpgradeEntryMarkTag = 1064;

// Every stored (staff, measure) pair of the frame holders.
std::vector<std::pair<uint16_t, uint16_t>> UpgradeCollectFrameHolderKeys()
{
    std::vector<std::pair<uint16_t, uint16_t>> keys;
    // A pair is compared only with the last one kept, so repeats are dropped when they stand next
    // to each other in key order.
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kFrameHolderTag))
        if (keys.empty() || keys.back() != std::make_pair(key.cmp1, key.cmp2))
            keys.emplace_back(key.cmp1, key.cmp2);
    return keys;
}

int32_t UpgradeCountStoredEntries()
{
    int32_t count = 0;
    for (int32_t entry = GetNextEntryNumber(0); entry != 0; entry = GetNextEntryNumber(entry))
        ++count;
    return count;
}

// The clef in effect where the staff's measure starts, from the nearest
// earlier measure with a holder, else from the staff record.
int16_t UpgradeStartingClefOfMeasure(uint16_t staff, uint16_t measure)
{
    // The search runs backward and stops at the first holder found. For measure 1 the loop never
    // runs and the staff record decides.
    for (int32_t m = int32_t(measure) - 1; m >= 1; --m) {
        GFHOLD_pre98b5 earlier;
        if (!earlier.Load(staff, uint16_t(m)))
            continue;
        // The clef field has two meanings: without the list flag it is the clef itself, with it
        // the number of a clef list. In a list the last entry counts, as that clef is still in
        // effect when the measure ends.
        if ((earlier.flag & kFrameHolderHasClefList) == 0)
            return earlier.clef;
        const uint16_t list = uint16_t(earlier.clef);
        const int16_t count = CountOtherIncidents(kClefListTag, list);
        CLEFENUM last;
        if (count > 0 && LoadOtherRecord(kClefListTag, list, int16_t(count - 1), &last, nullptr))
            return last.clef;
        return 0;
    }
    int16_t staffWords[6] = {};
    if (LoadOtherRecord(kStaffRecordTag, staff, 0, staffWords, nullptr))
        return int16_t(staffWords[0] & 0xFF);
    return DefaultClef;
}

}  // namespace

uint16_t SemitonesToStepAlteration(int16_t semitones)
{
    static const int8_t kTable[12][2] = {{0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, 0},
                                         {3, 1}, {4, 0},  {5, -1}, {5, 0}, {6, -1}, {6, 0}};
    // Division truncates toward zero, so remainder and quotient both carry the sign of the input.
    // The table is read by magnitude and the steps get their sign back afterwards. For 15, r is 3
    // and q is 1, giving 2 + 7 = 9 steps with alteration -1, packed as 0xFF09. For -14, the steps
    // are -1 - 7 = -8, packed as 0x00F8.
    const int32_t r = semitones % 12;
    const int32_t q = semitones / 12;
    int32_t steps = kTable[std::abs(r)][0];
    const int32_t alteration = kTable[std::abs(r)][1];
    if (r < 0)
        steps = -steps;
    return uint16_t(((steps + 7 * q) & 0xFF) | ((alteration & 0xFF) << 8));
}

void UpgradeFrameOptionsPre30()
{
    StepUpgradeProgress();
    ChangeEveryUpgradeOtherRecord(kUpgradeFrameOptionTag, [](const UpgradeOtherKey&, int16_t* w) {
        // Words 3 and 4 are the low and high half of one 32-bit value. Bit 31 survives only where
        // bit 21 is set: a word 4 of 0x8000 becomes 0, while 0x8020 stays.
        uint32_t value = uint32_t(uint16_t(w[3])) | (uint32_t(uint16_t(w[4])) << 16);
        if ((value & 0x00200000) == 0)
            value &= 0x7FFFFFFF;
        w[3] = int16_t(value & 0xFFFF);
        w[4] = int16_t(value >> 16);
        // Bit 0 marks a word 0 still counted in semitones. Swapping it for bit 1 keeps a converted
        // record from being converted again.
        if (w[5] & 0x0001) {
            w[0] = int16_t(SemitonesToStepAlteration(w[0]));
            w[5] = int16_t((w[5] & ~0x0001) | 0x0002);
        }
        return true;
    });
}

void UpgradeFrameScalePre30()
{
    StepUpgradeProgress();
    // A damaged chain may loop back on itself: never take more steps than
    // the document has entries.
    const int32_t stepLimit = UpgradeCountStoredEntries();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kFrameRecordTag)) {
        FrameRecord frame;
        if (!LoadOtherRecord(kFrameRecordTag, key.cmper, key.incident, &frame, nullptr))
            continue;
        // Zero means there is no scale to apply and would also divide by zero below; 600 would
        // leave each offset as it is.
        if ((frame.flags & kFrameRecordHeader) || frame.carried == 0 || frame.carried == 600)
            continue;
        const int32_t scale = frame.carried;
        // Cleared and saved before the entries are touched, so a later pass skips this frame.
        frame.carried = 0;
        SaveOtherRecord(kFrameRecordTag, key.cmper, key.incident, &frame);
        int32_t entryNumber = frame.firstEntry;
        for (int32_t step = 0; entryNumber != 0 && step < stepLimit; ++step) {
            ENTRYREC entry;
            if (!LoadEntry(entryNumber, &entry))
                break;
            // The flag keeps an entry from being scaled twice when more than one frame reaches it.
            if ((entry.flags2 & kEntryFlags2CountsOffset) == 0 && entry.posOffset != 0) {
                // With a scale of 300, an offset of 50 becomes 50 * 600 / 300 = 100. The product
                // is formed in 32 bits, as it can exceed 16.
                entry.posOffset = int16_t(int32_t(entry.posOffset) * 600 / scale);
                entry.flags2 |= kEntryFlags2CountsOffset;
                SaveEntry(&entry);
            }
            // Tested after the entry is handled, so the last entry is converted too.
            if (entryNumber == frame.lastEntry)
                break;
            entryNumber = entry.nextEntry;
        }
    }
}

void GetTimeSigForStaff(TIMESIG* out, int16_t staff, int16_t measure, const int16_t head[6])
{
    if (!out)
        return;
    if (staff != 0) {
        int16_t staffWords[6] = {};
        IndepSigRec own;
        // The staff's own signature needs the staff switch, a record for this measure and its time
        // flag. If one is lacking, the measure's signature applies, as it does for staff 0.
        if (LoadOtherRecord(kStaffRecordTag, uint16_t(staff), 0, staffWords, nullptr) &&
            (staffWords[5] & 0x4000) &&
            LoadDetailRecord(kIndepSigTag, uint16_t(staff), uint16_t(measure), 0, &own, nullptr) &&
            (own.flags & kIndepSigHasTime)) {
            own.GetTimeSig(out);
            return;
        }
    }
    out->Set(head[2], head[3], (head[4] & 0x0080) != 0, (head[4] & 0x0040) != 0);
    out->ApplyAbbreviation();
}

void UpgradeClefListsPre30()
{
    StepUpgradeProgress();
    // Markers already stored would pass for entries converted in this run, so they are cleared
    // first.
    ChangeEveryUpgradeOtherRecord(kClefListTag, [](const UpgradeOtherKey&, int16_t* w) {
        if ((w[5] & kUpgradeClefMarker) == 0)
            return false;
        w[5] = int16_t(w[5] & ~kUpgradeClefMarker);
        return true;
    });
    const MeasSpacingOpts& spacing = GetMeasSpacingOpts();
    for (const auto& [staff, measure] : UpgradeCollectFrameHolderKeys()) {
        GFHOLD_pre98b5 holder;
        if (!holder.Load(staff, measure) || (holder.flag & kFrameHolderHasClefList) == 0 || holder.clef == 0)
            continue;
        const uint16_t list = uint16_t(holder.clef);
        CLEFENUM first;
        if (LoadOtherRecord(kClefListTag, list, 0, &first, nullptr) && (first.flags & kUpgradeClefMarker)) {
            // Converted for an earlier holder: this one gets its own copy.
            const uint16_t copy = NewClefListId();
            if (copy == 0)
                continue;
            CLEFLIST entries(list);
            entries.Save(copy);
            holder.clef = int16_t(copy);
            holder.Save(staff, measure);
            continue;
        }
        // The clef in effect at the barline becomes entry 0, so the existing changes are read from
        // index 1 on.
        int16_t clef = UpgradeStartingClefOfMeasure(staff, measure);
        CLEFENUM start;
        start.clef = clef;
        start.flags = kUpgradeClefMarker;
        InsertOtherRecord(kClefListTag, list, 0, &start);
        int16_t head[6] = {};
        if (LoadMeasSpecHead(measure, head)) {
            TIMESIG signature;
            GetTimeSigForStaff(&signature, int16_t(staff), int16_t(measure), head);
            for (int16_t i = 1;; ++i) {
                CLEFENUM change;
                if (!LoadOtherRecord(kClefListTag, list, i, &change, nullptr))
                    break;
                const int32_t vdu = MeasPosToVduCore(head[0], change.clefVdu, int16_t(measure), 0,
                                                     int16_t(head[4] & 0x7), signature.GetMeasureDuration(),
                                                     spacing.GetFrontSpace(), spacing.GetBackSpace());
                // A change at or before the measure start replaces the starting clef, and the last
                // such change wins. Positions of -5, 0 and 512 leave the second change's clef at
                // the start and the third at 512.
                if (vdu <= 0) {
                    clef = change.clef;
                    change.clefVdu = 0;
                } else {
                    change.clefVdu = int16_t(vdu);
                }
                change.flags |= kUpgradeClefMarker;
                SaveOtherRecord(kClefListTag, list, i, &change);
            }
            // Entry 0 was stored before the loop could replace the starting clef, so it is written
            // again.
            start.clef = clef;
            SaveOtherRecord(kClefListTag, list, 0, &start);
        }
        NormalizeStoredClefList(list, true);
        // A list with nothing after entry 0 holds no change inside the measure. The holder takes
        // that clef directly and drops the list flag, and the list is deleted.
        if (!OtherRecordExists(kClefListTag, list, 1)) {
            CLEFENUM only;
            if (LoadOtherRecord(kClefListTag, list, 0, &only, nullptr))
                clef = only.clef;
            DeleteOtherRecords(kClefListTag, list, 0, 0x7FFF);
            holder.clef = clef;
            holder.flag = uint16_t(holder.flag & ~kFrameHolderHasClefList);
            holder.Save(staff, measure);
        }
    }
    // Marked entries were converted; lists no holder named go.
    const std::vector<UpgradeOtherKey> keys = CollectUpgradeOtherKeys(kClefListTag);
    // Walked from the last key to the first, so that a deletion does not disturb the incidents
    // still to be visited.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        CLEFENUM change;
        if (!LoadOtherRecord(kClefListTag, it->cmper, it->incident, &change, nullptr))
            continue;
        if (change.flags & kUpgradeClefMarker) {
            change.flags = uint16_t(change.flags & ~kUpgradeClefMarker);
            SaveOtherRecord(kClefListTag, it->cmper, it->incident, &change);
        } else {
            DeleteOtherRecord(kClefListTag, it->cmper, it->incident);
        }
    }
}

int16_t GetHolderLayerFrameId(const GFHOLD_pre98b5& holder, int16_t layer)
{
    // Layer 0 is held in the holder itself, layers 1 to 3 in a separate record found by the
    // holder's record id and the layer. A result of 0 means no frame, for a layer out of range as
    // well.
    if (layer == 0)
        return holder.frames[0];
    if (layer < 1 || layer > 3 || !holder.furtherLayers)
        return 0;
    int16_t words[5] = {};
    if (!LoadDetailRecord(kOldLayerFramesTag, uint16_t(holder.layerRecordId), uint16_t(layer), 0, words, nullptr))
        return 0;
    return words[0];
}

void UpgradeFrameOptionFlags()
{
    StepUpgradeProgress();
    DetailRecKey probe;
    // Without a single record of this tag in the document, the step changes nothing.
    if (!probe.Next(kUpgradeEntryMarkTag))
        return;
    for (const auto& [staff, measure] : UpgradeCollectFrameHolderKeys()) {
        GFHOLD_pre98b5 holder;
        if (!holder.Load(staff, measure) || (holder.flag & kFrameHolderFramesShared) == 0)
            continue;
        for (int16_t layer = 0; layer < 4; ++layer) {
            const int16_t frame = GetHolderLayerFrameId(holder, layer);
            int16_t w[6] = {};
            if (frame == 0 || !LoadOtherRecord(kUpgradeFrameOptionTag, uint16_t(frame), 0, w, nullptr))
                continue;
            // Shared frames can be reached through several holders. The first visit to a record
            // without bit 15 sets that bit and fills words 3 and 4; a further visit takes this
            // branch, where masking 0x7FFF changes nothing.
            if (uint16_t(w[5]) & 0x8000) {
                w[3] = int16_t(w[3] & 0x7FFF);
            } else {
                w[5] = int16_t(uint16_t(w[5]) | 0x8000);
                w[3] = 0x7FFF;
                w[4] = int16_t(0xFFFF);
            }
            SaveOtherRecord(kUpgradeFrameOptionTag, uint16_t(frame), 0, w);
        }
    }
}

bool IsPercussionStaffAt(int16_t staff, int16_t measure)
{
    return GetStaffNotationKind(staff, measure, 0);
}

void ReflowAllFrames(const EREGION& region)
{
    StepUpgradeProgress();
    for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
        const bool hasSlots = ForEachRegionStaff(region, [&](int16_t staff) {
            // The 32-bit counter can step past an end measure of 32767, which a 16-bit one could
            // not.
            for (int32_t measure = region.GetStartMeas(); measure >= 1 && measure <= region.GetEndMeas(); ++measure) {
                TGRAF frame;
                // Nothing is edited between loading and saving; the reflow comes from this round
                // trip. A result of 0 means there is no frame to write back.
                if (frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, nullptr,
                                         IsPercussionStaffAt(staff, int16_t(measure)), false, nullptr) != 0)
                    SaveTGF(&frame, staff, int16_t(measure), layer, nullptr, 0, false, false, 0);
            }
            return true;
        });
        // Each layer walks the same region, so when the walk reports no staff slots the remaining
        // layers are left out.
        if (!hasSlots)
            break;
    }
}
