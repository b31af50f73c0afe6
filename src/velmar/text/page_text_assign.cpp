/*
 * Stores page text assignments as pairs of consecutive incidents under a cmper, and works out on
 * which pages and where they show. Assignment index i occupies incidents 2i and 2i + 1, so the
 * code converts between index and incident around its record calls. Copying and deleting treat the
 * pair as one unit. The cmper doubles as the page number when a page's texts are moved or copied
 * whole, so the page ranges are rewritten afterwards.
 */
#include "velmar/text/page_text_assign.h"

#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int16_t kPageTextIncidences = 2;
// Set in an index passed to Save, this asks for a new assignment at the end. As 16384 it lies
// above the largest index Save accepts, 16382, so the two cannot clash.
constexpr int16_t kAppendIndexBit = 0x4000;
constexpr uint16_t kDeleteAllIndexBit = 0x8000;

// A part keeps its offsets (words 1, 2); its right-page offsets (words 6,
// 7) with bit 11; and the hidden bit 7, each group on its own.
const UnlinkGroups kPageTextGroups{12, 0x06u, 5, kPageTextHidden, 0xC0u, kPageTextRightPos};

// Makes the assignments under the cmper start and end on that page. Records just moved or copied
// there still carry the range of their former page.
void PageTextSetRangeOfAll(uint16_t cmper)
{
    const int16_t count = int16_t(CountOtherIncidents(kPageTextAssignTag, cmper) / kPageTextIncidences);
    for (int16_t i = 0; i < count; ++i) {
        PageTextAssign assign;
        if (!assign.Load(cmper, i))
            continue;
        assign.SetPageRange(int16_t(cmper), int16_t(cmper));
        assign.Save(cmper, i, true);
    }
}

}  // namespace

// On failure the object is reset to defaults, so no earlier values linger. The count is in
// assignments, not incidents, and is written even when the load fails; a negative index skips the
// read and gives 0.
bool PageTextAssign::Load(uint16_t cmper, int16_t index, int16_t* count)
{
    int16_t incidents = 0;
    const bool loaded = index >= 0 && LoadTypedOther(kPageTextAssignTag, cmper, int16_t(index * kPageTextIncidences),
                                                     kPageTextIncidences, this, &incidents);
    if (!loaded)
        *this = PageTextAssign();
    if (count)
        *count = int16_t(incidents / kPageTextIncidences);
    return loaded;
}

bool PageTextAssign::LoadByKey(const OtherRecKey& key)
{
    // The key must name the first half; the second is the incident after it. The 0x7FFF bound
    // below keeps that increment within int16_t.
    OtherRecKey second = key;
    second.incident = int16_t(key.incident + 1);
    auto* halves = reinterpret_cast<unsigned char*>(this);
    // The halves are written straight into the object's bytes, one record size apart, so the
    // members must keep the stored layout. A failed second read leaves the first half filled in,
    // hence the reset.
    const bool loaded = key.incident >= 0 && key.incident < 0x7FFF && LoadOtherRecordByKey(key, halves, nullptr) &&
                        LoadOtherRecordByKey(second, halves + kOtherRecordSize, nullptr);
    if (!loaded)
        *this = PageTextAssign();
    return loaded;
}

int16_t PageTextAssign::Save(uint16_t cmper, int16_t index, bool relink, int32_t) const
{
    const bool append = (index & kAppendIndexBit) != 0;
    if (!append && (index < 0 || index >= 0x7FFF / kPageTextIncidences))
        return -1;
    const int16_t incident = append ? kAppendIncident : int16_t(index * kPageTextIncidences);
    const int16_t stored =
        SaveTypedOther(kPageTextAssignTag, cmper, incident, kPageTextIncidences, this, &kPageTextGroups, relink);
    // The stored incident is turned back into an index: an append that lands at incident 6 answers
    // 3.
    return stored < 0 ? int16_t(-1) : int16_t(stored / kPageTextIncidences);
}

// Steps to the next assignment after the given cmper and index, going on into later cmpers. When
// none is left, the object is reset and the caller's cmper and index stay as they were.
bool PageTextAssign::FindNext(uint16_t* cmper, int16_t* index)
{
    if (!cmper || !index)
        return false;
    // The search starts from the second half of the current assignment: index 3 gives incident 7,
    // so the next first half under the same cmper is 8.
    const int32_t after = int32_t(*index) * kPageTextIncidences + 1;
    OtherRecKey key(kPageTextAssignTag, *cmper, GetCurrentRecordPartID(),
                    int16_t(after < 0 ? 0 : (after > 0x7FFF ? 0x7FFF : after)));
    if (*index < 0) {
        // Before the first assignment of the cmper: the first one counts.
        if (Load(*cmper, 0)) {
            *index = 0;
            return true;
        }
    }
    while (key.Next(kPageTextAssignTag) && key.tag == kPageTextAssignTag) {
        // Odd incidents are second halves and never start an assignment.
        if (key.incident % kPageTextIncidences != 0)
            continue;
        if (Load(key.cmp1, int16_t(key.incident / kPageTextIncidences))) {
            *cmper = key.cmp1;
            *index = int16_t(key.incident / kPageTextIncidences);
            return true;
        }
    }
    *this = PageTextAssign();
    return false;
}

int32_t PageTextAssign::CompareWithParts(uint16_t cmper, int16_t index)
{
    if (index < 0)
        return kLinkStateNothingToCompare;
    return CompareTypedOtherWithParts(kPageTextAssignTag, cmper, int16_t(index * kPageTextIncidences),
                                      kPageTextIncidences, kPageTextGroups);
}

void PageTextAssign::GetPosition(int16_t* x, int16_t* y, bool rightPage) const
{
    const bool right = rightPage && UsesRightPagePosition();
    if (x)
        *x = right ? rightpgXdisp : xdisp;
    if (y)
        *y = right ? rightpgYdisp : ydisp;
}

void PageTextAssign::SetPosition(int16_t x, int16_t y, bool rightPage)
{
    // The same test as in GetPosition, so a value set for a page side is read back for it. Without
    // separate right-page offsets, a change made on a right page moves the text on left pages too.
    if (rightPage && UsesRightPagePosition()) {
        rightpgXdisp = x;
        rightpgYdisp = y;
    } else {
        xdisp = x;
        ydisp = y;
    }
}

void PageTextAssign::GetPageRange(int16_t* first, int16_t* last) const
{
    if (first)
        *first = startPage;
    if (last)
        *last = endPage;
}

void PageTextAssign::SetPageRange(int16_t first, int16_t last)
{
    startPage = first;
    endPage = last;
}

bool DeletePageTextAssign(uint16_t cmper, int16_t index)
{
    // This is the sign bit, so any negative index, -1 included, deletes all assignments of the
    // cmper.
    if ((uint16_t(index) & kDeleteAllIndexBit) != 0)
        return DeleteOtherRecords(kPageTextAssignTag, cmper, 0, kIncidentAfterLast);
    if (index < 0 || index >= 0x7FFF / kPageTextIncidences)
        return false;
    return DeleteOtherRecords(kPageTextAssignTag, cmper, int16_t(index * kPageTextIncidences), kPageTextIncidences);
}

// Clears the pages from first to last inclusive, then answers the next higher page that has page
// texts, or 0 when there is none.
uint16_t DeletePageTextsOfPages(uint16_t from, uint16_t to)
{
    // The counter is wider than the page number; a 16-bit one would wrap at 65535 and never end
    // the loop.
    for (uint32_t page = from; page <= to; ++page)
        if (CountOtherIncidents(kPageTextAssignTag, uint16_t(page)) > 0)
            DeleteOtherRecords(kPageTextAssignTag, uint16_t(page), 0, kIncidentAfterLast);
    OtherRecKey key(kPageTextAssignTag, to, GetCurrentRecordPartID(), kIncidentAfterLast);
    if (key.Next(kPageTextAssignTag) && key.tag == kPageTextAssignTag && key.cmp1 > to)
        return key.cmp1;
    return 0;
}

bool MovePageTexts(uint16_t from, uint16_t to)
{
    if (!MoveOtherCmper(kPageTextAssignTag, from, to))
        return false;
    PageTextSetRangeOfAll(to);
    return true;
}

bool CopyPageTexts(uint16_t from, uint16_t to)
{
    if (!CopyOtherCmper(kPageTextAssignTag, from, to))
        return false;
    PageTextSetRangeOfAll(to);
    return true;
}

// Appends a copy under the other cmper and answers its new index, or -1. Unlike CopyPageTexts, it
// does not rewrite the page range.
int16_t CopyPageTextIncident(uint16_t cmper, int16_t index, uint16_t to)
{
    if (index < 0 || index >= 0x7FFF / kPageTextIncidences)
        return -1;
    const int16_t first = int16_t(index * kPageTextIncidences);
    if (!OtherRecordExists(kPageTextAssignTag, cmper, int16_t(first + 1)))
        return -1;
    const int16_t copied = CopyOtherIncident(kPageTextAssignTag, cmper, first, to);
    if (copied < 0)
        return -1;
    const int16_t second = CopyOtherIncident(kPageTextAssignTag, cmper, int16_t(first + 1), to);
    // The halves must land side by side with the first on an even incident: 4 and 5 make index 2,
    // while 5 and 6 would straddle two assignments and are removed again.
    if (second != copied + 1 || copied % kPageTextIncidences != 0) {
        // Never leave half an assignment behind (the later incident first).
        if (second > copied)
            DeleteOtherRecord(kPageTextAssignTag, to, second);
        DeleteOtherRecord(kPageTextAssignTag, to, copied);
        return -1;
    }
    return int16_t(copied / kPageTextIncidences);
}

int16_t MovePageTextIncident(uint16_t cmper, int16_t index, uint16_t to)
{
    const int16_t moved = CopyPageTextIncident(cmper, index, to);
    // The source goes only once the copy is complete. A successful copy also proves the index
    // non-negative, so this cannot turn into a delete-all.
    if (moved >= 0)
        DeletePageTextAssign(cmper, index);
    return moved;
}

bool PageTextAssign::IsOnPage(int32_t page, int32_t pageFlags) const
{
    // An end page of 0 leaves the range open: start 3, end 0 covers page 3 and everything after
    // it.
    if (page < startPage || (endPage != 0 && page > endPage))
        return false;
    const bool right = (pageFlags & 1) != 0;
    switch (GetPagesShown()) {
    case kPageTextRightPages:
        return right;
    case kPageTextLeftPages:
        return !right;
    default:
        return true;
    }
}

int32_t AlignedX(const ERECT& rect, int32_t alignment)
{
    if (alignment == 1)
        return rect.right;
    if (alignment == 2)
        return (rect.left + rect.right) / 2;
    return rect.left;
}

int32_t AlignedY(const ERECT& rect, int32_t alignment)
{
    if (alignment == 1)
        return rect.bottom;
    if (alignment == 2)
        return (rect.top + rect.bottom) / 2;
    return rect.top;
}

// The reference point before any offset; GetOffset answers the displacement separately. Each axis
// picks its own rectangle, so a text can align to the page edge horizontally and to the margins
// vertically.
void PageTextAssign::GetAnchorPoint(PageTextPoint* out, const ERECT& pageRect, const ERECT& marginRect,
                                    bool rightPage) const
{
    if (!out)
        return;
    const ERECT& horizontal = (flag & kPageTextHorizMargins) ? marginRect : pageRect;
    const ERECT& vertical = (flag & kPageTextVertMargins) ? marginRect : pageRect;
    out->x = AlignedX(horizontal, GetHorizAlign(rightPage));
    out->y = AlignedY(vertical, GetVertAlign());
}

PageTextPoint PageTextAssign::GetOffset(bool rightPage) const
{
    if (rightPage && UsesRightPagePosition())
        return PageTextPoint{rightpgXdisp, rightpgYdisp};
    return PageTextPoint{xdisp, ydisp};
}

int32_t PageTextAssign::GetLinkState(uint16_t cmper, int16_t index) const
{
    if (index < 0)
        return kLinkStateLinked;
    const int32_t state = CompareTypedOtherWithParts(kPageTextAssignTag, cmper, int16_t(index * kPageTextIncidences),
                                                     kPageTextIncidences, kPageTextGroups);
    // Having nothing to compare counts as linked here, whereas CompareWithParts reports that state
    // as it is.
    return state == kLinkStateNothingToCompare ? int32_t(kLinkStateLinked) : state;
}
