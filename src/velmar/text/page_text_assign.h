// PageTextAssign: a text block placed on one page (cmper = the page) or on a
// range of pages (cmper 0): other record 194, two 12-byte incidences per
// assignment, partially shared with the linked parts (a part keeps its own
// position and hidden bit once it changes them).
//
// In a part, a save unlinks the offsets (xdisp, ydisp) when they change, the
// right-page offsets with their switch bit when either changes, and the
// hidden bit when it changes; block and page range stay shared.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"

class Report_Object;
struct OtherRecKey;

constexpr uint16_t kPageTextAssignTag = 194;

enum : uint16_t {
    kPageTextPagesMask = 0x0003,     // 0, 3 every page, 1 right pages, 2 left pages
    kPageTextLeftAlignMask = 0x000C,
    kPageTextRightAlignMask = 0x0030,
    kPageTextHorizMargins = 0x0040,  // horizontal reference: the margin rectangle
    kPageTextHidden = 0x0080,
    kPageTextVertAlignMask = 0x0300,
    kPageTextVertMargins = 0x0400,   // vertical reference: the margin rectangle
    kPageTextRightPos = 0x0800,      // right pages use rightpgXdisp, rightpgYdisp
};

enum : int32_t {
    kPageTextAllPages = 0,
    kPageTextRightPages = 1,
    kPageTextLeftPages = 2,
};

struct PageTextPoint {
    int32_t x = 0;
    int32_t y = 0;
};

class PageTextAssign {
public:
    PageTextAssign() = default;
    PageTextAssign(uint16_t cmper, int16_t index) { Load(cmper, index); }

    // True when both incidences exist; otherwise the payload is emptied.
    bool Load(uint16_t cmper, int16_t index, int16_t* count = nullptr);
    // The payload whose first incidence is at the key.
    bool LoadByKey(const OtherRecKey& key);
    // Index with bit 0x4000 appends; answers the index stored at, -1 when
    // the record could not be stored. In a part the changed groups are
    // unlinked first unless `relink`; `detail` is passed on with it.
    int16_t Save(uint16_t cmper, int16_t index, bool relink = false, int32_t detail = 0) const;
    // The next assignment after (cmper, index) in key order, loaded; false
    // at the end.
    bool FindNext(uint16_t* cmper, int16_t* index);
    // The manager's comparison with the parts (the position, right-page and
    // hidden groups not compared).
    static int32_t CompareWithParts(uint16_t cmper, int16_t index);

    // Page b in startPage .. endPage (endPage 0: no end) and the page side
    // matching: `pageFlags` bit 0 set for a right (odd) page.
    bool IsOnPage(int32_t page, int32_t pageFlags) const;
    // The reference point: x from the horizontal alignment of the page side
    // applied to the rectangle bit 6 chooses, y from the vertical alignment
    // applied to the rectangle bit 10 chooses.
    void GetAnchorPoint(PageTextPoint* out, const ERECT& pageRect, const ERECT& marginRect, bool rightPage) const;
    // The link state over the two incidences in the current part (2 = fully
    // linked; also in the score and for a missing record).
    int32_t GetLinkState(uint16_t cmper, int16_t index) const;

    int32_t GetPagesShown() const { return flag & kPageTextPagesMask; }
    int32_t GetLeftAlign() const { return (flag & kPageTextLeftAlignMask) >> 2; }
    int32_t GetRightAlign() const { return (flag & kPageTextRightAlignMask) >> 4; }
    int32_t GetHorizAlign(bool rightPage) const { return rightPage ? GetRightAlign() : GetLeftAlign(); }
    int32_t GetVertAlign() const { return (flag & kPageTextVertAlignMask) >> 8; }
    bool IsHidden() const { return (flag & kPageTextHidden) != 0; }
    bool UsesRightPagePosition() const { return (flag & kPageTextRightPos) != 0; }
    // The offsets of the page side: the right-page pair on right pages when
    // bit 11 is set.
    PageTextPoint GetOffset(bool rightPage) const;
    int16_t GetTextBlockID() const { return block; }
    void GetPosition(int16_t* x, int16_t* y, bool rightPage) const;
    void SetPosition(int16_t x, int16_t y, bool rightPage);
    void GetPageRange(int16_t* first, int16_t* last) const;
    void SetPageRange(int16_t first, int16_t last);
    void SetPagesShown(int32_t pages) { SetFlagField(kPageTextPagesMask, 0, pages); }
    void SetLeftAlign(int32_t alignment) { SetFlagField(kPageTextLeftAlignMask, 2, alignment); }
    void SetRightAlign(int32_t alignment) { SetFlagField(kPageTextRightAlignMask, 4, alignment); }
    void SetVertAlign(int32_t alignment) { SetFlagField(kPageTextVertAlignMask, 8, alignment); }
    void SetHidden(bool on) { SetFlagField(kPageTextHidden, 7, on ? 1 : 0); }
    void SetUsesRightPagePosition(bool on) { SetFlagField(kPageTextRightPos, 11, on ? 1 : 0); }
    bool UsesPageEdgesHorizontally() const { return (flag & kPageTextHorizMargins) != 0; }
    void SetPageEdgesHorizontally(bool on) { SetFlagField(kPageTextHorizMargins, 6, on ? 1 : 0); }
    bool UsesPageEdgesVertically() const { return (flag & kPageTextVertMargins) != 0; }
    void SetPageEdgesVertically(bool on) { SetFlagField(kPageTextVertMargins, 10, on ? 1 : 0); }

    // Draws the assignment on a page (page_text_draw.cpp): `listPage` is 0
    // for the texts of all pages, else the page whose own list is drawn;
    // `rangePage` is compared with the page range, `pageNumber` decides the
    // page side. A report is added to the page's list. True when drawn.
    bool Draw(int16_t listPage, int16_t rangePage, int16_t pageNumber, int16_t incidence, const ERECT& pageRect,
              const ERECT& marginRect, Report_Object* owner) const;

    int16_t block = 0;
    int16_t xdisp = 0;
    int16_t ydisp = 0;
    int16_t startPage = 0;
    int16_t endPage = 0;
    uint16_t flag = 0;
    int16_t rightpgXdisp = 0;
    int16_t rightpgYdisp = 0;
    int16_t reserved[4] = {};

private:
    void SetFlagField(uint16_t mask, int32_t shift, int32_t value)
    {
        flag = uint16_t((flag & ~mask) | ((uint32_t(value) << shift) & mask));
    }
};
static_assert(sizeof(PageTextAssign) == 24);

// Index with bit 0x8000 deletes every assignment of the cmper.
bool DeletePageTextAssign(uint16_t cmper, int16_t index);
// Deletes the assignments of the cmpers from..to; answers the first cmper
// above `to` that has assignments (0 when none).
uint16_t DeletePageTextsOfPages(uint16_t from, uint16_t to);
// All assignments of one cmper moved (copied) to another, their page range
// then set to that page.
bool MovePageTexts(uint16_t from, uint16_t to);
bool CopyPageTexts(uint16_t from, uint16_t to);
// One assignment moved (copied) to another cmper; its new index, negative
// on failure.
int16_t MovePageTextIncident(uint16_t cmper, int16_t index, uint16_t to);
int16_t CopyPageTextIncident(uint16_t cmper, int16_t index, uint16_t to);

// The horizontal position of an alignment within a rectangle: 1 the right
// edge, 2 the middle (halved toward zero), any other the left edge.
int32_t AlignedX(const ERECT& rect, int32_t alignment);
// 1 the bottom edge, 2 the middle, any other the top edge.
int32_t AlignedY(const ERECT& rect, int32_t alignment);
