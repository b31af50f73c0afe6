// The page format: the template from which the page layout builds new page
// specs and staff-system specs. The score has one (ScorePageFormat), the
// linked parts share another (PartsPageFormat), both document options.
#pragma once

#include <cstddef>
#include <cstdint>

// 56 bytes, 28 words, in the order the options keep them.
struct PAGEFORMAT {
    int32_t PageHeight = 3168;  // VVPU (11 in)
    int32_t PageWidth = 2448;   // VVPU (8.5 in)
    int16_t PagePercent = 100;
    // Page margins, each measured inward from its edge (y grows upward).
    int16_t TopMargin = -144;
    int16_t LeftMargin = 144;
    int16_t BottomMargin = 144;
    int16_t RightMargin = -144;
    // The margins of odd pages when UseFacingMargins is on.
    int16_t FacingTopMargin = -144;
    int16_t FacingLeftMargin = 144;
    int16_t FacingBottomMargin = 144;
    int16_t FacingRightMargin = -144;
    int16_t SystemValueA = -80;  // a new system's top margin
    int16_t SystemValueB = 0;    // its left margin
    int16_t SystemValueC = -200; // its bottom margin
    int16_t SystemValueD = 0;    // its right margin
    int16_t SystemValueE = -80;  // its distance from the previous system
    int16_t UseFacingMargins = 0;
    int16_t FirstSystemOwnValues = 1;  // system 1 takes the FirstSystemValue words
    int16_t FirstPageOwnTopMargin = 0; // page 1 takes FirstPageTopMargin
    int16_t FirstPageTopMargin = -144;
    int16_t FirstSystemValueA = -463;
    int16_t FirstSystemValueB = 144;
    int16_t FirstSystemValueE = 0;
    int16_t SystemPercent = 100;
    int16_t StaffHeight = 1536;  // 1/16 VVPU
    int16_t reserved = 0;

    // Staff height from 1/64 VVPU: height / 64 x 16, half away from zero.
    void SetStaffHeight(int32_t height64);
};
static_assert(sizeof(PAGEFORMAT) == 56);
static_assert(offsetof(PAGEFORMAT, SystemValueA) == 26);
static_assert(offsetof(PAGEFORMAT, FirstSystemOwnValues) == 38);
static_assert(offsetof(PAGEFORMAT, FirstSystemValueA) == 44);
static_assert(offsetof(PAGEFORMAT, StaffHeight) == 52);

// The parts' page format: a PAGEFORMAT and 25 further words of the parts'
// settings (block words 28 to 52), 53 words without padding.
#pragma pack(push, 2)
struct PartsPAGEFORMAT {
    static constexpr int32_t kFurtherWords = 25;
    PAGEFORMAT format;
    int16_t further[kFurtherWords] = {2, 0, -216, 1, 0, -240, 0, 1, 0, 0, 4, 0, 0, 1, 200, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1};
};
#pragma pack(pop)
static_assert(sizeof(PartsPAGEFORMAT) == 106);

extern PAGEFORMAT ScorePageFormat;
extern PartsPAGEFORMAT PartsPageFormat;

// The format of the current part: the score's in the score, the parts'
// otherwise.
const PAGEFORMAT& CurrentPageFormat();
