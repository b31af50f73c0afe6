/*
 * Loads and stores page records, derives page and margin rectangles from them, and searches them
 * to relate measures, systems and pages. Records are read for the current part, so the functions
 * that compare all parts make each one current in turn and then restore the first. A measure is
 * found by walking the systems to the one that holds it, then walking the pages to the one whose
 * range of systems includes that system. These walks start at 1 and end at the first missing
 * record, so a gap hides what follows it.
 */
#include "velmar/layout/page_spec.h"

#include <cstring>

#include "velmar/options/page_format.h"
#include "velmar/parts/part_id_walk.h"
#include "velmar/entry/entry_layout_hooks.h"
#include "velmar/db/current_state.h"
#include "velmar/db/document_switching.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_array_storage.h"
#include "velmar/layout/staff_system_spec.h"
#include "velmar/util/engine_math.h"

namespace {

// Passed as the length for both loading and saving, so it has to equal the size of PageSpec, which
// the header asserts.
constexpr int32_t kPageSpecBytes = 24;
// System numbers are 16 bits: a score laid out one measure a system can
// fill them all.
constexpr int32_t kLastStaffSystem = 0x7FFF;
constexpr int16_t kFullPagePercent = 100;

// A value at 100 / percent, half away from zero; a percent of 0 leaves it.
int32_t Enlarged(int32_t value, int16_t percent)
{
    // Guards the division below; a zeroed spec has percent 0.
    if (percent == 0)
        return value;
    // A value of 1000 at 80 percent becomes 1250, and -1 at 40 percent is -2.5, which rounds to
    // -3.
    return RoundHalfAwayToInt32(double(value) * 100.0 / double(percent));
}

// The four sides at 100 / percent when the page reduces.
void EnlargeWhenReduced(ERECT* rect, const PageSpec& spec)
{
    // Both conditions count: a percent other than 100 has no effect on the rectangle while the
    // reduce flag is clear.
    if (spec.percent == kFullPagePercent || (spec.pageflag & kPageflagReduce) == 0)
        return;
    rect->left = Enlarged(rect->left, spec.percent);
    rect->top = Enlarged(rect->top, spec.percent);
    rect->right = Enlarged(rect->right, spec.percent);
    rect->bottom = Enlarged(rect->bottom, spec.percent);
}

// Calls `visit` with the score and then every linked part current, and puts
// the current part back.
template <typename Visit>
void ForScoreAndParts(Visit visit)
{
    const uint16_t saved = CurrentPartID;
    SetCurrentPartID(0, false);
    visit(true);
    // GetNextPartID moves part on by itself, which is why the loop has no step of its own.
    for (int16_t part = 0; GetNextPartID(part);) {
        SetCurrentPartID(part, false);
        visit(false);
    }
    SetCurrentPartID(int16_t(saved), false);
}

int16_t CountLeadingBlanksOfCurrentPart()
{
    int16_t blanks = 0;
    // The 16-bit page number turns negative after 32767, and the condition then ends the walk. The
    // same loop form is used for the page searches below.
    for (int16_t page = 1; page > 0; ++page) {
        PageSpec spec;
        // A blank page after the first page with music is not a leading one, so the count stops at
        // the first page that is missing or not blank.
        if (!spec.Load(page) || !spec.IsBlankPage())
            break;
        ++blanks;
    }
    return blanks;
}

}  // namespace

// When the page cannot be loaded the spec keeps its zero defaults. The constructor does not report
// this.
PageSpec::PageSpec(int16_t page)
{
    Load(page);
}

void PageSpec::Clear()
{
    *this = PageSpec();
}

bool PageSpec::Load(int16_t page)
{
    if (page <= 0)
        return false;
    // Reading into a local spec leaves this one unchanged when the page is missing.
    PageSpec loaded;
    if (LoadOtherArrayData(kPageSpecTag, uint16_t(page), 0, &loaded, kPageSpecBytes, nullptr) == 0)
        return false;
    *this = loaded;
    return true;
}

bool PageSpec::Save(int16_t page) const
{
    if (page <= 0)
        return false;
    SaveOtherArrayData(kPageSpecTag, uint16_t(page), 0, this, kPageSpecBytes, true);
    return PageSpecExists(page);
}

// Sets every field except reserved. firstSystem is stored as passed, so a caller making a blank
// page has to include the blank bit.
void PageSpec::SetFromPageFormat(int16_t page, int16_t firstSystem, const PAGEFORMAT& format)
{
    if (page <= 0)
        return;
    height = format.PageHeight;
    width = format.PageWidth;
    stavestr = firstSystem;
    percent = format.PagePercent;
    // The flag is set even at 100 percent, where EnlargeWhenReduced leaves the sizes alone.
    pageflag = kPageflagReduce;
    const bool facing = format.UseFacingMargins != 0 && (page % 2) == 1;
    margTop = facing ? format.FacingTopMargin : format.TopMargin;
    margLeft = facing ? format.FacingLeftMargin : format.LeftMargin;
    margBottom = facing ? format.FacingBottomMargin : format.BottomMargin;
    margRight = facing ? format.FacingRightMargin : format.RightMargin;
    // Page 1 is odd and may just have taken the facing top margin, so its own top margin has to be
    // applied last to win.
    if (page == 1 && format.FirstPageOwnTopMargin != 0)
        margTop = format.FirstPageTopMargin;
}

void PageSpec::GetPageSize(ERECT* rect) const
{
    if (!rect)
        return;
    // The page starts at the origin; callers' rectangles start out empty.
    rect->left = 0;
    rect->bottom = 0;
    rect->top = height;
    rect->right = width;
    EnlargeWhenReduced(rect, *this);
}

namespace {

// With page 0, or a page that has no placement, the rectangle stays at the origin.
void MoveToPagePlacement(ERECT* rect, int16_t page)
{
    int32_t x = 0;
    int32_t y = 0;
    if (page == 0 || !FindPagePlacement(page, &x, &y))
        return;
    rect->left += x;
    rect->right += x;
    rect->top += y;
    rect->bottom += y;
}

}  // namespace

void PageSpec::GetPageRect(ERECT* rect, int16_t page) const
{
    if (!rect)
        return;
    // The size is enlarged before the move, so the placement offsets are added as they are and not
    // scaled.
    GetPageSize(rect);
    MoveToPagePlacement(rect, page);
}

void PageSpec::ComputeMarginRect(ERECT* rect) const
{
    if (!rect)
        return;
    rect->left = margLeft;
    // margTop is negative inward: a height of 3000 with -200 puts the top at 2800. If the margins
    // cross, the top is raised to the bottom margin, giving an empty rectangle instead of an
    // inverted one. The right side follows the same rule.
    rect->top = height + margTop;
    if (rect->top < margBottom)
        rect->top = margBottom;
    rect->right = width + margRight;
    if (rect->right < margLeft)
        rect->right = margLeft;
    rect->bottom = margBottom;
    // Crossing margins are settled in unreduced units first, then all four sides are scaled
    // together.
    EnlargeWhenReduced(rect, *this);
}

void PageSpec::GetMarginRect(ERECT* rect, int16_t page) const
{
    if (!rect)
        return;
    ComputeMarginRect(rect);
    MoveToPagePlacement(rect, page);
}

// Height 3000 with margins -200 and 200 at 50 percent gives 6000 - 400 - 400 = 5200. Unlike the
// rectangles, this does not look at the reduce flag, rounds each term separately and can go
// negative when the margins exceed the height.
int32_t PageSpec::GetLayoutSpace() const
{
    return Enlarged(height, percent) + Enlarged(margTop, percent) - Enlarged(margBottom, percent);
}

int32_t PageSpec::GetTotalSystemHeight(const PageSpec* next, bool stopAtNext, bool withMargins) const
{
    int32_t total = 0;
    const int16_t nextFirst = next ? next->stavestr : int16_t(0);
    // A page with no first system, or a blank one whose bit 15 makes the number negative, adds
    // nothing.
    for (int16_t system = stavestr; system > 0; ++system) {
        // With this page starting at system 5 and the next at 8, systems 5, 6 and 7 are summed.
        // When the next page has no first system, the sum runs on to the last existing system.
        if (stopAtNext && nextFirst != 0 && system >= nextFirst)
            break;
        StaffSystemSpec spec;
        if (!spec.Load(system))
            break;
        total += spec.GetHeight(withMargins);
    }
    return total;
}

bool PageSpecExists(int16_t page)
{
    return page > 0 && OtherRecordExists(kPageSpecTag, uint16_t(page), 0);
}

void DeletePageSpec(int16_t page)
{
    // The range covers every incident stored under the page number, not just the first.
    if (page > 0)
        DeleteOtherRecords(kPageSpecTag, uint16_t(page), 0, kIncidentAfterLast);
}

bool NextPageSpec(int16_t* page)
{
    // 0x7FFF is the last possible page, and adding one to it would leave the 16-bit range.
    if (!page || *page >= 0x7FFF)
        return false;
    STVLIST<uint16_t> pages;
    // Any negative page starts the search at 1, as 0 does. From page 3, with 7 stored next, the
    // answer is 7: gaps are skipped here, while GetPageCount stops at them.
    const uint16_t from = uint16_t(*page < 0 ? 1 : *page + 1);
    if (!CollectOtherCmpers(kPageSpecTag, from, 0x7FFF, pages) || pages.GetCount() == 0)
        return false;
    *page = int16_t(pages.GetItems()[0]);
    return *page > 0;
}

bool IsPageBlank(int16_t page)
{
    PageSpec spec;
    return spec.Load(page) && spec.IsBlankPage();
}

// Pages 1, 2 and 4 count as 2.
int16_t GetPageCount()
{
    int16_t count = 0;
    while (count < 0x7FFF && PageSpecExists(int16_t(count + 1)))
        ++count;
    return count;
}

int16_t GetMaxPageCountOfParts()
{
    int16_t most = 0;
    ForScoreAndParts([&most](bool) {
        const int16_t count = GetPageCount();
        if (count > most)
            most = count;
    });
    return most;
}

void CountLeadingBlankPages(int16_t* largest, int16_t* current)
{
    // Taken before the walk, because ForScoreAndParts changes the current part while it runs.
    const uint16_t currentPart = uint16_t(GetCurrentRecordPartID());
    int16_t most = 0;
    int16_t own = 0;
    ForScoreAndParts([&](bool) {
        const int16_t blanks = CountLeadingBlanksOfCurrentPart();
        if (blanks > most)
            most = blanks;
        if (uint16_t(GetCurrentRecordPartID()) == currentPart)
            own = blanks;
    });
    if (largest)
        *largest = most;
    if (current)
        *current = own;
}

// With 3 leading blanks at most and 1 in the current part, page 2 becomes 4 in direction 0, and
// page 4 becomes 2 in the other direction. Page 1 is itself a leading blank here and stays 1.
int16_t AdjustPageNumberForBlankPages(int16_t page, int32_t direction, bool nonPositive)
{
    int16_t largest = 0;
    int16_t current = 0;
    CountLeadingBlankPages(&largest, &current);
    if (direction == 0) {
        if ((nonPositive && page <= 0) || page > current)
            return int16_t(page + largest - current);
    } else if (page > current) {
        return int16_t(page + current - largest);
    }
    return page;
}

int16_t GetSystemOfMeasure(int16_t measure)
{
    // The counter is 32 bits wide because a 16-bit one could not pass 0x7FFF to end the loop.
    for (int32_t system = 1; system <= kLastStaffSystem; ++system) {
        StaffSystemSpec spec;
        if (!spec.Load(int16_t(system)))
            break;
        if (spec.ContainsMeasure(measure))
            return int16_t(system);
    }
    return 0;
}

int16_t GetPageOfSystem(int16_t system)
{
    if (system == 0 || !SystemSpecExists(system))
        return 0;
    int16_t found = 0;
    for (int16_t page = 1; page > 0; ++page) {
        PageSpec spec;
        // Pages must be in system order. With first systems 1, 5 and 9, system 6 stops at the
        // third page and the second is the answer.
        if (!spec.Load(page) || system < spec.stavestr)
            break;
        // Blank pages and pages without a first system are passed over, so the last page that
        // really starts a system is kept.
        if (spec.stavestr > 0)
            found = page;
        if (spec.stavestr == system)
            break;
    }
    return found;
}

int16_t GetPageOfMeasure(int16_t measure)
{
    const int16_t system = GetSystemOfMeasure(measure);
    return system == 0 ? int16_t(0) : GetPageOfSystem(system);
}

bool AnyPageWithoutSystems()
{
    for (int16_t page = 1; page > 0; ++page) {
        PageSpec spec;
        if (!spec.Load(page))
            return false;
        // A page marked blank has bit 15 set, so it is not zero and does not count here.
        if (spec.stavestr == 0)
            return true;
    }
    return false;
}
