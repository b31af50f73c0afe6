// Conversion of measure-level records of older documents: measure flags,
// composite time signatures, beat charts, display signatures, measure
// records, independent signatures, measure-number regions and
// positions, repeats and multimeasure rests.
#include <cstring>
#include <vector>

#include "velmar/options/option_record_defaults.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_step_helpers.h"
#include "velmar/docload/upgrade_step_records.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/docload/upgrade_steps_options.h"
#include "velmar/db/meas_spec_list_mgr.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/multi_meas_rest.h"
#include "velmar/records/mspec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/composite_time_sig.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/meas_spec_data.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/repeat_conversions.h"
#include "velmar/records/repeat_records.h"

namespace {

// Records of this tag are read by UpgradeTimeSigAbbrev and then folded into the measure records by
// UpgradeMeasureSpecs, which deletes them. The abbreviation step therefore has to come first.
constexpr uint16_t kUpgradeDisplaySigTag = 130;
constexpr uint16_t kUpgradeBeatChartTag = 122;
// Tags 8 and 9 are scratch space for the list mover. They are emptied at the first composite
// signature and again in Finish, so nothing else may be kept in them while the step runs.
constexpr uint16_t kUpgradeUpperWorkTag = 8;
constexpr uint16_t kUpgradeLowerWorkTag = 9;
constexpr uint16_t kUpgradeOldIndivPosTag = 260;
constexpr uint16_t kUpgradeOldMeasurePosTag = 178;
constexpr uint16_t kUpgradeRegionTag = 164;

// Moves the composite lists a signature names into the work tags, so that
// they end numbered compactly in the order of first use.
class UpgradeCompositeListMover {
public:
    // Beats (beat duration) take the new id of their list when composite.
    void Move(int16_t& beats, int16_t& duration, bool top, bool bottom)
    {
        // Plain beats and durations are values, not list ids, and must stay as they are.
        if (!top && !bottom)
            return;
        // The work tags are cleared only when the first composite signature turns up. A document
        // with no composite signature keeps its stored lists untouched, because Finish then
        // returns at once.
        if (!started) {
            DeleteAllOtherRecordsOfTag(kUpgradeUpperWorkTag);
            DeleteAllOtherRecordsOfTag(kUpgradeLowerWorkTag);
            started = true;
        }
        // The old value of beats is the id of the list to copy, and the result overwrites it. Two
        // signatures that name the same old list each get a copy of their own, since no table of
        // earlier moves is kept.
        if (top)
            beats = int16_t(CopyList(kCompositeTimeUpperTag, kUpgradeUpperWorkTag, uint16_t(beats)));
        if (bottom)
            duration = int16_t(CopyList(kCompositeTimeLowerTag, kUpgradeLowerWorkTag, uint16_t(duration)));
    }
    // Puts the moved lists in place of the old ones.
    void Finish()
    {
        // Without this test a document with no moved list would lose its stored lists: the
        // deletions below would run and there would be nothing to copy back.
        if (!started)
            return;
        // The old lists must be gone before the copy back, because the new ids start over and can
        // equal old ones. A list that no signature named was not copied, so it disappears here.
        DeleteAllOtherRecordsOfTag(kCompositeTimeUpperTag);
        DeleteAllOtherRecordsOfTag(kCompositeTimeLowerTag);
        CopyUpgradeOtherTag(kUpgradeUpperWorkTag, kCompositeTimeUpperTag);
        CopyUpgradeOtherTag(kUpgradeLowerWorkTag, kCompositeTimeLowerTag);
        DeleteAllOtherRecordsOfTag(kUpgradeUpperWorkTag);
        DeleteAllOtherRecordsOfTag(kUpgradeLowerWorkTag);
    }

private:
    static uint16_t CopyList(uint16_t from, uint16_t work, uint16_t id)
    {
        const uint16_t target = FreeUpgradeOtherCmper(work);
        const int16_t count = CountOtherIncidents(from, id);
        for (int16_t i = 0; i < count; ++i) {
            uint8_t record[kOtherRecordSize] = {};
            // An incident that cannot be loaded is skipped and the rest are still appended to the
            // copy.
            if (LoadOtherRecord(from, id, i, record, nullptr))
                CreateOtherRecord(work, target, record);
        }
        return target;
    }

    // Set by the first composite Move. It tells Finish whether the work tags hold the lists that
    // are to replace the stored ones.
    bool started = false;
};

// Returns the new word 5 and leaves storing it to the caller, but clears bit 0x1000 of head[4] in
// place. Example: with that bit clear and head[5] = 0x0030, bit 0x0010 moves to 0x4000, the
// remaining 0x0020 sets 0x2000 and selects the new code 0x0020, so the result is 0x6020.
uint16_t UpgradeConvertOldMeasureFlags(int16_t head[6])
{
    // Both target bits are cleared first, so that afterwards they reflect only the old bits tested
    // below.
    uint16_t w5 = uint16_t(head[5]) & ~0x6000u;
    if (w5 & 0x0010)
        w5 = uint16_t((w5 & ~0x0010u) | 0x4000u);
    // Taken after bit 0x0010 has moved out, so the old code in t is one of the even ones, 0x00 to
    // 0xE0. The switch below relies on this, and its default stands for 0xA0, 0xC0 and 0xE0.
    const uint16_t t = w5;
    w5 &= ~0x00F0u;
    if (t & 0x00F0)
        w5 |= 0x2000;
    // This bit suppresses the new code: the field 0x00F0 stays 0, although 0x2000 and 0x4000 may
    // already be set. The bit is used up here.
    if (uint16_t(head[4]) & 0x1000) {
        head[4] = int16_t(uint16_t(head[4]) & ~0x1000u);
        return w5;
    }
    switch (t & 0x00F0) {
    case 0x00:
    case 0x40:
        w5 |= 0x0010;
        break;
    case 0x20:
    case 0x60:
        w5 |= 0x0020;
        break;
    case 0x80:
        w5 |= 0x0040;
        break;
    default:
        w5 |= 0x0050;
        break;
    }
    return w5;
}

bool UpgradeRegionsOverlap(const MeasNumbRegion_Pre2010& a, const MeasNumbRegion_Pre2010& b)
{
    // The end measure is exclusive, so regions that only touch do not overlap: 1 to 5 and 5 to 9
    // give 5 < 5, which is false.
    return a.startMeas < b.endMeas && a.endMeas > b.startMeas;
}

// The stored regions of the older layout in index order.
std::vector<MeasNumbRegion_Pre2010> UpgradeLoadPre2010Regions()
{
    std::vector<MeasNumbRegion_Pre2010> regions;
    for (const uint16_t cmper : CollectUpgradeOtherCmpers(kUpgradeRegionTag)) {
        MeasNumbRegion_Pre2010 region;
        // Load takes a zero-based index while the stored number is one higher. Number 0 would
        // become index -1 and is passed over; UpgradeMeasNumbRegionsPre30 reads its source records
        // under that number.
        if (cmper != 0 && region.Load(int32_t(cmper) - 1))
            regions.push_back(region);
    }
    return regions;
}

// The region in use (flagged ones included) that holds the measure.
bool UpgradeFindPre2010Region(int32_t measure, MeasNumbRegion_Pre2010* out)
{
    // The first match in index order wins. When no region holds the measure, *out is left
    // untouched. Each call loads the regions again, so it sees what is stored at that moment.
    for (const MeasNumbRegion_Pre2010& region : UpgradeLoadPre2010Regions())
        if (region.IsInUse() && region.startMeas <= measure && measure < region.endMeas) {
            *out = region;
            return true;
        }
    return false;
}

}  // namespace

void UpgradeCompositeTimeSigs(uint32_t fileVersion)
{
    StepUpgradeProgress();
    // One mover serves both the measures and the independent signatures, so their lists share one
    // numbering and cannot collide.
    UpgradeCompositeListMover mover;
    // Files before 0x03000200 get both the flag conversion and the list move. Those from there up
    // to 0x03000211 get the list move only, and for later ones the heads are written back as read.
    const bool moveLists = fileVersion < 0x03000211;
    // No step below adds or removes a measure: the count and the measure
    // manager are read once.
    MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    const int32_t measures = CountUpgradeMeasures();
    for (int32_t measure = 1; measure <= measures; ++measure) {
        int16_t head[6] = {};
        LoadMeasSpecHead(measureMgr, measure, head);
        if (fileVersion < 0x03000200)
            head[5] = int16_t(UpgradeConvertOldMeasureFlags(head));
        if (moveLists) {
            TIMESIG signature;
            signature.Set(head[2], head[3], (head[4] & 0x0080) != 0, (head[4] & 0x0040) != 0);
            signature.ApplyAbbreviation();
            // The composite bits are asked of the signature after ApplyAbbreviation instead of
            // being taken from head[4]. Both bits are then rewritten from these two answers.
            const bool top = signature.IsCompositeTop();
            const bool bottom = signature.IsCompositeBottom();
            if (top || bottom) {
                mover.Move(head[2], head[3], top, bottom);
                head[4] = int16_t((uint16_t(head[4]) & ~0x00C0u) | (top ? 0x0080 : 0) | (bottom ? 0x0040 : 0));
            }
        }
        SaveMeasSpecHead(measureMgr, measure, head);
    }
    if (!moveLists)
        return;
    ChangeEveryUpgradeDetailRecord(kIndepSigTag, [&](const UpgradeDetailKey&, int16_t* w) {
        const uint16_t flags = uint16_t(w[4]);
        // In this record words 1 and 2 are the beats and the duration, and the composite bits
        // count only if the record carries a time signature. Other records are reported as
        // unchanged.
        if ((flags & kIndepSigHasTime) == 0 || (flags & 0x00C0) == 0)
            return false;
        mover.Move(w[1], w[2], (flags & 0x0080) != 0, (flags & 0x0040) != 0);
        return true;
    });
    // Must follow the last Move. Until now the new ids in the measures and the independent
    // signatures refer to lists that exist only under the work tags.
    mover.Finish();
}

// Splits the first record of each chart into a header and a point. With words 7, 8, 9, 10, 11, 12
// the header becomes 7, 8, 11, 0, 0, 0 and the point 0, 0, 9, 10, 0, 12.
void UpgradeBeatChartsPre30()
{
    StepUpgradeProgress();
    for (const uint16_t measure : CollectUpgradeOtherCmpers(kUpgradeBeatChartTag)) {
        int16_t point[6] = {};
        if (!LoadOtherRecord(kUpgradeBeatChartTag, measure, 0, point, nullptr))
            continue;
        const int16_t header[6] = {point[0], point[1], point[4], 0, 0, 0};
        // The insertion pushes the old records up by one, so the first point is now incident 1 and
        // is written back there with its header words cleared.
        InsertOtherRecord(kUpgradeBeatChartTag, measure, 0, header);
        point[0] = point[1] = point[4] = 0;
        SaveOtherRecord(kUpgradeBeatChartTag, measure, 1, point);
        // Counted after the insertion, so the header is included and the loop from 2 reaches the
        // last point.
        const int16_t count = CountOtherIncidents(kUpgradeBeatChartTag, measure);
        for (int16_t i = 2; i < count; ++i) {
            int16_t later[6] = {};
            if (!LoadOtherRecord(kUpgradeBeatChartTag, measure, i, later, nullptr))
                continue;
            later[4] = 0;
            SaveOtherRecord(kUpgradeBeatChartTag, measure, i, later);
        }
    }
}

void UpgradeTimeSigAbbrev()
{
    StepUpgradeProgress();
    OptionWords option33;
    // Without a stored option record the default one decides which abbreviations are on.
    if (!LoadUpgradeOption(33, option33))
        GetDefaultOptionRecord(33, option33.w);
    const bool common = option33.w[2] != 0;
    const bool cut = option33.w[3] != 0;
    ChangeEveryUpgradeOtherRecord(kUpgradeDisplaySigTag, [&](const UpgradeOtherKey&, int16_t* w) {
        // The bit is worked out anew from the options, so an old setting does not survive.
        uint16_t flags = uint16_t(w[4]) & ~0x0002u;
        // With a composite bit set, words 2 and 3 are list ids, which could equal 4 and 1024 by
        // chance. Such signatures are therefore excluded before the values are compared.
        if ((flags & 0x00C0) == 0 &&
            ((common && w[2] == 4 && w[3] == 1024) || (cut && w[2] == 2 && w[3] == 2048)))
            flags |= 0x0002;
        w[4] = int16_t(flags);
        return true;
    });
}

void RepackCompositeTimeSigs()
{
    StepUpgradeProgress();
    for (const uint16_t id : CollectUpgradeOtherCmpers(kCompositeTimeUpperTag)) {
        // Up to eight old records are read as one run of 48 words, that is twelve groups of two
        // value and fraction pairs. Groups may cross the old record borders.
        int16_t words[8 * 6] = {};
        LoadOtherRecords(kCompositeTimeUpperTag, id, 0, 8, words, nullptr);
        std::vector<std::vector<int16_t>> incidences;
        for (int i = 0; i + 3 < 8 * 6; i += 4) {
            int16_t a = words[i], b = words[i + 1], c = words[i + 2], d = words[i + 3];
            // A fraction with a zero in either byte counts as no fraction, so that it cannot keep
            // the list going below.
            auto fraction = [](int16_t v) -> int16_t { return ((v & 0xFF00) == 0 || (v & 0x00FF) == 0) ? 0 : v; };
            b = fraction(b);
            d = fraction(d);
            if (a == 0 && b == 0)
                break;
            // Each new record holds two pairs, and only the first record carries the flag 1 in
            // word 2. Example: 3, 0, 2, 0, 2, 0 becomes 3, 0, 1, 2, 0, 0 followed by 2, 0, 0, 0,
            // 0, 0.
            incidences.push_back({a, b, int16_t(incidences.empty() ? 1 : 0), c, d, 0});
            if (c == 0 && d == 0)
                break;
        }
        // The new records use the same tag and id, so the old ones may go only after the whole
        // list has been gathered. An empty list ends with no record.
        DeleteOtherRecords(kCompositeTimeUpperTag, id, 0, 0x7FFF);
        for (const auto& incidence : incidences)
            CreateOtherRecord(kCompositeTimeUpperTag, id, incidence.data());
    }
    for (const uint16_t id : CollectUpgradeOtherCmpers(kCompositeTimeLowerTag)) {
        int16_t old[6] = {};
        LoadOtherRecord(kCompositeTimeLowerTag, id, 0, old, nullptr);
        int16_t values[6] = {};
        // The first zero ends the list; values behind it are not carried over.
        for (int i = 0; i < 6 && old[i] != 0; ++i)
            values[i] = old[i];
        // Three four-byte groups (value, first-group flag) per incidence.
        const int16_t one[6] = {values[0], 1, values[1], 0, values[2], 0};
        const int16_t two[6] = {values[3], 0, values[4], 0, values[5], 0};
        DeleteOtherRecords(kCompositeTimeLowerTag, id, 0, 0x7FFF);
        CreateOtherRecord(kCompositeTimeLowerTag, id, one);
        // The second record is written as soon as the first is full, even with nothing left for
        // it. Values 1024, 1024, 512, 256 give 1024, 1, 1024, 0, 512, 0 and 256, 0, 0, 0, 0, 0;
        // three values give a second record of zeros.
        if (values[0] != 0 && values[1] != 0 && values[2] != 0)
            CreateOtherRecord(kCompositeTimeLowerTag, id, two);
    }
}

// The region with the lower index wins and later ones that overlap it are dropped whole. With 1 to
// 10, 5 to 20 and 10 to 30, the second goes and the third stays, because the second is no longer
// there to compare.
void ResolveMeasureNumberRegionOverlaps()
{
    StepUpgradeProgress();
    std::vector<MeasNumbRegion_Pre2010> regions = UpgradeLoadPre2010Regions();
    for (size_t r = 0; r < regions.size(); ++r) {
        for (size_t q = r + 1; q < regions.size();) {
            if (UpgradeRegionsOverlap(regions[r], regions[q]))
                regions.erase(regions.begin() + ptrdiff_t(q));
            else
                ++q;
        }
        // Words 6, 7 and 8: the first character, the number base and the
        // number shown for the first measure.
        int16_t words[kMeasNumbRegionPre2010Size / 2];
        std::memcpy(words, &regions[r], sizeof(words));
        uint16_t flag = uint16_t(words[41]);
        // Applies to decimal numbering that starts at the character '0' and has none of the bits
        // 0x00E0. A first number of 1 is stored as 0 together with 0x0080, and that bit keeps the
        // number from being lowered again on another pass.
        if (words[7] == 10 && words[6] == 48 && (flag & 0x00E0) == 0) {
            --words[8];
            flag |= 0x0080;
        }
        words[42] = 0;
        // Regions are erased only behind r, so r is already the final index and r + 1 the number
        // this region is stored under.
        words[43] = int16_t(r + 1);
        // UpgradeMeasNumbRegionsPre30 sets 0x0800 for a region that had an enclosure shape. The
        // mark keeps the three values and is removed here; a region without it loses them.
        if (flag & 0x0800)
            flag = uint16_t(flag & ~0x0800u);
        else
            std::memset(&words[35], 0, 12);  // the three 32-bit values at bytes 70-81
        words[41] = int16_t(flag);
        std::memcpy(&regions[r], words, sizeof(words));
    }
    // The tag is emptied first so that dropped regions do not remain and the saved ones are
    // numbered without gaps.
    DeleteAllOtherRecordsOfTag(kUpgradeRegionTag);
    for (size_t i = 0; i < regions.size(); ++i)
        regions[i].Save(int32_t(i));
}

// Builds individual positions from two sources: records for one staff in a measure, then records
// for a whole measure, which are spread over the staves. Both need the stored regions of the older
// layout, so those must be in their final state before this runs.
void UpgradeMeasureNumberPositions()
{
    StepUpgradeProgress();
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kUpgradeOldIndivPosTag)) {
        int16_t old[6] = {};
        MeasNumbRegion_Pre2010 region;
        // A position whose measure lies in no region in use has nothing to attach to. It is
        // dropped when the tag is deleted below.
        if (!LoadOtherRecord(kUpgradeOldIndivPosTag, key.cmper, key.incident, old, nullptr) ||
            !UpgradeFindPre2010Region(key.cmper, &region))
            continue;
        MeasNumbIndivPos position;
        position.region = region.region;
        position.x1add = old[2];
        position.add2 = old[3];
        position.x2add = old[4];
        int16_t head[6] = {};
        if (LoadMeasSpecHead(key.cmper, head)) {
            const uint16_t aux = uint16_t(head[4]);
            uint16_t kind = 0;
            if (aux & 0x0800)
                kind = 2;
            // When both bits are set, 0x0200 wins because it is tested last.
            if (aux & 0x0200)
                kind = 1;
            position.flag = uint16_t((position.flag & ~0x0003u) | kind);
            // Marks the measure as having individual positions. Bits 0x0800 and 0x0200 stay for
            // now, since further records of the same measure still have to read them.
            head[4] = int16_t(aux | 0x0400);
            SaveMeasSpecHead(key.cmper, head);
        }
        position.Create(uint16_t(old[0]), key.cmper);
    }
    DeleteAllOtherRecordsOfTag(kUpgradeOldIndivPosTag);
    // No step below adds or removes a measure: the count and the measure
    // manager are read once.
    MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    const int32_t measures = CountUpgradeMeasures();
    for (int32_t measure = 1; measure <= measures; ++measure) {
        int16_t head[6] = {};
        if (LoadMeasSpecHead(measureMgr, measure, head) && (uint16_t(head[4]) & 0x0A00)) {
            // Only now, with every single-staff position converted, may the two kind bits be
            // cleared.
            head[4] = int16_t(uint16_t(head[4]) & ~0x0A00u);
            SaveMeasSpecHead(measureMgr, measure, head);
        }
    }
    IULIST score;
    score.Load(0);
    for (const uint16_t measure : CollectUpgradeOtherCmpers(kUpgradeOldMeasurePosTag)) {
        int16_t old[6] = {};
        int16_t head[6] = {};
        if (!LoadOtherRecord(kUpgradeOldMeasurePosTag, measure, 0, old, nullptr) ||
            !LoadMeasSpecHead(measureMgr, measure, head))
            continue;
        int32_t value4 = 0;
        int32_t value8 = 0;
        std::memcpy(&value4, reinterpret_cast<const uint8_t*>(old) + 4, 4);
        std::memcpy(&value8, reinterpret_cast<const uint8_t*>(old) + 8, 4);
        for (const MeasNumbRegion_Pre2010& region : UpgradeLoadPre2010Regions()) {
            // Unlike the lookup for single-staff records, this serves each region in use that
            // holds the measure, not just the first.
            if (!region.IsInUse() || measure < region.startMeas || measure >= region.endMeas)
                continue;
            for (int32_t slot = 1; slot <= score.CountSlots(); ++slot) {
                const int16_t staff = score.GetInstFromSlot(slot);
                // Slots without a positive staff number get no position.
                if (staff <= 0)
                    continue;
                MeasNumbIndivPos position(uint16_t(staff), measure, region.region, kIndivPosRegular);
                position.region = region.region;
                position.flag |= 0x0004;
                uint8_t* bytes = reinterpret_cast<uint8_t*>(&position);
                // The copies go by byte offset: old bytes 0 to 1, 4 to 7 and 8 to 11 land at 10,
                // 14 and 18 of the position. The offsets depend on the layout of MeasNumbIndivPos
                // and must change with it.
                std::memcpy(bytes + 10, &old[0], 2);
                std::memcpy(bytes + 14, &value4, 4);
                std::memcpy(bytes + 18, &value8, 4);
                position.SavePartAware(uint16_t(staff), measure, region.region, kIndivPosRegular, false, 0);
            }
        }
        head[4] = int16_t(uint16_t(head[4]) | 0x0400);
        SaveMeasSpecHead(measureMgr, measure, head);
    }
    DeleteAllOtherRecordsOfTag(kUpgradeOldMeasurePosTag);
    // Set last, after all measure heads have been read and written in the layout they were stored
    // in.
    SetMeasSpecLayoutVersion(0x03600103);
}

// Merges each six-word measure head with the measure's display signature into one MeasSpecData
// record. A measure without a display record keeps kNewflagDisplayUsed unset.
void UpgradeMeasureSpecs()
{
    StepUpgradeProgress();
    MeasSpecListMgr* mgr = GetMeasSpecListMgr();
    // No step below adds or removes a measure: the count is read once.
    const int32_t measures = CountUpgradeMeasures();
    for (int32_t measure = 1; measure <= measures; ++measure) {
        int16_t head[6] = {};
        if (!mgr || !LoadMeasSpecHead(mgr, measure, head))
            continue;
        MeasSpecData record;
        record.measpace = head[0];
        record.key = head[1];
        record.beats = head[2];
        record.divBeat = head[3];
        record.auxflag = uint16_t(head[4]);
        record.meflag = uint16_t(head[5]);
        record.newflag |= kNewflagLeftBarlineMask;
        int16_t display[6] = {};
        if (LoadOtherRecord(kUpgradeDisplaySigTag, uint16_t(measure), 0, display, nullptr)) {
            record.dispBeats = display[2];
            record.dispDivBeat = display[3];
            const uint16_t flags = uint16_t(display[4]);
            record.newflag |= kNewflagDisplayUsed;
            if (flags & 0x0080)
                record.newflag |= kNewflagDisplayTop;
            if (flags & 0x0040)
                record.newflag |= kNewflagDisplayBottom;
            if (flags & 0x0001)
                record.newflag |= kNewflagDisplayBit0;
            if (flags & 0x0002)
                record.newflag |= kNewflagDisplayAbbreviated;
        }
        mgr->SaveMeasure(measure, record, false);
    }
    // The display data now lives in the measure records. The deletion and the new layout version
    // have to wait for the loop, which still reads the old form of both.
    DeleteAllOtherRecordsOfTag(kUpgradeDisplaySigTag);
    SetMeasSpecLayoutVersion(0x05000005);
}

void UpgradeIndependentSignatures()
{
    StepUpgradeProgress();
    for (const UpgradeDetailKey& key : CollectUpgradeDetailKeys(kIndepSigTag)) {
        int16_t old[5] = {};
        // Only the first incident is converted. The keys were collected beforehand, so the second
        // incident created below is not visited in its turn.
        if (key.incident != 0 || !LoadDetailRecord(kIndepSigTag, key.cmp1, key.cmp2, 0, old, nullptr))
            continue;
        // Ten words make two incidents of five. Old word 3 is not carried over: 1, 4, 1024, 9, 5
        // becomes 1, 4, 1024, 0, 5 and then five zeros.
        int16_t record[10] = {old[0], old[1], old[2], 0, old[4], 0, 0, 0, 0, 0};
        DeleteDetailRecords(kIndepSigTag, key.cmp1, key.cmp2, 0, 0x7FFF);
        CreateDetailRecords(kIndepSigTag, key.cmp1, key.cmp2, 2, record);
    }
}

void UpgradeRepeatRecords()
{
    StepUpgradeProgress();
    for (const uint16_t measure : CollectUpgradeOtherCmpers(kRepeatBackTag)) {
        RepeatBack record;
        // Reading in the old layout and saving under the same measure is the whole conversion. A
        // record that does not load in that layout is left as it is.
        if (LoadOldLayout(record, measure))
            record.Save(measure);
    }
    for (const uint16_t measure : CollectUpgradeOtherCmpers(kRepeatEndingStartTag)) {
        RepeatEndingStart record;
        if (LoadOldLayout(record, measure))
            record.Save(measure);
    }
    // Text repeats are walked by incident as well, since one measure can carry several. Only their
    // flags change here; the records are stored again in the same older layout.
    for (const UpgradeOtherKey& key : CollectUpgradeOtherKeys(kTextRepeatAssignTag)) {
        TextRepeatAssignPre2K5a10 record;
        if (!LoadTextRepeatAssignPre2K5a10(record, key.cmper, key.incident))
            continue;
        ConvertTextRepeatAssignFlagsPre500(record);
        SaveTextRepeatAssignPre2K5a10(record, key.cmper, key.incident);
    }
}

void UpgradeMultimeasureRests()
{
    StepUpgradeProgress();
    for (const uint16_t start : CollectUpgradeOtherCmpers(kMultiMeasRestTag)) {
        MultiMeasRest rest;
        // Only the first incidence is read, and Save writes the rest back from the loaded object
        // under the same start measure.
        if (rest.LoadFirstIncidence(int16_t(start)))
            rest.Save(int16_t(start));
    }
}
