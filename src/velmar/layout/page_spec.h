// PageSpec: one page of the score or of a linked part (other record 187,
// cmper = page number, per part): its size, margins, reduction and the first
// staff system on it. A page holds the systems from its first system up to
// the next page's; a blank page holds none. Also the lookups between
// measures, systems and pages, and the page numbering around leading blank
// pages.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velmar/util/erect.h"

struct PAGEFORMAT;

constexpr uint16_t kPageSpecTag = 187;

enum : uint16_t {
    kPageflagReduce = 0x0002,  // sizes and margins are divided by percent / 100 when used
};
// stavestr bit 15: the page is blank.
constexpr uint16_t kBlankPageBit = 0x8000;

struct PageSpec {
    int32_t height = 0;      // VVPU
    int32_t width = 0;       // VVPU
    int16_t stavestr = 0;    // first system; 0 none; bit 15 blank page
    uint16_t pageflag = 0;
    int16_t margTop = 0;     // from the top edge, negative inward
    int16_t margLeft = 0;
    int16_t margBottom = 0;
    int16_t margRight = 0;   // from the right edge, negative inward
    int16_t percent = 0;     // page reduction percentage
    int16_t reserved = 0;

    PageSpec() = default;
    // Constructed, then loaded.
    explicit PageSpec(int16_t page);

    // All 24 bytes zero.
    void Clear();
    // False for pages <= 0 (the spec untouched) and for missing pages.
    bool Load(int16_t page);
    // Stores the 24 bytes (and nothing beyond); nothing for pages <= 0.
    bool Save(int16_t page) const;

    bool IsBlankPage() const { return (uint16_t(stavestr) & kBlankPageBit) != 0; }
    // Fills a new page from a page format: size, first system, percentage,
    // the facing margins on odd pages when the format uses them, and page
    // 1's own top margin.
    void SetFromPageFormat(int16_t page, int16_t firstSystem, const PAGEFORMAT& format);

    // The page's size: top = height, right = width (left and bottom as
    // passed), enlarged by 100 / percent when the page reduces.
    void GetPageSize(ERECT* rect) const;
    // The size, moved to where the page lies in the view (page != 0).
    void GetPageRect(ERECT* rect, int16_t page) const;
    // The rectangle inside the margins, and the same moved like GetPageRect.
    void ComputeMarginRect(ERECT* rect) const;
    void GetMarginRect(ERECT* rect, int16_t page) const;
    // The names the page tools use: the page rectangle and the margin
    // rectangle, both placed in the view.
    void MakePageObject(ERECT* rect, int16_t page) const { GetPageRect(rect, page); }
    void MakePageObjectAt(ERECT* rect, int16_t page) const { GetMarginRect(rect, page); }
    // The height systems can fill: height + margTop - margBottom, each term
    // at 100 / percent.
    int32_t GetLayoutSpace() const;
    // The summed heights of the systems from this page's first one on while
    // their specs exist; with stopAtNext up to the next page's first system.
    int32_t GetTotalSystemHeight(const PageSpec* next, bool stopAtNext, bool withMargins) const;
};
static_assert(sizeof(PageSpec) == 24);
static_assert(offsetof(PageSpec, stavestr) == 8);
static_assert(offsetof(PageSpec, percent) == 20);

bool PageSpecExists(int16_t page);
void DeletePageSpec(int16_t page);
// The stored page after the given one in the current part; false at the end.
bool NextPageSpec(int16_t* page);
bool IsPageBlank(int16_t page);

// The pages of the current part: consecutive page specs from page 1.
int16_t GetPageCount();
// The most pages over the score and every linked part.
int16_t GetMaxPageCountOfParts();
// The leading blank pages: the most over the score and every part, and the
// current part's own.
void CountLeadingBlankPages(int16_t* largest, int16_t* current);
// Converts a page number between the current part's numbering and the one
// that counts the most leading blank pages: direction 0 towards the latter
// (with nonPositive also for pages <= 0), any other direction back.
int16_t AdjustPageNumberForBlankPages(int16_t page, int32_t direction, bool nonPositive);

// The first system (from 1, up to the first missing one) holding the
// measure; 0 when none.
int16_t GetSystemOfMeasure(int16_t measure);
// The page whose systems include the system; 0 when none.
int16_t GetPageOfSystem(int16_t system);
int16_t GetPageOfMeasure(int16_t measure);
// Some page (from 1, up to the first missing one) has no first system.
bool AnyPageWithoutSystems();
