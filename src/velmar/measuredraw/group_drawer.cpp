/*
 * Draws the bracket and the name of one staff group in one staff system and leaves a report with
 * the drawn bounds of each. A load, from the page's staff trackers or from a system being laid
 * out, narrows the group's slot range to its outermost shown staves and hands the result to Take
 * once its checks have passed. DrawBracket and DrawName work from that state, so a load must have
 * succeeded first. The name is laid out on first use and kept in nameBlock until the next load
 * drops it. Both parts draw through DrawGroupPart, which handles marker, colour and bounds.
 */
#include "velmar/measuredraw/group_drawer.h"

#include <new>

#include "velmar/layout/placeholder_names.h"
#include "velmar/options/bracket_name_options.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/reports/staff_trackers.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/shapes/shape_list.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/util/engine_math.h"
#include "velmar/records/fontspec.h"

namespace {

// Default-font entries of group names.
constexpr int32_t kGroupFullNameFont = 33;
constexpr int32_t kGroupAbbrNameFont = 39;
constexpr int32_t kNameVerticalAlign = kAnchorMiddleY;

int32_t GroupVvpu64ToVvpu(int32_t value)
{
    return RoundHalfAwayToInt32(double(value) / 64.0);
}

// The tracker of the first slot from `slot` on, stepping by `step`, whose
// staff is shown; 0 when none is left before `stop`.
int16_t FindShownSlot(int16_t system, int16_t slot, int16_t stop, int32_t step, IMTRACKER* out)
{
    // The counter is 32 bits wide, so stepping past either end of the int16_t range cannot wrap. A
    // slot without a tracker ends the search even if shown slots follow. On success `out` holds
    // the tracker of the slot answered.
    for (int32_t s = slot; step > 0 ? s <= stop : s >= stop; s += step) {
        if (!FindSlotTracker(system, int16_t(s), out))
            return 0;
        if (!out->hidden)
            return int16_t(s);
    }
    return 0;
}

// Draws a bracket or a name inside its object marker, in the group colour,
// within a group drawn-bounds frame, and gives the report the drawn bounds
// and the marker's reference.
template <class Draw>
void DrawGroupPart(int32_t markerKind, Report_Object* owner, Report_Object& report, Draw draw)
{
    // Built first and so destroyed last, the marker encloses the colour changes and the drawing.
    // Without an owner, the report itself is the marker's object.
    StObjectMarker marker(markerKind, owner ? owner : &report);
    COLORREF kept = 0;
    GetDrawColor(&kept);
    SetElementColor(kTextElementGroupName, false, 0);
    DrawBounds frame;
    frame.Begin(kDrawBoundsGroup);
    draw();
    EndDrawBounds(frame, true);
    // The bounds are read after the frame has ended and the reference while the marker still
    // exists, so the report is complete when the caller adds it to the page's list.
    report.SetBoundsFromFixedRect(frame.GetRect());
    report.displayObjectId = marker.GetObjectId();
    SetDrawColor(kept);
}

template <class Report>
Report MakeGroupReport(const GroupSpec& group, int16_t groupId, int16_t system)
{
    Report report;
    report.startInst = group.startInst;
    report.endInst = group.endInst;
    report.groupId = groupId;
    report.system = system;
    return report;
}

}  // namespace

GroupNamePosition ComputeGroupNamePosition(const GroupSpec& group, int32_t x, int32_t topY, int32_t bottomY,
                                           bool abbreviated)
{
    GroupNamePosition pos;
    int32_t h = 0;
    int32_t v = 0;
    // The flag selects the whole set at once: a group's own offsets are never combined with the
    // default justification or alignment.
    if (abbreviated ? group.GetNameWordBit14() : group.GetNameWordBit13()) {
        h = abbreviated ? group.abrvNameXadj : group.fullNameXadj;
        v = abbreviated ? group.abrvNameYadj : group.fullNameYadj;
        pos.justification = abbreviated ? group.GetNameWordBits3to5() : group.GetNameWordBits0to2();
        pos.alignment = abbreviated ? group.GetFlagField2() : group.GetFlagField0();
        pos.option = abbreviated ? group.GetFlagBit14() : group.GetFlagBit15();
    } else {
        const GroupNamePos& fallback = abbreviated ? DefaultGroupAbbrNamePos : DefaultGroupFullNamePos;
        h = fallback.horizAdjust;
        v = fallback.vertAdjust;
        pos.justification = fallback.GetJustifyBits();
        pos.alignment = fallback.GetAlignBits();
        pos.option = fallback.GetFlagBit15();
    }
    pos.x = x + h;
    // The staff edges are in 1/64 VVPU but v is added in whole VVPU, so only the midpoint is
    // converted. With topY 6400, bottomY 1280 and v 5, the midpoint is 3840, or 60 VVPU, and y
    // becomes 65.
    pos.y = GroupVvpu64ToVvpu((topY + bottomY) / 2) + v;
    return pos;
}

bool DrawGroupNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t groupId, const GroupSpec& group, int32_t x, int32_t topY,
                        int32_t bottomY, bool abbreviated, bool placeholderAllowed)
{
    if (!block)
        return false;
    const int16_t id = abbreviated ? group.abrvNameID : group.fullNameID;
    // The flag counts only when there is a name text to hide; with id 0 it is ignored and the
    // placeholder can still appear.
    if (id != 0 && !group.IsFlagBit15Clear())
        return false;
    const bool placeholder = placeholderAllowed && GlobalGState.ShowsHidden();
    if (id == 0 && !placeholder)
        return false;
    const GroupNamePosition pos = ComputeGroupNamePosition(group, x, topY, bottomY, abbreviated);
    const TextColorAttributes attributes{false, false, kTextElementGroupName};
    const int32_t fontEntry = abbreviated ? kGroupAbbrNameFont : kGroupFullNameFont;
    if (id != 0 && block->LoadInFrame(uint16_t(id), pos.x, pos.y, pos.alignment, kNameVerticalAlign, fontEntry,
                                      pos.justification, pos.option, attributes))
        return true;
    // Also reached with a non-zero id when LoadInFrame answers false, so such a group falls back
    // to its placeholder if one is allowed.
    if (!placeholder)
        return false;
    char text[kPlaceholderNameSize] = {};
    FormatDefaultGroupName(groupId, text, kPlaceholderNameSize);
    FONTSPEC font{};
    font.SetFromDefault(fontEntry);
    return block->SetTextAndFrame(text, pos.x, pos.y, pos.alignment, kNameVerticalAlign, font, pos.justification,
                                  pos.option, attributes);
}

GroupDrawer::~GroupDrawer()
{
    DropNameBlock();
}

void GroupDrawer::DropNameBlock()
{
    delete nameBlock;
    nameBlock = nullptr;
}

bool GroupDrawer::Load(const IULIST& list, int16_t systemNumber, int16_t id, int32_t top, int32_t leftX,
                       const StaffSystemSpec* spec)
{
    // The laid-out name belongs to the previous load, so it goes even if this load fails. The
    // other fields then keep their earlier values.
    DropNameBlock();
    GroupSpec loaded;
    if (!loaded.Load(id, 0))
        return false;
    int16_t startSlot = 0;
    int16_t endSlot = 0;
    loaded.GetSlotRange(list, &startSlot, &endSlot, true);
    if (startSlot == 0 || endSlot == 0)
        return false;
    IMTRACKER first;
    IMTRACKER last;
    const int16_t shownFirst = FindShownSlot(systemNumber, startSlot, endSlot, +1, &first);
    if (shownFirst == 0)
        return false;
    // Searching back only as far as shownFirst keeps the range in order. With slots 2 to 5, of
    // which 2 and 5 are hidden, the results are 3 and 4; a single shown staff gives the same slot
    // twice.
    const int16_t shownLast = FindShownSlot(systemNumber, endSlot, shownFirst, -1, &last);
    if (shownLast == 0)
        return false;

    Take(loaded, id, systemNumber, top, leftX, list, shownFirst, shownLast, first.topLineY * 64, last.bottomLineY * 64);
    if (spec)
        systemSpec = *spec;
    else
        systemSpec.Load(systemNumber);
    return true;
}

void GroupDrawer::Take(const GroupSpec& loaded, int16_t id, int16_t systemNumber, int32_t top, int32_t leftX,
                       const IULIST& list, int16_t shownFirst, int16_t shownLast, int32_t firstTop,
                       int32_t lastBottom)
{
    group = loaded;
    groupId = id;
    system = systemNumber;
    systemTop = top;
    left = leftX;
    firstSlot = shownFirst;
    lastSlot = shownLast;
    // HasBracket compares these staves rather than the slots, so they have to change together with
    // firstSlot and lastSlot.
    firstStaff = list.GetInstFromSlot(shownFirst, kAnySlotKind, &firstSlotData);
    lastStaff = list.GetInstFromSlot(shownLast, kAnySlotKind, &lastSlotData);
    topY = firstTop;
    bottomY = lastBottom;
}

bool GroupDrawer::LoadFromSystem(const StaffSystemInfo& info, int16_t id, int32_t top, int32_t leftX)
{
    DropNameBlock();
    GroupSpec loaded;
    if (!loaded.Load(id, 0))
        return false;
    int16_t startSlot = 0;
    int16_t endSlot = 0;
    loaded.GetSlotRange(info.staffList, &startSlot, &endSlot, true);
    if (startSlot == 0 || endSlot == 0)
        return false;
    IMTStaffInfo first;
    IMTStaffInfo last;
    int16_t shownFirst = startSlot;
    while (info.GetStaffInfo(shownFirst, &first) && first.hidden)
        ++shownFirst;
    // The loop ends at a shown staff or where no info is found; a slot past the last info means
    // that no shown staff was left.
    if (shownFirst > info.CountStaffInfos())
        return false;
    int16_t shownLast = endSlot;
    while (shownLast >= 1 && info.GetStaffInfo(shownLast, &last) && last.hidden)
        --shownLast;
    // Neither walk stops at the far end of the group's range, so the order test is what rejects a
    // fully hidden group. If slots 2 to 4 are hidden while 1 and 5 are shown, the walks give 5 and
    // 1, and the load fails.
    if (shownLast < 1 || !info.GetStaffInfo(shownLast, &last) || shownLast < shownFirst)
        return false;
    Take(loaded, id, info.system, top, leftX, info.staffList, shownFirst, shownLast, first.topLineY,
         last.barlineBottomY);
    systemSpec = info.spec;
    return true;
}

bool GroupDrawer::PrepareName()
{
    // Later calls reuse the block until the next load. A failed attempt leaves the pointer null,
    // so the next call tries again.
    if (nameBlock)
        return true;
    nameBlock = new (std::nothrow) ALIGNED_TEXT_BLOCK();
    if (!nameBlock)
        return false;
    const bool abbreviated = !StaffSystemSpec::ShowsFullNames(system, systemSpec);
    if (!DrawGroupNameBlock(nameBlock, groupId, group, left, topY, bottomY, abbreviated, showDefaultGroupNames)) {
        DropNameBlock();
        return false;
    }
    return true;
}

bool GroupDrawer::HasBracket() const
{
    return group.bracID != 0 && ((group.bracFlag & kBracketOverOneStaff) != 0 || firstStaff != lastStaff);
}

bool GroupDrawer::DrawBracket(Report_Object* owner)
{
    if (!HasBracket())
        return false;
    auto report = MakeGroupReport<Group_Bracket_Object>(group, groupId, system);
    DrawGroupPart(kObjectMarkerBracket, owner, report, [&] {
        const ShapeListItem bracket{group.bracID, group.bracPos, group.bracTop, group.bracBot, group.bracFlag};
        bracket.Draw(GroupVvpu64ToVvpu(topY), GroupVvpu64ToVvpu(bottomY), left, 1);
    });
    AddGroupBracketReport(report);
    return true;
}

bool GroupDrawer::DrawName(Report_Object* owner)
{
    // The name is prepared before the report and the marker are made, so a group with no name to
    // show leaves neither behind.
    if (!PrepareName())
        return false;
    auto report = MakeGroupReport<Group_Name_Object>(group, groupId, system);
    DrawGroupPart(kObjectMarkerGroupName, owner, report, [&] { DrawTextBlockGrowingBounds(*nameBlock); });
    AddGroupNameReport(report);
    return true;
}
