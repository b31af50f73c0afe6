#include "velmar/text/page_text_assign.h"

#include "velmar/db/record_access_other.h"
#include "velmar/records/typed_record.h"

namespace {

constexpr int16_t kPageTextIncidences = 2;
constexpr int16_t kAppendIndexBit = 0x4000;

// A part keeps its offsets, its right-page words and bits 7 and 11.
const UnlinkGroups kPageTextGroups{12, 0xC6u, 5, kPageTextHidden | kPageTextRightPos};

}  // namespace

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

int16_t PageTextAssign::Save(uint16_t cmper, int16_t index) const
{
    const bool append = (index & kAppendIndexBit) != 0;
    const int16_t incident = append ? kAppendIncident : int16_t(index * kPageTextIncidences);
    const int16_t stored =
        SaveTypedOther(kPageTextAssignTag, cmper, incident, kPageTextIncidences, this, &kPageTextGroups, false);
    return stored < 0 ? int16_t(-1) : int16_t(stored / kPageTextIncidences);
}

bool PageTextAssign::IsOnPage(int32_t page, int32_t pageFlags) const
{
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
    return state == kLinkStateNothingToCompare ? int32_t(kLinkStateLinked) : state;
}
