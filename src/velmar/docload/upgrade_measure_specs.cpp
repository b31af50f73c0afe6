// Conversion steps for measure specs and measure-number regions of older
// documents: the repeat flag of measures with a repeat barline, the region
// layout of the 2010 release (one set of settings becomes a score half and a
// part half), the individual number positions that depend on it, and the
// per-measure chord flag.
#include "velmar/docload/upgrade_late_steps.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "velmar/chords/chord_assign.h"
#include "velmar/db/record_cursors.h"
#include "velmar/docload/upgrade_notice.h"
#include "velmar/docload/upgrade_steps.h"
#include "velmar/records/mspec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/records/measure_number_indiv_pos.h"

namespace {

// Three copies of a two-bit value at bits 0-1, 2-3 and 4-5 (shifted up by
// `shift`).
uint16_t MeasSpecUpgradeTripled(uint16_t twoBits, int shift)
{
    const uint16_t v = uint16_t(twoBits & 0x3u);
    return uint16_t((v | (v << 2) | (v << 4)) << shift);
}

// Round half away from zero.
int16_t MeasSpecUpgradeRound(double value)
{
    return int16_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

}  // namespace

void UpgradeMeasSpecRepeatFlags()
{
    StepUpgradeProgress();
    // The walk finds the measure manager once: saving a measure leaves it.
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    for (int32_t measure = 1;; ++measure) {
        MSPEC spec;
        if (!spec.LoadWithMgr(measure, measureMgr))
            break;
        // A heavy barline implied a backward repeat in the older layout.
        if (MSPEC::IsHeavyBarlineKind(spec.GetBarlineKind()) || spec.HasBackwardRepeat()) {
            spec.record.auxflag = uint16_t(spec.record.auxflag | kAuxflagBackwardRepeat);
            spec.Save();
        }
    }
    SetMeasSpecVersion(0x0900000D);
}

void ClearMeasNumbRegionFlag0x10()
{
    StepUpgradeProgress();
    for (int32_t index = -1; NextMeasNumbRegion(index);) {
        MeasNumbRegion region;
        if (!region.Load(index))
            continue;
        region.flag = uint16_t(region.flag & ~0x0010u);
        region.Save(index);
    }
}

int16_t GetPre2010RegionShowMode(const MeasNumbRegion_Pre2010& old)
{
    const bool page = (old.flag2 & 0x0010u) != 0;
    const bool scroll = (old.flag2 & 0x0020u) != 0;
    if (page == scroll)
        return 0;
    return scroll ? 1 : 2;
}

void SetRegionShowMode(MeasNumbRegion& region, int16_t mode)
{
    region.flag2 = uint16_t(region.flag2 & ~(kMeasNumbHideInPageView | kMeasNumbHideInScrollView));
    if (mode == 1)
        region.flag2 |= kMeasNumbHideInScrollView;
    else if (mode == 2)
        region.flag2 |= kMeasNumbHideInPageView;
}

void MeasNumbRegionFromPre2010(const MeasNumbRegion_Pre2010& old, MeasNumbRegion& out)
{
    StepUpgradeProgress();
    out.Clear();
    MeasNumbRegionHalf& half = out.scoreData;

    // Shared fields.
    out.startMeas = old.startMeas;
    out.endMeas = old.endMeas;
    out.startChar = int16_t(uint8_t(old.startChar & 0xFF));
    out.base = old.base;
    out.offset = old.offset;
    char affix[kMeasNumbAffixSize + 1] = {};
    std::memcpy(affix, old.prefix, kMeasNumbAffixSize);
    affix[kMeasNumbAffixSize - 1] = 0;
    out.SetPrefix(affix);
    std::memcpy(affix, old.suffix, kMeasNumbAffixSize);
    affix[kMeasNumbAffixSize - 1] = 0;
    out.SetSuffix(affix);
    out.region = old.region;
    if (old.flag & 0x0010u)
        out.flag = uint16_t(out.flag | 0x0010u);

    SetRegionShowMode(out, GetPre2010RegionShowMode(old));

    // One font and one enclosure serve every kind of number.
    half.startFont = old.font;
    half.multipleFont = old.font;
    half.mmRestFont = old.font;
    half.startEnclosure = old.enclosure;
    half.multipleEnclosure = old.enclosure;

    half.startXdisp = half.multipleXdisp = half.mmRestXdisp = old.xdisp;
    half.startYdisp = half.multipleYdisp = half.mmRestYdisp = old.ydisp;
    half.leftMmBracketChar = old.leftMmBracketChar;
    half.rightMmBracketChar = old.rightMmBracketChar;
    half.startWith = (old.flag & 0x1000u) && old.startWith == 0 ? old.incidence : old.startWith;
    half.incidence = old.incidence;

    const uint16_t of = old.flag;
    uint16_t flags = MeasSpecUpgradeTripled(of, 0);
    auto copyBit = [&](int from, int to) {
        if (of & (1u << from))
            flags = uint16_t(flags | (1u << to));
    };
    copyBit(15, 6);
    copyBit(14, 7);
    copyBit(12, 8);
    copyBit(11, 9);
    copyBit(10, 10);
    if ((of & 0x2000u) && old.enclosure.GetShapeKind() != 1)
        flags = uint16_t(flags | 0x0800u | 0x1000u);
    copyBit(3, 13);
    copyBit(2, 14);
    if (old.flag2 & 0x0008u)
        flags = uint16_t(flags | 0x8000u);
    half.flags = flags;
    half.flags2 = uint16_t(MeasSpecUpgradeTripled(of, 2) & ~0x0001u);

    // The part half starts as a copy of the score half, which the parts use.
    std::memcpy(&out.partData, &out.scoreData, sizeof(MeasNumbRegionHalf));
    out.flag = uint16_t(out.flag | kMeasNumbPartsUseScore);
}

void UpgradeMeasNumbRegions2010()
{
    StepUpgradeProgress();
    MeasNumbRegionListEditor_Pre2010 oldList;
    oldList.Load(0, true);
    MeasNumbRegionListEditor editor;
    for (int32_t i = 0; i < oldList.GetCount(); ++i) {
        MeasNumbRegion_Pre2010 old;
        if (!oldList.GetRegion(i, &old))
            continue;
        MeasNumbRegion region;
        MeasNumbRegionFromPre2010(old, region);
        editor.AppendRegion(region);
    }
    editor.Apply();

    // Numbers moved inside a scaled system were placed at its scale; they
    // are kept where they were seen.
    uint16_t staff = 0;
    uint16_t measure = 0;
    int16_t group = 0;
    int16_t regionId = 0;
    int16_t kind = 0;
    while (NextMeasNumbIndivPos(staff, measure, group, regionId, kind)) {
        MeasNumbRegion region;
        if (!region.LoadById(regionId))
            continue;
        const MeasNumbRegionHalf& half = region.GetActiveData();
        if (!(half.flags & kMeasNumbAtSystemStart))
            continue;
        StaffSystemSpec system;
        if (!system.FindForMeasure(int16_t(measure)) || system.mestart == int16_t(measure))
            continue;
        MeasNumbIndivPos pos;
        if (pos.Find(staff, measure, regionId, kind) < 0)
            continue;
        const double scale =
            double(int32_t((uint32_t(system.horzPercentHigh) << 16) | system.horzPercentLow)) / 100.0;
        if (scale <= 0)
            continue;
        const int32_t bx = half.startXdisp;
        const int32_t by = half.startYdisp;
        pos.x1add = int16_t(MeasSpecUpgradeRound(10000.0 / scale * (pos.x1add + bx) / 100.0) - bx);
        pos.x2add = int16_t(MeasSpecUpgradeRound(10000.0 / scale * (pos.x2add + by) / 100.0) - by);
        pos.SavePartAware(staff, measure, regionId, kind, false, 0);
    }
}

void CopyMeasNumbRegionShowBits()
{
    StepUpgradeProgress();
    MeasNumbRegionListEditor editor;
    editor.Load(0, true);
    for (int32_t i = 0; i < editor.GetCount(); ++i) {
        MeasNumbRegion region;
        if (!editor.GetRegion(i, &region))
            continue;
        for (MeasNumbRegionHalf* half : {&region.scoreData, &region.partData}) {
            const uint16_t copied = uint16_t((half->flags & 0x003Fu) << 2);
            half->flags2 = uint16_t((half->flags2 & ~0x00FCu) | copied);
        }
        editor.SetRegion(i, region);
    }
    editor.Apply();
}

void SetMeasureChordFlags()
{
    StepUpgradeProgress();
    const MeasSpecListMgr* const measureMgr = GetMeasSpecListMgr();
    const int16_t count = GetMeasSpecCount();
    // The measures that hold a chord assignment, gathered in one walk of the
    // assignments where a walk per measure grew with the square of the
    // measures. The walk runs where the first measure's test ran before, and
    // the walk's answer holds for every later measure: the loop only stores
    // measure specs, which are not chord assignments.
    std::vector<bool> measuresWithChords;
    bool chordsKnown = false;
    for (int32_t measure = 1; measure <= count; ++measure) {
        MSPEC spec;
        if (!spec.LoadWithMgr(measure, measureMgr))
            continue;
        if (!chordsKnown) {
            measuresWithChords = MeasuresWithChordAssigns(count);
            chordsKnown = true;
        }
        const bool chords = measuresWithChords[size_t(measure)];
        const bool flagged = (spec.record.newflag & kNewflagChords) != 0;
        if (chords == flagged)
            continue;
        spec.record.newflag = chords ? uint16_t(spec.record.newflag | kNewflagChords)
                                     : uint16_t(spec.record.newflag & ~kNewflagChords);
        spec.Save();
    }
}
