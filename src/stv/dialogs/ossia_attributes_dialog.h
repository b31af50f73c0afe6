// The ossia attributes dialog: which staff measure an ossia shows, its size,
// what it leaves out, its margins and, for a new ossia made in page view,
// whether it is attached to the page or to the measure. The dialog works on
// copies of the three records and writes them back on OK. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

struct OssiaBounds;
struct OssiaHeader;
struct OssiaMusic;

constexpr int32_t kOssiaAttributesDialogId = 105;

// Items of the dialog.
enum : int {
    kOssiaAttrStaff = 10,
    kOssiaAttrMeasure = 11,
    kOssiaAttrPercent = 12,
    kOssiaAttrFirstOmission = 20,  // 20 to 26: no clef ... no left barline
    kOssiaAttrAttachPage = 30,
    kOssiaAttrAttachMeasure = 31,
    kOssiaAttrTopMargin = 40,
    kOssiaAttrLeftMargin = 41,
    kOssiaAttrRightMargin = 42,
    kOssiaAttrCenterPull = 43,
};

// The attachment choice is offered only for a new ossia on a page (page
// not 0); otherwise it is shown and left as it came in.
bool ShowOssiaAttributesDialog(OssiaMusic& music, OssiaHeader& header, OssiaBounds& bounds, int16_t page,
                               int16_t measure, bool isNew, bool* attachToMeasure);
