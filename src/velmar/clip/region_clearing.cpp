#include "velmar/clip/region_clearing.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "velmar/measures/frame_filling.h"
#include "velmar/records/tempo_records.h"
#include "velmar/parts/measure_pickup.h"
#include "velmar/chords/chord_range_deletion.h"
#include "velmar/placed/measure_graphic_range.h"
#include "velmar/playback/midi_expression_range.h"
#include "velmar/records/measure_number_indiv_pos.h"
#include "velmar/records/ossia_assign.h"
#include "velmar/entry/staff_measure_span.h"
#include "velmar/text/meas_text_span.h"
#include "velmar/entry/region_slots.h"
#include "velmar/db/record_access_other.h"
#include "velmar/records/meas_expr_assign.h"
#include "velmar/entry/beat_chart_access.h"
#include "velmar/entry/beat_chart_record.h"
#include "velmar/entry/entry_detail_kinds.h"
#include "velmar/entry/meas_pos_conversion.h"
#include "velmar/records/entryrec.h"
#include "velmar/entry/stored_entries.h"
#include "velmar/entry/tgraf.h"
#include "velmar/entry/tgraf_save.h"
#include "velmar/layout/gfhold.h"
#include "velmar/layout/indep_sig_rec.h"
#include "velmar/layout/instused.h"
#include "velmar/layout/iulist.h"
#include "velmar/records/measure_position.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/records/repeat_records.h"
#include "velmar/entry/layer_frame.h"
#include "velmar/entry/smart_shape.h"
#include "velmar/records/eregion.h"
#include "velmar/maps/item_selection_flags.h"
#include "velmar/records/layers.h"
#include "velmar/records/entry_flags.h"

namespace {

constexpr uint16_t kMirroredHolder = 0x0040;
constexpr uint16_t kFillerRestMark = 0x0010;
constexpr uint16_t kTieOptionsForClearing = 3;

// What a note in the cleared span becomes.
void TurnIntoRest(TENTRY& entry)
{
    if (entry.entryNumber != 0)
        DeleteEntryDetailsByFlags(entry.entryNumber, entry.flags & ~kEntryStartsTuplet, entry.flags2);
    entry.flags &= ~kClearedDetailKindFlags;
    entry.flags2 &= uint16_t(~kEntryFlags2HasEntryMarks);
    entry.MakeRest();
    if (entry.flags & kEntryLaunchesVoice2) {
        // The launcher keeps one slot that names no note.
        entry.SetNoteCount(1);
        entry.notes[0].noteWord = (entry.notes[0].noteWord & ~kNoteIdMask) | (uint32_t(kLauncherRestNoteId) << 16);
    } else {
        entry.flags |= kEntryRestAtLayerPosition;
        entry.SetNoteCount(0);
    }
}

// Clears the part of one layer's frame inside [from, to]; true when it
// touched an entry.
bool ClearFrameSpan(TGRAF& frame, int32_t from, int32_t to, bool eraseEntries)
{
    bool touched = false;
    for (int32_t i = 0; i < frame.GetEntryCount();) {
        TENTRY& entry = *frame.GetEntry(i);
        if (!(entry.flags & kEntryValid))
            break;
        if (entry.elapsed < from || entry.elapsed > to) {
            ++i;
            continue;
        }
        touched = true;
        if (eraseEntries || (entry.flags & kEntryGraceNote)) {
            frame.DeleteEntry(i, true, true, true);
            continue;
        }
        if (entry.flags & kEntryIsNote)
            TurnIntoRest(entry);
        ++i;
    }
    return touched;
}

// The staff of a notated slot; 0 ends the walk, -1 skips a non-staff slot.
int16_t NotatedStaffOfSlot(const IULIST& list, int16_t slot)
{
    INSTUSED used;
    if (list.GetInstFromSlot(slot, kAnySlotKind, &used) == 0)
        return 0;
    return used.IsNonStaffSlot() ? int16_t(-1) : used.inst;
}

// The slots a clearing walks: every staff of the all-staves list, or the
// region's own list and slots. False when the region has no slots.
struct ClearingSlotRange {
    uint16_t list = 0;
    int16_t top = 0;
    int16_t bottom = 0;
};

bool GetClearingSlots(const EREGION& region, bool allStaves, ClearingSlotRange* range)
{
    if (allStaves) {
        GetAllStavesSlotRange(&range->list, &range->top, &range->bottom);
        return true;
    }
    return region.GetSlotRangeWithIUList(&range->list, &range->top, &range->bottom);
}

// The staves of a clearing's slots. The list is read at the first walk and
// kept for every later one (each measure, each item kind): clearing a
// staff's music or items never changes the staff lists.
class NotatedStaves {
public:
    explicit NotatedStaves(const ClearingSlotRange& range) : range_(range) {}
    NotatedStaves() = default;

    // GetClearingSlots' range taken for the walk. Every staff's slots are
    // counted on the all-staves list read here, which the first walk would
    // read again (nothing is written in between): it is kept for the walks.
    bool TakeSlots(const EREGION& region, bool allStaves)
    {
        if (!allStaves)
            return GetClearingSlots(region, false, &range_);
        list_.emplace(kAllStavesIUList);
        range_.list = kAllStavesIUList;
        range_.top = 1;
        range_.bottom = list_->CountSlots(kAnySlotKind);
        return true;
    }

    // Calls `visit` with the staff of each notated slot, top to bottom,
    // until a slot without staff.
    template <typename Visit>
    void ForEach(Visit visit)
    {
        if (!list_)
            list_.emplace(range_.list);
        for (int16_t slot = range_.top; slot <= range_.bottom; ++slot) {
            const int16_t staff = NotatedStaffOfSlot(*list_, slot);
            if (staff == 0)
                break;
            if (staff > 0)
                visit(staff);
        }
    }

private:
    ClearingSlotRange range_;
    std::optional<IULIST> list_;
};

}  // namespace

void ClearStaffMeasureSpan(int16_t staff, int16_t measure, int32_t from, int32_t to, bool allLayers,
                           bool eraseEntries, bool placeholderFlag)
{
    const int16_t pickup = GetPickupValue(measure);
    if (pickup != 0) {
        if (from >= pickup)
            from -= pickup;
        if (to != INT_MAX)
            to -= pickup;
    }
    const bool partial = from > 0 || to < INT_MAX;
    if (!partial) {
        // Clearing whole layers reads the holder once: a layer it names no
        // frame for (or every layer, without a holder) has nothing to clear.
        // Clearing one layer only ever takes frames out of the holder, so a
        // layer without a frame before still has none when its turn comes.
        GFHOLD named;
        if (!named.Load(uint16_t(staff), uint16_t(measure)))
            return;
        for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
            if (!allLayers && layer != GetCurrentLayer())
                continue;
            if (named.frames[layer] != 0 && !(layer == 0 && uint16_t(staff) == kPlaceholderStaff && !placeholderFlag))
                ClearLayerFrame(uint16_t(staff), uint16_t(measure), layer);
        }
        return;
    }
    MSPEC spec;
    spec.Load(std::min<int16_t>(measure, GetMeasureCount()));
    TIMESIG timeSig;
    timeSig.SetForStaffMeasure(staff, measure, spec);
    const bool percussion = StaffSpec(staff, measure, 0).GetNotationStyle() == kPercussionStyle;
    // One frame for the layers, renewed after each as a frame of the layer's
    // own would have been destroyed: its block is kept.
    TGRAF frame;
    for (int16_t layer = 0; layer < kFrameHolderLayers; ++layer) {
        if (!allLayers && layer != GetCurrentLayer())
            continue;
        const RenewAtScopeEnd renewal(frame);
        GFHOLD holder;
        uint16_t frameId = frame.LoadLayerFrame(uint16_t(staff), uint16_t(measure), layer, false, &holder, percussion,
                                                true, nullptr);
        if (holder.flag & kMirroredHolder) {
            // Music shown from elsewhere is not this measure's to clear.
            frame = TGRAF();
            frameId = 0;
        }
        if (frame.GetEntryCount() == 0)
            PadWithRests(frame, timeSig.GetMeasureDuration() - pickup, holder.clef, kFillerRestMark);
        if (from > 0)
            frame.SplitEntriesAt(from, false, true, 0, false, false);
        if (to < INT_MAX)
            frame.SplitEntriesAt(to + 1, false, true, 0, false, false);
        if (!ClearFrameSpan(frame, from, to, eraseEntries))
            continue;
        if (!eraseEntries)
            frame.ReduceEntries(true, frameId, timeSig, true, true, false, nullptr, staff, measure, 0, INT_MAX, false,
                                false);
        SaveTGF(&frame, staff, measure, layer, nullptr, kTieOptionsForClearing, false, false, placeholderFlag ? 2 : 1);
    }
}

void ClearRegionMusic(const EREGION& region, bool allStaves, bool eraseEntries, bool placeholderFlag)
{
    NotatedStaves staves;
    if (!staves.TakeSlots(region, allStaves))
        return;
    // The last measure is cleared up to the region's end. A region of whole
    // measures (on every slot or not) ends at the measure's end, which is
    // the span's open end already, so the staff lists need not be read to
    // tell whether it covers all slots.
    static_assert(kEndOfMeasure == INT_MAX);
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        const int32_t from = m == region.GetStartMeas() ? region.GetStartVDU() : 0;
        const int32_t to = m == region.GetEndMeas() ? region.GetEndVDU() : INT_MAX;
        const bool allLayers = allStaves || !GetShowActiveLayerOnly();
        staves.ForEach([&](int16_t staff) {
            ClearStaffMeasureSpan(staff, m, from, to, allLayers, eraseEntries, placeholderFlag);
        });
    }
}

// ---- Measure-attached smart shapes ------------------------------------------------

int16_t FindSmartShapeInSpan(int16_t staff, int16_t measure, const EREGION* region, int16_t first)
{
    const int16_t count = CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(measure));
    for (int16_t i = std::max<int16_t>(first, 0); i < count; ++i) {
        SmartShapeMeasMark mark;
        SMARTSHAPE shape;
        if (!mark.Load(measure, i) || !shape.Load(mark.shapeNum) || !shape.CheckAttachFlags())
            continue;
        const ShapeEndPoint& left = shape.LeftEndpoint();
        const ShapeEndPoint& right = shape.RightEndpoint();
        if (left.staff != staff)
            continue;
        if (!region) {
            if (left.measure == measure)
                return i;
            continue;
        }
        const bool startsInside = left.measure > region->GetStartMeas() ||
                                  (left.measure == region->GetStartMeas() && left.entryNumber >= region->GetStartVDU());
        const bool endsInside = right.measure < region->GetEndMeas() ||
                                (right.measure == region->GetEndMeas() && right.entryNumber <= region->GetEndVDU());
        if (startsInside && endsInside)
            return i;
    }
    return -1;
}

bool DeleteSmartShapeAtMark(int16_t measure, int16_t incidence)
{
    SmartShapeMeasMark mark;
    return mark.Load(measure, incidence) && DeleteSmartShape(mark.shapeNum);
}

void DeleteSmartShapesInSpan(int16_t staff, int16_t measure, const EREGION* region)
{
    int16_t from = 0;
    for (int16_t at; (at = FindSmartShapeInSpan(staff, measure, region, from)) >= 0;)
        from = DeleteSmartShapeAtMark(measure, at) ? at : int16_t(at + 1);
}

// ---- Expression assignments ------------------------------------------------------

namespace {

constexpr int32_t kExpressionItemKind = 4;

bool ExpressionInsideSpan(const EREGION& region, int16_t measure, const MEASEXPRASSIGN& assign)
{
    int32_t q = int16_t(assign.horzVduOffLo);
    if (!assign.LoadDefinition()) {
        MSPEC spec;
        spec.Load(measure);
        q = MeasPosToVdu(spec.record.measpace, assign.horzVvpuOff, 0, measure, 0, 0);
    }
    if (q < 0)
        return measure != region.GetStartMeas() ||
               GetPickupStartPos(region.GetStartMeas()) >= region.GetStartVDU();
    return !((measure == region.GetStartMeas() && q < region.GetStartVDU()) ||
             (measure == region.GetEndMeas() && q > region.GetEndVDU()));
}

bool ExpressionKindChosen(const MEASEXPRASSIGN& assign, const ItemSelectionFlags* flags)
{
    if (!flags)
        return true;
    return assign.staffList != 0 ? flags->staffListExpressionFlag != 0
                                 : flags->measureItemFlags[kExpressionItemKind] != 0;
}

}  // namespace

void DeleteRegionExpressions(const EREGION& region, const ItemSelectionFlags* flags)
{
    uint16_t list = 0;
    int16_t top = 0, bottom = 0;
    if (!region.GetSlotRangeWithIUList(&list, &top, &bottom))
        return;
    // Whether the region covers all slots matters only for an expression
    // assigned to a staff list, so the staff lists are read when the first
    // such assignment is met. Deleting assignments touches neither the
    // staff lists nor the pickup the answer reads: it is the same then as
    // before the walk.
    std::optional<bool> wholeAllSlots;
    const auto coversAllSlots = [&] {
        if (!wholeAllSlots)
            wholeAllSlots = region.IsWholeMeasuresAllSlots();
        return *wholeAllSlots;
    };
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        for (int16_t i = 0; i < CountMeasExprAssigns(m);) {
            MEASEXPRASSIGN assign;
            if (!assign.Load(m, i) || !ExpressionInsideSpan(region, m, assign) ||
                !ExpressionKindChosen(assign, flags) || assign.IsHiddenByLayer(region, m)) {
                ++i;
                continue;
            }
            const int16_t staff = assign.GetStaff(list, false);
            const int16_t slot = staff > 0 ? GetSlotOfStaffInMeasure(list, staff, m) : int16_t(0);
            if (staff == 0 || slot < top || slot > bottom || (assign.staffList != 0 && !coversAllSlots())) {
                ++i;
                continue;
            }
            // A deletion that removes nothing must not be tried again.
            if (!DeleteMeasExprAssign(m, i))
                ++i;
        }
    }
}

void DeleteIndepSigsOfMeasure(int16_t measure)
{
    const IULIST scoreList(kScoreIUList);
    const int16_t count = scoreList.CountSlots();
    for (int16_t slot = 1; slot <= count; ++slot) {
        const int16_t staff = scoreList.GetInstFromSlot(slot);
        if (staff == 0)
            break;
        DeleteIndepSigRec(staff, measure);
    }
}

namespace {

// The measure-level tags, in the order they are cleared.
constexpr uint16_t kMeasureLevelTags[] = {176, 240, 203, 209, 122, 205, 206, 204, 210, 211, 221, 212, 243};

// No repeats left on the measure: both repeat bits and the two low bits
// that go with them.
void ClearRepeatBits(MSPEC& spec)
{
    spec.SetForwardRepeat(false);
    spec.SetBackwardRepeat(false);
    spec.record.meflag &= uint16_t(~(kMeflagTextRepeats | kMeflagRepeatEnding));
}

// Positioning mode 4 without bit 3.
void ResetPositioningBits(MSPEC& spec)
{
    const uint16_t cleared = kAuxflagPositioningMask;
    spec.record.auxflag = uint16_t((spec.record.auxflag & ~cleared) | uint16_t(kDefaultPositioningMode));
}

void DeleteAllOfMeasure(uint16_t tag, int16_t measure)
{
    DeleteOtherRecords(tag, uint16_t(measure), 0, 0x7FFF);
}

}  // namespace

void ClearMeasureLevelItems(int16_t measure, bool deleteMeasure, bool deleteTempo)
{
    MSPEC spec;
    const bool loaded = !deleteMeasure && spec.Load(measure);
    bool changed = false;
    const uint16_t cmper = uint16_t(measure);
    for (uint16_t tag : kMeasureLevelTags) {
        switch (tag) {
        case 176:
            if (deleteMeasure) {
                DeleteMeasureSpec(measure);
                DeleteIndepSigsOfMeasure(measure);
            } else if (loaded) {
                ClearRepeatBits(spec);
                changed = true;
            }
            break;
        case kTempoRecordTag:
            if (deleteTempo)
                DeleteTempoRecords(measure);
            break;
        case 203:
            DeleteRepeatBack(cmper);
            break;
        case 204:
            DeleteRepeatEndingStart(cmper);
            break;
        case 243:
            DeleteAllTextRepeatAssigns(cmper);
            break;
        case kBeatChartTag:
            if (loaded) {
                ResetPositioningBits(spec);
                changed = true;
            }
            ResetMeasureBeatChart(measure);
            break;
        default:
            // The placements (209-212) and the other measure records.
            DeleteAllOfMeasure(tag, measure);
            break;
        }
    }
    if (loaded && changed)
        spec.Save();
}

// ---- Measure items and measure attributes, kind by kind ----------------------

namespace {

constexpr uint16_t kMeasureAttrRecordTag = 221;
constexpr uint16_t kRepeatPlacementTags[] = {209, 210, 211, 212};

std::vector<ItemTransferEntry> CompileKindList(const uint8_t* bytes, int32_t kindCount)
{
    std::vector<ItemTransferEntry> list;
    for (int32_t kind = 0; kind < kindCount; ++kind)
        if (bytes[kind] != 0)
            list.push_back({kind, bytes[kind]});
    list.push_back({kKindListEnd, 0});
    return list;
}

// Deletes one kind of item of a staff measure inside [from, to]; expressions
// are deleted measure-wide by DeleteRegionExpressions instead.
void DeleteStaffItemsOfKind(int32_t kind, int16_t staff, int16_t measure, int32_t from, int32_t to,
                            const EREGION& region)
{
    switch (kind) {
    case kItemKindOssias:
        DeleteMeasOssiaAssignsInRange(uint16_t(staff), uint16_t(measure), from, to);
        break;
    case kItemKindMeasureTexts:
        DeleteMeasTextsInRange(staff, measure, from, to);
        break;
    case kItemKindMidiData:
        DeleteMidiExpressionsInRange(staff, measure, from, to);
        break;
    case kItemKindSmartShapes:
        DeleteSmartShapesInSpan(staff, measure, &region);
        break;
    case kItemKindMeasNumbers:
        // A number belongs to the whole measure: it goes when the span runs
        // to the end and starts no later than the music does.
        if (to == INT_MAX && GetPickupStartPos(measure) >= from)
            DeleteAllMeasNumbIndivPos(uint16_t(staff), uint16_t(measure));
        break;
    case kItemKindGraphics:
        // The engine keeps no cache of placed graphics, so nothing is
        // released after the records go.
        DeleteMeasureGraphicsInRange(staff, measure, from, to);
        break;
    case kItemKindChords:
        DeleteChordsInRange(staff, measure, from, to);
        break;
    default:
        break;
    }
}

bool MeasureHasOssias(int16_t measure)
{
    uint16_t staff = 0;
    int16_t incident = -1;
    return NextMeasOssiaAssign(staff, uint16_t(measure), incident);
}

void SetSpecBit(uint16_t* word, uint16_t bit, bool on)
{
    *word = on ? uint16_t(*word | bit) : uint16_t(*word & ~bit);
}

// Sets the measure spec's presence bit of an item kind from the records
// that are left; ossias and measure texts only ever lose theirs here. True
// when the bit changed.
bool RefreshPresenceBit(int32_t kind, MSPEC& spec)
{
    const int16_t m = int16_t(spec.measure);
    const MeasSpecData before = spec.record;
    switch (kind) {
    case kItemKindOssias:
        if (!MeasureHasOssias(m))
            SetSpecBit(&spec.record.meflag, kMeflagOssias, false);
        break;
    case kItemKindMeasureTexts:
        if (!MeasureHasDetailRecords(kMeasTextAssignTag, uint16_t(m)))
            SetSpecBit(&spec.record.meflag, kMeflagMeasureTexts, false);
        break;
    case kItemKindSmartShapes:
        SetSpecBit(&spec.record.auxflag, kAuxflagSmartShapes,
                   CountOtherIncidents(kSmartShapeMeasMarkTag, uint16_t(m)) > 0);
        break;
    case kItemKindExpressions:
        SetSpecBit(&spec.record.meflag, kMeflagExpressions, CountOtherIncidents(kMeasExprAssignTag, uint16_t(m)) > 0);
        break;
    case kItemKindChords:
        SetSpecBit(&spec.record.newflag, kNewflagChords, MeasureHasChords(m));
        break;
    default:
        break;
    }
    return before.meflag != spec.record.meflag || before.auxflag != spec.record.auxflag ||
           before.newflag != spec.record.newflag;
}

// The item kinds in the order ClearStaffMeasureItems deletes them (the order
// of their records' tags).
constexpr int32_t kStaffItemOrder[] = {kItemKindOssias,       kItemKindMeasureTexts, kItemKindMidiData,
                                       kItemKindMeasNumbers,  kItemKindSmartShapes,  kItemKindGraphics,
                                       kItemKindChords};
// The kinds whose presence bits ClearRegionMeasureItems refreshes.
constexpr int32_t kRefreshedAfterRegionClear[] = {kItemKindOssias, kItemKindMeasureTexts, kItemKindSmartShapes,
                                                  kItemKindExpressions};

}  // namespace

std::vector<ItemTransferEntry> CompileMeasureItemKindList(const ItemSelectionFlags& flags)
{
    return CompileKindList(flags.measureItemFlags, kMeasureItemKindCount);
}

std::vector<ItemTransferEntry> CompileMeasureAttrKindList(const ItemSelectionFlags& flags)
{
    return CompileKindList(flags.measureFlags, kMeasureAttrKindCount);
}

void ClearStaffMeasureItems(int16_t staff, int16_t measure, const EREGION& region)
{
    int32_t from = 0, to = INT_MAX;
    RegionSpanInMeasure(region, measure, INT_MAX, &from, &to);
    for (int32_t kind : kStaffItemOrder)
        DeleteStaffItemsOfKind(kind, staff, measure, from, to, region);
}

void ClearRegionMeasureItems(const EREGION& region, bool allStaves, bool refreshFlags)
{
    DeleteRegionExpressions(region, nullptr);
    NotatedStaves staves;
    if (!staves.TakeSlots(region, allStaves))
        return;
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        staves.ForEach([&](int16_t staff) { ClearStaffMeasureItems(staff, m, region); });
        MSPEC spec;
        if (!refreshFlags || !spec.Load(m))
            continue;
        bool changed = false;
        for (int32_t kind : kRefreshedAfterRegionClear)
            changed |= RefreshPresenceBit(kind, spec);
        if (changed)
            spec.Save();
    }
}

void ClearSelectedMeasureItems(const EREGION& region, const ItemSelectionFlags& flags)
{
    ClearingSlotRange slots;
    if (!GetClearingSlots(region, false, &slots))
        return;
    const std::vector<ItemTransferEntry> kinds = CompileMeasureItemKindList(flags);
    NotatedStaves staves(slots);
    for (int16_t m = region.GetStartMeas(); m > 0 && m <= region.GetEndMeas(); ++m) {
        MSPEC spec;
        if (!spec.Load(m))
            continue;
        int32_t from = 0, to = INT_MAX;
        RegionSpanInMeasure(region, m, INT_MAX, &from, &to);
        bool changed = false;
        bool expressionsHandled = false;
        for (const ItemTransferEntry& entry : kinds) {
            if (entry.tag == kKindListEnd)
                break;
            const int32_t kind = entry.tag;
            if (kind != kItemKindMeasNumbers || (from == 0 && to == INT_MAX))
                staves.ForEach([&](int16_t staff) { DeleteStaffItemsOfKind(kind, staff, m, from, to, region); });
            changed |= RefreshPresenceBit(kind, spec);
            expressionsHandled |= kind == kItemKindExpressions;
        }
        if (!expressionsHandled && flags.staffListExpressionFlag != 0)
            changed |= RefreshPresenceBit(kItemKindExpressions, spec);
        if (changed)
            spec.Save();
    }
}

void ClearMeasureAttributes(const ItemTransferEntry* kindList, int16_t measure)
{
    MSPEC spec;
    if (!kindList || !spec.Load(measure))
        return;
    bool save = false;
    for (const ItemTransferEntry* entry = kindList; entry->tag != kKindListEnd; ++entry) {
        switch (entry->tag) {
        case kAttrKindPositioning:
            ResetPositioningBits(spec);
            ResetMeasureBeatChart(measure);
            save = true;
            break;
        case kAttrKindRepeats:
            ClearRepeatBits(spec);
            DeleteAllOfMeasure(kRepeatEndingTextTag, measure);
            DeleteAllOfMeasure(kRepeatEndingPassesTag, measure);
            DeleteRepeatBack(uint16_t(measure));
            DeleteRepeatEndingStart(uint16_t(measure));
            for (uint16_t tag : kRepeatPlacementTags)
                DeleteAllOfMeasure(tag, measure);
            DeleteAllTextRepeatAssigns(uint16_t(measure));
            save = true;
            break;
        case kAttrKindTempo:
            DeleteTempoRecords(measure);
            break;
        case kAttrKindAuxflag0400:
            SetSpecBit(&spec.record.auxflag, kAuxflagHasIndivMeasNumbers, false);
            save = true;
            break;
        case kAttrKindAuxflag0100:
            SetSpecBit(&spec.record.auxflag, kAuxflagSplitAllowed, false);
            DeleteAllOfMeasure(kMeasureAttrRecordTag, measure);
            save = true;
            break;
        case kAttrKindNewflag0800:
            SetSpecBit(&spec.record.newflag, kNewflagNewPage, false);
            save = true;
            break;
        case kAttrKindMeflag8000:
            SetSpecBit(&spec.record.meflag, kMeflagNewSystem, false);
            save = true;
            break;
        case kAttrKindExtraSpace:
            spec.record.frontSpaceExtra = 0;
            spec.record.backSpaceExtra = 0;
            save = true;
            break;
        case kAttrKindBarlines:
            spec.SetClosingBarline(kBarlineSingle);
            spec.SetLeftBarlineKind(kBarlineSingle);
            save = true;
            break;
        default:
            // Key, time signature and width are not cleared.
            break;
        }
    }
    if (save)
        spec.Save();
}
