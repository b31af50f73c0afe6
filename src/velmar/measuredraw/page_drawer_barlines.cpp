// The barlines at the end of a measure on every staff of a system: one
// barline through the whole system at its end when the document asks for it,
// else the staff groups' barlines, then one barline on each staff the groups
// left.
#include <algorithm>
#include <climits>
#include <vector>

#include "velmar/options/barline_options.h"
#include "velmar/records/meas_spec_flags.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/graphics/egraphics_context.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/layout/group_spec.h"
#include "velmar/records/mspec.h"
#include "velmar/records/staff_spec.h"
#include "velmar/records/timesig.h"
#include "velmar/measuredraw/draw_barline.h"
#include "velmar/measuredraw/fill_groups.h"
#include "velmar/measuredraw/page_drawer.h"
#include "velmar/util/engine_math.h"

namespace {

// Staff display word: a group barline breaks above this staff.
constexpr uint16_t kBarlineGroupBreakAbove = 0x2000;
// Group barline modes.
constexpr int32_t kGroupBarlineThrough = 1;
constexpr int32_t kGroupBarlineBetween = 2;
// Element colours of group barlines and of the placeholder slot.
constexpr int32_t kGroupBarlineColour = 17;
constexpr int32_t kPlaceholderBarlineColour = 23;
constexpr int16_t kBarlinePlaceholderStaff = 0x7FFF;
constexpr COLORREF kNonStaffBarlineColour = RGB(218, 215, 191);

// A slot's staff spec at a point of a measure; non-staff slots share one
// default spec built once.
StaffSpec BarlineSlotSpec(const IMTStaffInfo& info, int16_t measure, int32_t vdu)
{
    if (info.inst.IsNonStaffSlot() || info.inst.inst == 0) {
        static const StaffSpec nonStaff = [] {
            StaffSpec spec;
            spec.record.SetDefaultsForSlotKind(1);
            return spec;
        }();
        return nonStaff;
    }
    StaffSpec spec = info.staffSpec;
    if (spec.staffId == uint16_t(info.inst.inst) && spec.UpdateAtPoint(measure, vdu))
        return spec;
    return StaffSpec(info.inst.inst, measure, vdu);
}

// One slot's barline span (1/64 VVPU) in this measure and, away from the
// system's end, the next.
struct BarlineSlot {
    StaffSpec spec;
    StaffSpec next;
    int32_t y = 0;        // VVPU
    int32_t percent = 100;
    int32_t top = 0;      // this measure's top and bottom barline positions
    int32_t bottom = 0;
    int32_t nextTop = 0;
    int32_t nextBottom = 0;
    bool eligible = false;
};

int32_t BarlineTickHalf64(const BarlineSlot& slot)
{
    const int32_t n = RoundHalfAwayToInt32(double(slot.spec.GetLineSpacing()) * slot.percent / 100.0);
    return n * 32;
}

// Restores the drawing colour a barline pass changed.
class BarlineColourKeeper {
public:
    BarlineColourKeeper()
    {
        context = GlobalGState.GetCurrentContext();
        if (context)
            context->GetColor(&colour);
    }
    ~BarlineColourKeeper()
    {
        if (context)
            context->SetColor(colour);
    }
    BarlineColourKeeper(const BarlineColourKeeper&) = delete;
    BarlineColourKeeper& operator=(const BarlineColourKeeper&) = delete;

    EGraphicsContext* context = nullptr;
    COLORREF colour = 0;
};

// The last point of the measure, where its barline's staff specs are taken.
int32_t BarlineLastVdu(int16_t measure)
{
    MSPEC spec;
    if (!spec.Load(measure))
        return 0;
    TIMESIG time;
    spec.GetTimeSig(&time);
    return std::max(0, time.GetMeasureDuration() - 1);
}

// Whether the slot's staff takes a barline at the measure's end: shown, and
// a barline staff in this measure (or, away from the system's end, in this
// or the next).
bool BarlineSlotEligible(const IMTStaffInfo& info, const StaffSpec& spec, const StaffSpec& next, bool endsSystem,
                         bool backwardRepeat)
{
    return !info.hidden && (endsSystem ? IsBarlineStaff(spec, backwardRepeat)
                                       : IsBarlineStaffInEither(spec, next, backwardRepeat));
}

std::vector<BarlineSlot> CollectBarlineSlots(const StaffSystemInfo& element, int16_t measure, int32_t top,
                                             bool endsSystem, bool backwardRepeat)
{
    const int32_t lastVdu = BarlineLastVdu(measure);
    std::vector<BarlineSlot> slots;
    for (const IMTStaffInfo& info : element.staffInfos) {
        BarlineSlot slot;
        slot.spec = BarlineSlotSpec(info, measure, lastVdu);
        slot.next = endsSystem ? slot.spec : BarlineSlotSpec(info, int16_t(measure + 1), 0);
        slot.y = top + info.inst.separ;
        slot.percent = info.sizePercent > 0 ? info.sizePercent : 100;
        slot.top = slot.spec.TopBarlinePos(slot.y, slot.percent);
        slot.bottom = slot.spec.BottomBarlinePos(slot.y, slot.percent);
        slot.nextTop = endsSystem ? slot.top : slot.next.TopBarlinePos(slot.y, slot.percent);
        slot.nextBottom = endsSystem ? slot.bottom : slot.next.BottomBarlinePos(slot.y, slot.percent);
        slot.eligible = BarlineSlotEligible(info, slot.spec, slot.next, endsSystem, backwardRepeat);
        slots.push_back(slot);
    }
    return slots;
}

// A staff's own barline extent: the higher top and the lower bottom of this
// and the next measure.
void BarlineStaffExtent(const BarlineSlot& slot, int16_t kind, int32_t* top, int32_t* bottom)
{
    *top = std::max(slot.top, slot.nextTop);
    *bottom = std::min(slot.bottom, slot.nextBottom);
    if (kind == kBarlineKindTick) {
        const int32_t half = BarlineTickHalf64(slot);
        *bottom = *top - half;
        *top += half;
    }
}

// The staff groups' barlines of DrawSystemBarlines over the measure's
// slots; marks the slots it handled in `done` (index slot - 1). Only
// drawing reads the slots' positions: measuring needs their count alone
// (`done` has one place per slot), and is given no slots.
int32_t DrawGroupBarlines(const StaffSystemInfo& element, const std::vector<BarlineSlot>& slots, int16_t measure,
                          int32_t x, int16_t kind, int16_t shape, bool towardLeft, bool overridesGroups, bool draw,
                          std::vector<uint8_t>& done, std::vector<FillGroup>* fillGroups)
{
    const int32_t count = int32_t(done.size());
    BarlineColourKeeper colour;
    if (draw)
        SetElementColor(kGroupBarlineColour, false, 0);
    int32_t largest = 0;
    // One group at the measure; `known` holds its slots once found (a fill's
    // staff list and groups stay as they are for the whole fill).
    const auto groupBarline = [&](const GroupSpec& group, FillGroup* known) {
        const int32_t mode = group.GetFlagField10();
        const bool ownKind = group.GetNameWordBit12();
        if (mode == 0 && !ownKind)
            return;
        int16_t groupKind = kind;
        int16_t groupShape = shape;
        if (ownKind && !overridesGroups) {
            groupKind = int16_t(group.GetNameWordBits6to9());
            groupShape = group.customBarShape;
        }
        int16_t first = 0;
        int16_t last = 0;
        if (known && known->slotsKnown) {
            first = known->firstSlot;
            last = known->lastSlot;
        } else {
            if (known && known->scoreList) {
                HeldScoreList* held = known->scoreList;
                group.GetSlotRange(element.staffList, &first, &last, true,
                                   [held]() -> const IULIST& { return held->Get(); });
            } else {
                group.GetSlotRange(element.staffList, &first, &last, true);
            }
            if (known) {
                known->slotsKnown = true;
                known->firstSlot = first;
                known->lastSlot = last;
            }
        }
        if (first < 1 || last <= first)
            return;
        last = int16_t(std::min<int32_t>(last, count));
        for (int32_t s = first; s <= last; ++s)
            done[size_t(s - 1)] = 1;
        if (groupKind == kBarlineKindNone)
            return;
        if (!draw) {
            largest = std::max(largest, RoundHalfAwayToInt32(
                                            DrawBarline(groupKind, groupShape, 0, 0, 0, towardLeft, false, false) /
                                            64.0));
            return;
        }
        const auto draws = [&](int32_t high, int32_t low) {
            largest = std::max(largest, DrawBarlineVvpu(groupKind, groupShape, high, low, x * 64, towardLeft));
        };
        if (groupKind != kBarlineKindTick && mode == kGroupBarlineBetween) {
            int32_t upper = -1;
            for (int32_t s = first; s <= last; ++s) {
                const BarlineSlot& slot = slots[size_t(s - 1)];
                if (!slot.eligible)
                    continue;
                if (upper >= 0) {
                    const BarlineSlot& above = slots[size_t(upper)];
                    draws(std::max(above.bottom, above.nextBottom), std::min(slot.top, slot.nextTop));
                }
                upper = s - 1;
            }
        } else if (groupKind != kBarlineKindTick && mode == kGroupBarlineThrough) {
            int32_t runStart = -1;
            int32_t runEnd = -1;
            const auto closeRun = [&] {
                if (runStart >= 0) {
                    int32_t high = 0, low = 0, ignored = 0;
                    BarlineStaffExtent(slots[size_t(runStart)], groupKind, &high, &ignored);
                    BarlineStaffExtent(slots[size_t(runEnd)], groupKind, &ignored, &low);
                    draws(high, low);
                }
                runStart = runEnd = -1;
            };
            for (int32_t s = first; s <= last; ++s) {
                const BarlineSlot& slot = slots[size_t(s - 1)];
                if (!slot.eligible)
                    continue;
                if (runStart >= 0 && (slot.spec.record.flagsB & kBarlineGroupBreakAbove))
                    closeRun();
                if (runStart < 0)
                    runStart = s - 1;
                runEnd = s - 1;
            }
            closeRun();
        } else {
            for (int32_t s = first; s <= last; ++s) {
                const BarlineSlot& slot = slots[size_t(s - 1)];
                if (!slot.eligible)
                    continue;
                int32_t high = 0, low = 0;
                BarlineStaffExtent(slot, groupKind, &high, &low);
                draws(high, low);
            }
        }
    };
    if (fillGroups) {
        for (FillGroup& held : *fillGroups) {
            const GroupSpec& group = held.group;
            if (group.SpansAllMeasures() || (group.startMeas <= measure && measure <= group.endMeas))
                groupBarline(group, &held);
        }
        return largest;
    }
    int16_t id = 0;
    GroupSpec group;
    while (NextGroupAtMeasure(measure, &id, &group))
        groupBarline(group, nullptr);
    return largest;
}

}  // namespace

int32_t PageDrawer::DrawSystemBarlines(const StaffSystemInfo& element, int16_t measure, int32_t top, int32_t x,
                                       bool towardLeft, bool endsSystem, bool draw, const MSPEC* loaded)
{
    const BarlineOptions& options = GetBarlineOptions();
    if (!options.showBarlines)
        return 0;
    MSPEC fresh;
    const bool held = loaded && loaded->measure != 0 && loaded->measure == uint16_t(measure);
    if (!held && !fresh.Load(measure))
        return 0;
    const MSPEC& spec = held ? *loaded : fresh;
    int16_t kind = int16_t(spec.record.meflag & kMeflagBarlineMask);
    const int16_t shape = spec.record.customBarShape;
    const bool overridesGroups = (spec.record.auxflag & kAuxflagBarlineOverridesGroups) != 0;
    if (kind == kBarlineKindNone && overridesGroups)
        return 0;
    const bool lastMeasure = measure == GetMeasureCount();
    if (kind == kBarlineKindNormal && endsSystem && options.finalBarlineAtEnd && lastMeasure)
        kind = kBarlineKindFinal;
    const bool backwardRepeat = spec.HasBackwardRepeat();

    if ((endsSystem && options.barlineThroughSystemEnds) || (options.barlineThroughAtEnd && lastMeasure)) {
        if (!draw)
            return RoundHalfAwayToInt32(DrawBarline(kind, shape, 0, 0, 0, towardLeft, false, false) / 64.0);
        const std::vector<BarlineSlot> slots = CollectBarlineSlots(element, measure, top, true, false);
        int32_t high = INT_MIN;
        int32_t low = INT_MAX;
        for (size_t i = 0; i < slots.size(); ++i) {
            const IMTStaffInfo& info = element.staffInfos[i];
            if (info.hidden || info.inst.IsNonStaffSlot() || !IsBarlineStaff(slots[i].spec, false))
                continue;
            if (high == INT_MIN)
                high = slots[i].top;
            low = slots[i].bottom;
        }
        if (high == INT_MIN)
            return 0;
        return DrawBarlineVvpu(kind, shape, high, low, x * 64, towardLeft);
    }

    if (!draw) {
        // Measuring answers the widest group barline and, when a slot the
        // groups left takes a barline of its own, that barline's width: the
        // first such slot decides, so the slots' specs are looked up one by
        // one up to it, and no position is worked out.
        std::vector<uint8_t> done(element.staffInfos.size(), 0);
        const int32_t largest = DrawGroupBarlines(element, {}, measure, x, kind, shape, towardLeft, overridesGroups,
                                                  false, done, fillGroups);
        if (kind == kBarlineKindNone)
            return largest;
        int32_t lastVdu = -1;
        for (size_t i = 0; i < done.size(); ++i) {
            const IMTStaffInfo& info = element.staffInfos[i];
            if (done[i] || info.hidden)
                continue;
            if (lastVdu < 0)
                lastVdu = BarlineLastVdu(measure);
            const StaffSpec here = BarlineSlotSpec(info, measure, lastVdu);
            const bool eligible =
                endsSystem ? BarlineSlotEligible(info, here, here, true, backwardRepeat)
                           : BarlineSlotEligible(info, here, BarlineSlotSpec(info, int16_t(measure + 1), 0), false,
                                                 backwardRepeat);
            if (eligible)
                return std::max(largest,
                                RoundHalfAwayToInt32(DrawBarline(kind, shape, 0, 0, 0, towardLeft, false, false) / 64.0));
        }
        return largest;
    }

    // The groups' pass and the staves' own pass judge the same slots: they
    // are collected once (drawing a barline changes no record they read).
    const std::vector<BarlineSlot> slots = CollectBarlineSlots(element, measure, top, endsSystem, backwardRepeat);
    std::vector<uint8_t> done(element.staffInfos.size(), 0);
    int32_t largest =
        DrawGroupBarlines(element, slots, measure, x, kind, shape, towardLeft, overridesGroups, draw, done, fillGroups);
    if (kind == kBarlineKindNone)
        return largest;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (done[i])
            continue;
        const BarlineSlot& slot = slots[i];
        const IMTStaffInfo& info = element.staffInfos[i];
        if (!slot.eligible)
            continue;
        int32_t high = 0, low = 0;
        BarlineStaffExtent(slot, kind, &high, &low);
        BarlineColourKeeper colour;
        if (info.inst.inst == kBarlinePlaceholderStaff)
            SetElementColor(kPlaceholderBarlineColour, false, 0);
        else if (info.inst.IsNonStaffSlot() && colour.context)
            colour.context->SetColor(kNonStaffBarlineColour);
        largest = std::max(largest, DrawBarlineVvpu(kind, shape, high, low, x * 64, towardLeft));
    }
    return largest;
}

const IULIST& HeldScoreList::Get()
{
    if (!list)
        list.emplace(kScoreIUList);
    return *list;
}

std::vector<FillGroup> CollectFillGroups(HeldScoreList* scoreList)
{
    // The score's groups are list 0, the list NextGroupAtMeasure walks.
    constexpr uint16_t kGroupList = 0;
    std::vector<FillGroup> groups;
    uint16_t list = kGroupList;
    int16_t id = 0;
    FillGroup held;
    held.scoreList = scoreList;
    while (NextGroupKey(&list, &id, true) && list == kGroupList) {
        if (!held.group.Load(id, kGroupList))
            continue;
        held.id = id;
        groups.push_back(held);
    }
    return groups;
}

std::vector<FillGroup> LayoutGroups::ForFill()
{
    if (!collected) {
        groups = CollectFillGroups(&scoreList);
        collected = true;
    }
    return groups;
}
