/*
 * Steps through the source and destination measures of a region copy in pairs and carries over the
 * records keyed by measure. Attributes are merged into the destination's MSPEC, which is then
 * saved, while independent signatures are merged staff by staff. Items are replaced for pairs of
 * staves held in two parallel lists, where an index means the same pair in both. Smart shapes and
 * expressions are collected on both sides, then copied, and only then are the collected old ones
 * deleted. Presence bits are gathered during the item paste and written to the measure record
 * last.
 */
#include "velmar/clip/measure_item_paste.h"

#include "velmar/measures/frame_filling.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/db/record_access_other.h"
#include "velmar/entry/beat_chart_cache.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/measures/measure_item_moves.h"
#include "velmar/entry/measure_item_tags.h"
#include "velmar/entry/mirror_frames.h"
#include "velmar/clip/region_clearing.h"
#include "velmar/entry/separates.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/layout/indep_sig_init.h"
#include "velmar/placed/position_helpers.h"
#include "velmar/playback/playback_data_change.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/records/repeat_records.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"

namespace {

// Measure-attribute kinds.
enum : int32_t {
    // These values are matched against the tags of the kind list and index ChosenKinds, so they
    // must stay below kAttributeKindCount.
    kAttrKey = 0,
    kAttrTimeSig = 1,
    kAttrWidth = 2,
    kAttrPositioning = 3,
    kAttrRepeats = 4,
    kAttrTempo = 5,
    kAttrAuxBit0400 = 6,
    kAttrAuxBit0100 = 7,
    kAttrNewflagBit0800 = 8,
    kAttrMeflagBit8000 = 9,
    kAttrExtraSpace = 10,
    kAttrBarlines = 11,
};

// Measure-item kinds.
enum : int32_t {
    kItemOssias = 0,
    kItemMeasureTexts = 1,
    kItemMidiData = 2,
    kItemSmartShapes = 3,
    kItemExpressions = 4,
    kItemMeasureNumbers = 5,
    kItemGraphics = 6,
};

constexpr uint16_t kPastedPositioningBits = 0x000F;  // mode in bits 0-2, bit 3
constexpr uint16_t kPastedRepeatLowBits = 0x0003;
constexpr uint16_t kAuxflagBit0400 = 0x0400;
constexpr uint16_t kNewflagBit0800 = 0x0800;
constexpr uint16_t kBarlineKindBits = 0x00F0;
constexpr uint16_t kTieOptionsForResave = 3;
constexpr int32_t kAttributeKindCount = 12;
// One more than the kinds named above: kind 7 still counts as chosen, but no branch here acts on
// it.
constexpr int32_t kItemKindCount = 8;

// The chosen kinds of a kind list (an entry with a zero selection byte is
// not chosen), one flag per kind; kinds out of range are ignored.
template <int32_t N>
struct ChosenKinds {
    bool chosen[N] = {};
    bool any = false;

    explicit ChosenKinds(const ItemTransferEntry* list)
    {
        // A null list chooses nothing, just like a list that starts with its end entry.
        for (const ItemTransferEntry* entry = list; entry && entry->tag != -1; ++entry) {
            // The range test also guards `any`: a list with only unknown kinds leaves it false,
            // and the callers return early.
            if (entry->value != 0 && entry->tag >= 0 && entry->tag < N)
                chosen[entry->tag] = any = true;
        }
    }
    bool operator[](int32_t kind) const { return chosen[kind]; }
};

// Replaces only the masked bits. With word 0x0135, source 0x00C2 and mask 0x00F0, the kept part is
// 0x0105, the taken part 0x00C0 and the result 0x01C5.
void TakeBits(uint16_t* word, uint16_t source, uint16_t mask)
{
    *word = uint16_t((*word & ~mask) | (source & mask));
}

bool DestinationIsPlaceholder(const STVMUSICPOINT& destination)
{
    return uint16_t(GetStaffAtSlotPair(destination)) == kPlaceholderStaff;
}

// The staff of a notated slot of the list; 0 for an empty or non-staff slot.
int16_t NotatedStaffAt(const IULIST& list, int16_t slot)
{
    // The lookup accepts a slot of any kind and reports the kind through `used`, so non-staff
    // slots can be turned into 0 here and callers have a single value to test.
    INSTUSED used;
    const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
    return staff > 0 && !used.IsNonStaffSlot() ? staff : int16_t(0);
}

// Answers an index rather than a flag, because callers use it to find the partner in the parallel
// destination list. A staff listed twice gives its first position.
int32_t PositionOfStaff(const STVLIST<int16_t>& staves, int16_t staff)
{
    for (int32_t i = 0; i < staves.GetCount(); ++i) {
        if (staves.GetItems()[i] == staff)
            return i;
    }
    return -1;
}

// The measure numbers are the keys of all the record sets copied here. The caller calls this only
// for two different measures.
void CopyRepeatRecords(int16_t source, int16_t dest)
{
    const uint16_t from = uint16_t(source), to = uint16_t(dest);
    CopyOtherCmper(kRepeatEndingTextTag, from, to);
    CopyOtherCmper(kRepeatEndingPassesTag, from, to);
    CopyRepeatBack(from, to);
    CopyRepeatEndingStart(from, to);
    for (uint16_t tag : {kSeparatesRepeatBackTag, kSeparatesRepeatEndingLineTag, kSeparatesRepeatEndingTextTag,
                         kSeparatesTextRepeatTag})
        CopyOtherCmper(tag, from, to);
    CopyTextRepeatAssigns(from, to);
}

// Applies the chosen attributes of `source` to `dest`; true when the actual
// time signature changed.
bool PasteAttributesOfMeasure(const ChosenKinds<kAttributeKindCount>& kinds, const MSPEC& source, MSPEC& dest)
{
    const int16_t from = int16_t(source.measure), to = int16_t(dest.measure);
    // Records keyed by measure are copied only between different measures; within one measure they
    // are already in place. Plain fields and bits can be assigned either way.
    const bool differ = from != to;
    MeasSpecData& d = dest.record;
    const MeasSpecData& s = source.record;
    bool timeChanged = false;
    if (kinds[kAttrKey])
        d.key = s.key;
    if (kinds[kAttrTimeSig] && differ) {
        TIMESIG mine, theirs;
        source.GetTimeSig(&theirs);
        dest.GetTimeSig(&mine);
        // Equal signatures are left alone, so `timeChanged` stays false and the caller does not
        // rebuild frames for nothing.
        if (theirs.NotEqual(mine)) {
            dest.CopyTimeSigFrom(source);
            timeChanged = true;
        }
        // The display signature is compared separately and does not set `timeChanged`, even when
        // it is replaced.
        source.GetDisplayTimeSig(&theirs);
        dest.GetDisplayTimeSig(&mine);
        if (theirs.NotEqual(mine))
            dest.CopyDisplayTimeSigFrom(source);
        // Taken even when both signatures matched, since the flag can differ on its own.
        TakeBits(&d.newflag, s.newflag, kNewflagDisplayUsed);
    }
    if (kinds[kAttrWidth])
        d.measpace = s.measpace;
    if (kinds[kAttrPositioning]) {
        TakeBits(&d.auxflag, s.auxflag, kPastedPositioningBits);
        if (differ && CopyBeatChart(from, to))
            InvalidateBeatChartCache();  // it may hold the chart `to` had
    }
    if (kinds[kAttrRepeats]) {
        dest.SetForwardRepeat(source.HasForwardRepeat());
        dest.SetBackwardRepeat(source.HasBackwardRepeat());
        TakeBits(&d.meflag, s.meflag, kPastedRepeatLowBits);
        if (differ)
            CopyRepeatRecords(from, to);
    }
    // Playback is notified only when the copy of the tempo records answers nonzero.
    if (kinds[kAttrTempo] && differ && CopyOtherCmper(kTempoRecordTag, uint16_t(from), uint16_t(to)))
        PlaybackDataChanged(0, 0);
    if (kinds[kAttrAuxBit0400])
        TakeBits(&d.auxflag, s.auxflag, kAuxflagBit0400);
    // The bit and the records under kMeasureRecord221Tag belong to one kind, so choosing it
    // carries both.
    if (kinds[kAttrAuxBit0100]) {
        TakeBits(&d.auxflag, s.auxflag, kAuxflagSplitAllowed);
        if (differ)
            CopyOtherCmper(kMeasureRecord221Tag, uint16_t(from), uint16_t(to));
    }
    if (kinds[kAttrNewflagBit0800])
        TakeBits(&d.newflag, s.newflag, kNewflagBit0800);
    if (kinds[kAttrMeflagBit8000])
        TakeBits(&d.meflag, s.meflag, kMeflagNewSystem);
    if (kinds[kAttrExtraSpace]) {
        d.frontSpaceExtra = s.frontSpaceExtra;
        d.backSpaceExtra = s.backSpaceExtra;
    }
    if (kinds[kAttrBarlines]) {
        // One mask serves two words: bits 4-7 of meflag and bits 4-7 of newflag are both taken,
        // and the other bits of each stay as they were.
        TakeBits(&d.meflag, s.meflag, kBarlineKindBits);
        TakeBits(&d.newflag, s.newflag, kBarlineKindBits);
    }
    return timeChanged;
}

// The presence bits a paste leaves in the destination measure, applied to
// the stored record at the end: the operations on the way save the record
// themselves (smart-shape marks set their bit).
struct PresenceBits {
    // A mask bit says that this paste decided the bit, and the value bit says how. Bits outside
    // the masks keep whatever the stored record has.
    uint16_t meflagMask = 0, meflagValue = 0;
    uint16_t auxflagMask = 0, auxflagValue = 0;

    void Meflag(uint16_t bit, bool on)
    {
        meflagMask |= bit;
        // Switching a bit off still leaves it in the mask, so ApplyTo clears it in the record. The
        // last call for a bit wins.
        meflagValue = uint16_t(on ? meflagValue | bit : meflagValue & ~bit);
    }
    void Auxflag(uint16_t bit, bool on)
    {
        auxflagMask |= bit;
        auxflagValue = uint16_t(on ? auxflagValue | bit : auxflagValue & ~bit);
    }
    void ApplyTo(int16_t measure) const
    {
        // The record is loaded afresh, because the copy the caller loaded earlier lacks what was
        // saved in the meantime and would overwrite it.
        MSPEC spec;
        if ((meflagMask | auxflagMask) == 0 || !spec.Load(measure))
            return;
        const MeasSpecData before = spec.record;
        TakeBits(&spec.record.meflag, meflagValue, meflagMask);
        TakeBits(&spec.record.auxflag, auxflagValue, auxflagMask);
        // Nothing is saved when the decided bits already had their values.
        if (spec.record.meflag != before.meflag || spec.record.auxflag != before.auxflag)
            spec.Save();
    }
};

}  // namespace

// ---- Measure attributes -------------------------------------------------------------

void PasteMeasureAttributes(const EREGION& region, const STVMUSICPOINT& destination, const ItemTransferEntry* kinds)
{
    if (DestinationIsPlaceholder(destination))
        return;
    // Given the raw list, as it makes its own choice from it. It comes before the loop, so the
    // independent signatures are stored by the time frames are rebuilt below.
    PasteIndepSigs(region, destination, kinds);
    const ChosenKinds<kAttributeKindCount> chosen(kinds);
    if (!chosen.any)
        return;
    int16_t sourceMeasure = 0, destMeasure = 0;
    // The two measure variables carry the state of the walk: they start at 0 and each call moves
    // them on in place, so the loop body must not change them.
    while (region.StepMeasuresForCopy(destination, &sourceMeasure, &destMeasure)) {
        MSPEC source;
        if (!source.Load(sourceMeasure))
            continue;
        MSPEC dest;
        // When the destination is the source itself or cannot be loaded, the work starts from the
        // source's record under the destination's number. A measure made this way holds all the
        // source's fields, not only the chosen kinds.
        if (sourceMeasure == destMeasure || !dest.Load(destMeasure))
            dest = MSPEC(source.record, uint16_t(destMeasure));
        const bool timeChanged = PasteAttributesOfMeasure(chosen, source, dest);
        dest.Save();
        // Follows the save, so the stored record already has the new time signature when the
        // frames are rebuilt.
        if (timeChanged)
            RebuildScratchStaffFrames(destMeasure, destMeasure);
    }
}

void PasteIndepSigs(const EREGION& region, const STVMUSICPOINT& destination, const ItemTransferEntry* kinds)
{
    // Only kinds 0 and 1 matter here; a list choosing other attributes returns before the staff
    // list is looked up.
    const ChosenKinds<kAttributeKindCount> chosen(kinds);
    if (!chosen[kAttrKey] && !chosen[kAttrTimeSig])
        return;
    uint16_t listId = 0;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRangeWithIUList(&listId, &top, &bottom))
        return;
    const IULIST list(listId);
    int16_t sourceMeasure = 0, destMeasure = 0;
    while (region.StepMeasuresForCopy(destination, &sourceMeasure, &destMeasure)) {
        for (int16_t slot = top; slot <= bottom; ++slot) {
            const int16_t staff = NotatedStaffAt(list, slot);
            if (staff == 0)
                continue;
            // The permission is read at the source measure. Source and destination records are for
            // the same staff, since this moves signatures between measures and not between staves.
            const uint16_t allows = StaffSpec(staff, sourceMeasure, 0).record.flagsB;
            IndepSigRec source;
            if (!source.Load(staff, sourceMeasure))
                continue;
            // Three conditions must hold: the kind is chosen, the staff allows an independent time
            // signature, and the source record really has one. The key below is tested the same
            // way.
            const bool time = chosen[kAttrTimeSig] && (allows & kStaffIndependentTime) &&
                              (source.flags & kIndepSigHasTime);
            const bool key = chosen[kAttrKey] && (allows & kStaffIndependentKey) && (source.flags & kIndepSigHasKey);
            if ((!time && !key) || sourceMeasure == destMeasure)
                continue;  // a measure onto itself keeps what it has
            IndepSigRec dest;
            // A failed load does not stop the paste, as the destination may have no record yet and
            // the save below stores one. In an existing record the part not pasted stays: if only
            // the time goes over, the key and its flag are kept.
            dest.Load(staff, destMeasure);
            if (time) {
                TIMESIG value, copy;
                source.GetTimeSig(&value);
                // The destination lets go of its former signature before the new one is set. The
                // new value goes through CopyWithComposites instead of being set straight from the
                // source's.
                dest.ReleaseTimeSig();
                copy.CopyWithComposites(value);
                dest.SetTimeSig(copy);
                dest.flags |= kIndepSigHasTime;
            }
            if (key) {
                dest.key = source.key;
                dest.flags |= kIndepSigHasKey;
            }
            dest.Save(staff, destMeasure);
        }
    }
}

// ---- Staff-measure items --------------------------------------------------------------

void PasteMeasureItems(const EREGION& region, const STVMUSICPOINT& destination, const ItemSelectionFlags& flags)
{
    if (DestinationIsPlaceholder(destination))
        return;
    const ChosenKinds<kItemKindCount> chosen(flags.measureItemTransfers);
    // This flag lies outside the kind list, so staff-list expressions can be pasted with no item
    // kind chosen.
    const bool staffListExpressions = flags.staffListExpressionFlag != 0;
    if (!chosen.any && !staffListExpressions)
        return;
    int16_t sourceMeasure = 0, destMeasure = 0;
    while (region.StepMeasuresForCopy(destination, &sourceMeasure, &destMeasure)) {
        uint16_t sourceListId = 0, destListId = 0;
        int16_t top = 0, bottom = 0, destSlot = 0;
        // Asked again for each pair of measures; a failure ends the whole paste, and the measures
        // already handled keep their new items.
        if (!region.GetCopyRanges(destination, &sourceListId, &top, &bottom, &destListId, &destSlot))
            return;
        const IULIST sourceList(sourceListId), destList(destListId);
        MSPEC source, dest;
        // Both measures must exist. Unlike the attribute paste, this one does not create a missing
        // destination measure.
        if (!source.Load(sourceMeasure) || !dest.Load(destMeasure))
            continue;
        STVLIST<int16_t> sourceStaves, destStaves;
        int16_t sourceSlot = 0, destinationSlot = 0;
        // The stepping helper for measures is used on slots here: it pairs the source slots from
        // top to bottom with the slots starting at destSlot.
        while (StepMeasuresForCopy(top, bottom, destSlot, &sourceSlot, &destinationSlot)) {
            const int16_t from = NotatedStaffAt(sourceList, sourceSlot);
            const int16_t to = NotatedStaffAt(destList, destinationSlot);
            // A pair is dropped from both lists or from neither, which keeps the indices matched.
            // If source slots 2 to 4 are paired and slot 3 is empty, the staves of slots 2 and 4
            // end up at positions 0 and 1.
            if (from == 0 || to == 0 || uint16_t(to) == kPlaceholderStaff)
                continue;
            sourceStaves.Add(from);
            destStaves.Add(to);
        }
        // For detail records keyed by staff and measure: the records of each source staff replace
        // those of its partner in the destination measure.
        const auto replace = [&](uint16_t tag) {
            for (int32_t i = 0; i < sourceStaves.GetCount(); ++i)
                ReplaceDetailCmperPair(tag, uint16_t(sourceStaves.GetItems()[i]), uint16_t(sourceMeasure),
                                       uint16_t(destStaves.GetItems()[i]), uint16_t(destMeasure));
        };
        PresenceBits bits;
        if (chosen[kItemOssias]) {
            bits.Meflag(kMeflagOssias, (source.record.meflag & kMeflagOssias) != 0);
            replace(kMeasOssiaAssignTag);
        }
        if (chosen[kItemMeasureTexts]) {
            bits.Meflag(kMeflagMeasureTexts, (source.record.meflag & kMeflagMeasureTexts) != 0);
            replace(kMeasureTextAssignTag);
        }
        // MIDI data, measure numbers and graphics replace their records without deciding a
        // presence bit.
        if (chosen[kItemMidiData])
            replace(kMidiControllerDataTag);
        if (chosen[kItemMeasureNumbers])
            replace(kMeasNumbIndivPosTag);
        if (chosen[kItemGraphics])
            replace(kMeasureGraphicAssignTag);
        if (chosen[kItemSmartShapes]) {
            PasteMeasureSmartShapes(sourceMeasure, destMeasure, sourceStaves, destStaves);
            // Marks of shapes starting elsewhere or on other staves stay, so
            // the bit follows the marks the measure holds now.
            bits.Auxflag(kAuxflagSmartShapes, OtherRecordExists(kSmartShapeMeasMarkTag, uint16_t(destMeasure), 0));
        }
        // Either choice is enough to enter; both flags are passed on so that each assignment can
        // be tested by its own sort.
        if (chosen[kItemExpressions] || staffListExpressions) {
            PasteMeasureExpressions(sourceMeasure, destMeasure, sourceStaves, destStaves, staffListExpressions,
                                    chosen[kItemExpressions]);
            // Asked after the paste, because assignments that were not chosen or stand on other
            // staves remain in the measure and still need the bit.
            bits.Meflag(kMeflagExpressions, OtherRecordExists(kMeasExprAssignTag, uint16_t(destMeasure), 0));
        }
        bits.ApplyTo(destMeasure);
    }
}

// ---- Smart shapes ---------------------------------------------------------------------

void PasteMeasureSmartShapes(int16_t sourceMeasure, int16_t destMeasure, const STVLIST<int16_t>& sourceStaves,
                             const STVLIST<int16_t>& destStaves)
{
    // Both lists are filled before anything is copied. The new copies are therefore missing from
    // `targets` and survive the deletion at the end, even within one measure.
    STVLIST<MassEditSmartShapeInfo> sources, targets;
    CollectStartingSmartShapes(sourceMeasure, sources, sourceStaves);
    CollectStartingSmartShapes(destMeasure, targets, destStaves);
    // The copies come first: their marks are appended, so the incidences
    // collected stay valid, and a shape that is both a source and a target
    // (a paste within one measure) is still there to be copied.
    for (int32_t i = sources.GetCount() - 1; i >= 0; --i) {
        const MassEditSmartShapeInfo& item = sources.GetItems()[i];
        const int32_t at = PositionOfStaff(sourceStaves, item.staff);
        SmartShapeMeasMark mark;
        // The mark is read again and must still name the collected shape; otherwise the item is
        // skipped and no other shape is copied in its place.
        if (at < 0 || !mark.Load(sourceMeasure, item.incidence) || mark.shapeNum != item.shapeId)
            continue;
        CopySmartShapeToMeasure(sourceMeasure, item.incidence, destStaves.GetItems()[at], destMeasure);
    }
    // No list needs renumbering: `sources` is finished with, and `targets` is worked through from
    // its last mark.
    DeleteCollectedSmartShapes(destMeasure, nullptr, targets);
}

bool CollectStartingSmartShapes(int16_t measure, STVLIST<MassEditSmartShapeInfo>& out,
                                const STVLIST<int16_t>& staves)
{
    bool found = false;
    // A measure number of 0 or less counts as having no marks, so the loop does not run.
    const int16_t count = measure > 0 ? CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure)) : int16_t(0);
    for (int16_t i = 0; i < count; ++i) {
        SmartShapeMeasMark mark;
        SMARTSHAPE shape;
        if (!mark.Load(measure, i) || !shape.Load(mark.shapeNum) || !shape.CheckAttachFlags())
            continue;
        // A mark alone does not mean that the shape starts here, as a shape has marks in the
        // measures it spans. One running from measure 3 to 5 is collected for measure 3 only.
        if (shape.startTermSeg.endPt.meas != measure || PositionOfStaff(staves, shape.startTermSeg.endPt.inst) < 0)
            continue;
        out.Add({shape.startTermSeg.endPt.inst, mark.shapeNum, i});
        found = true;
    }
    return found;
}

void DeleteCollectedSmartShapes(int16_t measure, STVLIST<MassEditSmartShapeInfo>* renumber,
                                const STVLIST<MassEditSmartShapeInfo>& list)
{
    // Backwards, because a deletion moves the later marks down by one. With marks 2 and 5 listed,
    // 5 goes first and 2 still points to its own shape.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i) {
        const MassEditSmartShapeInfo& item = list.GetItems()[i];
        // The deletion takes place inside the condition below. A failed deletion, like a missing
        // `renumber`, goes straight on to the next item.
        SmartShapeMeasMark mark;
        // A mark that no longer names the collected shape is not deleted.
        if (item.incidence < 0 || !mark.Load(measure, item.incidence) || mark.shapeNum != item.shapeId ||
            !DeleteSmartShapeAtMark(measure, item.incidence) || !renumber)
            continue;
        // If `renumber` holds incidences 1, 3 and 4 and the mark at 3 is deleted, it becomes 1, -1
        // and 3, given that the three name different shapes.
        for (int32_t j = 0; j < renumber->GetCount(); ++j) {
            MassEditSmartShapeInfo& other = renumber->GetItems()[j];
            if (other.shapeId == item.shapeId)
                other.incidence = -1;
            else if (other.incidence > item.incidence)
                --other.incidence;
        }
    }
}

bool CopySmartShapeToMeasure(int16_t measure, int16_t incidence, int16_t destStaff, int16_t destMeasure)
{
    SMARTSHAPE source;
    const int16_t sourceId = LoadShapeAtMark(measure, incidence, source);
    if (sourceId == 0)
        return false;
    // Signed, so copying backwards works too. From measure 5 to 8 the distance is 3, and a shape
    // spanning 5 to 6 comes to span 8 to 9.
    const int32_t distance = int32_t(destMeasure) - measure;
    SMARTSHAPE copy = source;
    // The ends are shifted before a new id is taken, so a shape that cannot be moved leaves
    // nothing behind in the document.
    if (!ShiftShapeEnds(copy, destStaff, distance))
        return false;
    // The new id first receives a copy of the source shape; saving `copy` under it then puts the
    // shifted ends in place.
    const int16_t copyId = int16_t(CopySmartShapeToNewId(uint16_t(sourceId)));
    if (copyId <= 0 || !copy.Save(copyId, 0, 0))
        return false;
    // Runs over the source's measures, because the centre shapes are looked up under the source's
    // id; the distance is added only when the mark is stored. A start below measure 1 yields no
    // marks.
    for (int32_t m = source.startTermSeg.endPt.meas; m >= 1 && m <= source.endTermSeg.endPt.meas; ++m) {
        SmartShapeMeasMark mark;
        // Made for the source shape first, so that centerShapeNum names the source's centre shape
        // in this measure. Its record is copied to the new id under the same number, and if that
        // fails the number is cleared so the new mark does not refer to a record the copy lacks.
        mark.Create(sourceId, int16_t(m));
        if (mark.centerShapeNum > 0 &&
            !ReplaceDetailCmperPair(kSmartShapeCenterShapeTag, uint16_t(sourceId), uint16_t(mark.centerShapeNum),
                                    uint16_t(copyId), uint16_t(mark.centerShapeNum)))
            mark.centerShapeNum = 0;
        // Only now does the mark change over to the copy; the centre shape step above needed the
        // source's mark.
        mark.shapeNum = copyId;
        mark.Add(mark.shapeNum, int16_t(m + distance));
    }
    return true;
}

// ---- Expressions ----------------------------------------------------------------------

void PasteMeasureExpressions(int16_t sourceMeasure, int16_t destMeasure, const STVLIST<int16_t>& sourceStaves,
                             const STVLIST<int16_t>& destStaves, bool staffListFlag, bool singleStaffFlag)
{
    // Collecting both sides up front keeps the appended copies out of `targets`, so the deletion
    // below cannot reach them.
    STVLIST<MassEditInstMeasExprInfo> sources, targets;
    CollectMeasureExpressions(sourceMeasure, sources, sourceStaves);
    CollectMeasureExpressions(destMeasure, targets, destStaves);
    // Copies are appended first, as with the smart shapes, so that the
    // collected indices stay valid when source and destination are one
    // measure.
    for (int32_t i = sources.GetCount() - 1; i >= 0; --i) {
        const MassEditInstMeasExprInfo& item = sources.GetItems()[i];
        const int32_t at = PositionOfStaff(sourceStaves, item.staff);
        if (at >= 0)
            CopyExpressionToStaff(destStaves.GetItems()[at], sourceMeasure, destMeasure, item.index, staffListFlag,
                                  singleStaffFlag);
    }
    // The flags are the same as for copying, so an expression of a sort that is not being pasted
    // stays in the destination.
    DeleteCollectedExpressions(destMeasure, targets, staffListFlag, singleStaffFlag);
}

void CollectMeasureExpressions(int16_t measure, STVLIST<MassEditInstMeasExprInfo>& out,
                               const STVLIST<int16_t>& staves)
{
    const int16_t count = CountMeasExprAssigns(measure);
    for (int16_t i = 0; i < count; ++i) {
        MEASEXPRASSIGN assign;
        if (!assign.Load(measure, i))
            continue;
        // The placement staff is used instead of staffAssign, so staff-list assignments can be
        // matched as well. Both sorts are collected; the flags are applied when copying or
        // deleting.
        const int16_t staff = assign.GetPlacementStaff(0, false);
        if (staff != 0 && PositionOfStaff(staves, staff) >= 0)
            out.Add({staff, assign.dynumber, i});
    }
}

void DeleteCollectedExpressions(int16_t measure, const STVLIST<MassEditInstMeasExprInfo>& list, bool staffListFlag,
                                bool singleStaffFlag)
{
    // Last index first, so the indices still to come are not shifted by a deletion.
    for (int32_t i = list.GetCount() - 1; i >= 0; --i)
        DeleteExpressionIfChosen(measure, list.GetItems()[i].index, staffListFlag, singleStaffFlag);
}

namespace {
bool ExpressionChosen(const MEASEXPRASSIGN& assign, bool staffListFlag, bool singleStaffFlag)
{
    // A nonzero staffList makes it a staff-list assignment. With staffListFlag set and
    // singleStaffFlag clear, staffList 3 is chosen and staffList 0 is not.
    return assign.staffList != 0 ? staffListFlag : singleStaffFlag;
}
}  // namespace

bool DeleteExpressionIfChosen(int16_t measure, int16_t index, bool staffListFlag, bool singleStaffFlag)
{
    MEASEXPRASSIGN assign;
    // The order of the tests matters: the assignment is deleted only once it has been loaded and
    // found to be chosen.
    return assign.Load(measure, index) && ExpressionChosen(assign, staffListFlag, singleStaffFlag) &&
           DeleteMeasExprAssign(measure, index);
}

bool CopyExpressionToStaff(int16_t destStaff, int16_t sourceMeasure, int16_t destMeasure, int16_t index,
                           bool staffListFlag, bool singleStaffFlag)
{
    MEASEXPRASSIGN assign;
    if (!assign.Load(sourceMeasure, index) || !ExpressionChosen(assign, staffListFlag, singleStaffFlag))
        return false;
    // Answers the index of the copy in the destination measure, or a negative value on failure;
    // the save below needs that index.
    const int16_t copied = CopyMeasExprAssign(sourceMeasure, index, destMeasure);
    if (copied < 0)
        return false;
    // A staffAssign below 1 names no single staff and is left as it is. Otherwise `assign`, still
    // holding the source's fields, is saved over the copy with the new staff.
    if (assign.staffAssign >= 1 && assign.staffAssign != destStaff) {
        assign.staffAssign = destStaff;
        assign.Save(destMeasure, copied);
    }
    return true;
}

// ---- Re-saving frames -----------------------------------------------------------------

void EREGION::ResaveFrames() const
{
    const IULIST list(GetIUList());
    // The test m > 0 rejects a start of 0 or less. It also ends the loop if the last measure is
    // 32767, where the 16-bit counter wraps to a negative number and m <= GetEndMeas() alone would
    // stay true.
    for (int16_t m = GetStartMeas(); m > 0 && m <= GetEndMeas(); ++m) {
        // Slots count from 1, and the first one with staff 0 marks the end of the list.
        for (int16_t slot = 1;; ++slot) {
            INSTUSED used;
            const int16_t staff = list.GetInstFromSlot(slot, kAnySlotKind, &used);
            if (staff == 0)
                break;
            // Negative staves and non-staff slots are passed over without ending the walk, since
            // real staves may follow.
            if (staff < 0 || used.IsNonStaffSlot())
                continue;
            // Read for each measure, as the staff's notation style is looked up at that measure.
            const bool percussion = StaffSpec(staff, m, 0).GetNotationStyle() == kPercussionStyle;
            for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
                TGRAF frame;
                GFHOLD holder;
                frame.LoadLayerFrame(uint16_t(staff), uint16_t(m), layer, false, &holder, percussion, true, nullptr);
                // Music shown from another measure is saved with that measure.
                if ((holder.flag & kFrameHolderMirrors) || frame.GetEntryCount() == 0)
                    continue;
                // Nothing is edited between loading and saving here, so any change to the stored
                // frame comes from SaveTGF itself.
                SaveTGF(&frame, staff, m, layer, nullptr, kTieOptionsForResave, false, false, 1);
            }
        }
    }
}
