/*
 * Lays out, draws and reports staff names, and measures how far they reach to the left.
 * LayoutStaffNameBlock decides between the stored text and a placeholder, and
 * PrepareStaffNameBlock feeds it from a staff spec. The two drawing functions share DrawNameBlock
 * and differ in where the spec comes from and where the report goes: one is handed the spec and
 * stores the report by system number, the other uses a StaffSystemInfo for both.
 * StaffNamesLeftEdge runs the same layout without drawing, so its bounds match the drawn names.
 */
#include "velmar/measuredraw/staff_names.h"

#include <algorithm>


#include "velmar/layout/placeholder_names.h"
#include "velmar/reports/page_reports.h"
#include "velmar/reports/staff_system_info.h"
#include "velmar/util/program_option_flags.h"
#include "velmar/layout/view_mode.h"
#include "velmar/db/current_state.h"
#include "velmar/graphics/draw_bounds.h"
#include "velmar/graphics/draw_color.h"
#include "velmar/graphics/element_color.h"
#include "velmar/graphics/gstate.h"
#include "velmar/graphics/object_marker.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/staff_spec.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/options/default_fonts.h"
#include "velmar/records/fontspec.h"

namespace {

// Text block kinds (default-font entries) of the two names.
constexpr int32_t kFullNameKind = 31;
constexpr int32_t kAbbrNameKind = 32;
// The view mode whose screen shows no staff names.
constexpr int32_t kNamelessViewMode = kStudioViewMode;

bool OnScreen()
{
    return (GlobalGState.GetOutputKind() & kOutputScreen) != 0;
}

}  // namespace

bool LayoutStaffNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                          uint16_t textNumber, bool* hidden, bool* modified, bool placeholderAllowed,
                          const NAMEPOS& position)
{
    // The flags are not written on this return, so callers should initialise them.
    if (!block)
        return false;
    int16_t dx = 0;
    int16_t dy = 0;
    position.GetOffsets(&dx, &dy);
    x += dx;
    y += dy;
    const bool isHidden = position.IsHidden();
    // The comparison with the parts is made only for a position that has both a kind and an id;
    // any result other than 1 counts as not modified.
    const bool isModified = position.GetKind() != 0 && position.GetId() != 0 &&
                            CompareNamePosWithParts(position.GetKind(), position.GetId()) == 1;
    // Both flags are written before the returns below, so a caller learns them even when no block
    // is laid out.
    if (hidden)
        *hidden = isHidden;
    if (modified)
        *modified = isModified;
    // A hidden name is laid out for the screen alone; for other output the function ends here.
    if (isHidden && !OnScreen())
        return false;

    const TextColorAttributes attributes{isHidden, isModified, kTextElementStaffName};
    const int32_t kind = abbreviated ? kAbbrNameKind : kFullNameKind;
    // A text number of 0 means no stored name. A text that fails to load is treated the same way
    // and falls through to the placeholder.
    if (textNumber != 0 && block->LoadInFrame(textNumber, x, y, position.GetAlignBits(), kAnchorTop, kind,
                                              position.GetJustifyBits(), position.GetFlag15(), attributes))
        return true;
    // Placeholders stand in for missing names on the screen only and never reach other output.
    if (!placeholderAllowed || !OnScreen())
        return false;
    char name[kPlaceholderNameSize] = {};
    MakeStaffPlaceholderName(staff, name);
    // The placeholder has no stored text to bring its own font, so it takes the default font of
    // the same kind, full or abbreviated.
    FONTSPEC font{};
    font.SetFromDefault(kind);
    return block->SetTextAndFrame(name, x, y, position.GetAlignBits(), kAnchorTop, font, position.GetJustifyBits(),
                                  position.GetFlag15(), attributes);
}

bool PrepareStaffNameBlock(ALIGNED_TEXT_BLOCK* block, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                           const StaffSpec& spec, bool* hidden, bool* modified, bool placeholderAllowed,
                           const NAMEPOS* position)
{
    // Declared outside the if because position may point to it until the call below returns.
    NAMEPOS own;
    if (!position) {
        spec.GetNamePosition(abbreviated, &own);
        position = &own;
    }
    return LayoutStaffNameBlock(block, staff, x, y, abbreviated, spec.GetNameBlock(abbreviated), hidden, modified,
                                placeholderAllowed, *position);
}

namespace {

// Draws a laid-out name block inside its marker and drawn-bounds frame and
// fills the report; the caller keeps it.
void DrawNameBlock(ALIGNED_TEXT_BLOCK& block, int16_t system, int16_t staff, bool hidden, bool modified,
                   Report_Object* target, StaffName_Object* report)
{
    // Created before drawing and alive until the function ends; its object id goes into the
    // report. The marker is given the caller's target when there is one, but the fields below are
    // filled in the local report either way.
    StObjectMarker marker(kObjectMarkerStaffName, target ? target : report);
    DrawBounds frame;
    frame.Begin(kDrawBoundsStaffName);
    // The caller's colour is saved here and set again as the last step, since the element colour
    // replaces it.
    COLORREF kept = 0;
    GetDrawColor(&kept);
    (void)modified;  // element colours carry no colour for part-changed names
    SetElementColor(kTextElementStaffName, hidden, 0);
    DrawTextBlockGrowingBounds(block);
    EndDrawBounds(frame, true);
    report->system = system;
    report->staff = staff;
    // The rectangle is read only after EndDrawBounds, when the text has been drawn and the frame
    // closed.
    report->SetBoundsFromFixedRect(frame.GetRect());
    report->displayObjectId = marker.GetObjectId();
    SetDrawColor(kept);
}

bool NamesHiddenInView()
{
    return OnScreen() && GetPageReportViewMode() == kNamelessViewMode;
}

}  // namespace

bool DrawStaffName(int16_t staff, int32_t x, int32_t y, int16_t system, const StaffSpec& spec, uint16_t staffListId,
                   Report_Object* target)
{
    // Whether the name is shown can differ between the score and a part; a non-zero CurrentPartID
    // selects the part's setting.
    if (NamesHiddenInView() || !spec.IsNameShown(CurrentPartID != 0))
        return false;
    // The caller does not choose the form here: a system that does not show full names gets the
    // abbreviated ones.
    const bool abbreviated = !SystemShowsFullNames(system);
    ALIGNED_TEXT_BLOCK block;
    bool hidden = false;
    bool modified = false;
    if (!PrepareStaffNameBlock(&block, staff, x, y, abbreviated, spec, &hidden, &modified,
                               GetProgramOption(kOptionShowDefaultStaffNames) != 0, nullptr))
        return false;
    StaffName_Object report;
    DrawNameBlock(block, system, staff, hidden, modified, target, &report);
    // Reports are kept by slot, not by staff number, so the staff is looked up in the given list
    // first. Nothing is stored when no name was drawn.
    StoreStaffNameReport(system, GetSlotFromInst(staffListId, staff), report);
    return true;
}

bool DrawStaffNameInSystem(StaffSystemInfo& system, int16_t staff, int32_t x, int32_t y, bool abbreviated,
                           Report_Object* target)
{
    if (NamesHiddenInView())
        return false;
    const int16_t slot = system.staffList.GetSlotFromInst(staff);
    IMTStaffInfo info;
    // Slot 0 means the staff is not in this system; the test comes first so that GetStaffInfo is
    // not asked for it.
    if (slot == 0 || !system.GetStaffInfo(slot, &info))
        return false;
    if (!info.staffSpec.IsNameShown(CurrentPartID != 0))
        return false;
    ALIGNED_TEXT_BLOCK block;
    bool hidden = false;
    bool modified = false;
    if (!PrepareStaffNameBlock(&block, staff, x, y, abbreviated, info.staffSpec, &hidden, &modified,
                               GetProgramOption(kOptionShowDefaultStaffNames) != 0, nullptr))
        return false;
    StaffName_Object report;
    DrawNameBlock(block, system.system, staff, hidden, modified, target, &report);
    // The report goes into the system object passed in, which is why that parameter is not const.
    system.SetStaffNameReport(slot, report);
    return true;
}

// Returns the smaller of the given edge and the leftmost name's edge, so it never lies to the
// right of left. With left 500, a name starting at 320 gives 320, and one starting at 600 leaves
// 500.
int32_t StaffNamesLeftEdge(const StaffSystemInfo& system, int32_t left, bool abbreviated)
{
    int32_t edge = left;
    if (NamesHiddenInView())
        return edge;
    for (const IMTStaffInfo& info : system.staffInfos) {
        if (info.inst.IsNonStaffSlot() || info.staffSpec.IsStaffHidden() ||
            !info.staffSpec.IsNameShown(CurrentPartID != 0))
            continue;
        ALIGNED_TEXT_BLOCK block;
        // A hidden name is drawn only on the screen, where its place never
        // moves the staves.
        if (!PrepareStaffNameBlock(&block, info.inst.inst, left, info.inst.separ, abbreviated, info.staffSpec,
                                   nullptr, nullptr, false, nullptr))
            continue;
        ERECT bounds = block.GetFrameRect();
        // A frame without width says nothing about the reach of a name and is passed over.
        if (bounds.right > bounds.left)
            edge = std::min(edge, bounds.left);
    }
    return edge;
}
