// Display-list records: the small polymorphic values that drawing operations
// build and hand to RecordDisplayData. Only the state-change kinds that the
// graphics state and the colour setter build exist so far; the drawing kinds
// and the debug line of each record arrive with the display list.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

// Type numbers stored in DLDATA::type; the display list switches on them.
enum : int32_t {
    kDLScaleXY = 18,
    kDLFontScaling = 19,
    kDLColor = 21,
};

class DLDATA {
public:
    virtual ~DLDATA() = default;
    // A heap copy of the same kind; null when memory cannot be had.
    virtual DLDATA* Clone() const = 0;

    int32_t type;
    uint32_t objectId = 0;   // set by the display list on the markers it keeps
    uint8_t selected = 0;
    uint8_t superseded = 0;  // set by compaction on state records made redundant

protected:
    explicit DLDATA(int32_t recordType) : type(recordType) {}
    DLDATA(const DLDATA&) = default;
    DLDATA& operator=(const DLDATA&) = default;
};

// A change of the horizontal and vertical scale, with the uniform scale in
// force at that moment (percent).
class DLDATA_SCALE_XY : public DLDATA {
public:
    DLDATA_SCALE_XY(float h, float v, float u) : DLDATA(kDLScaleXY), horizontal(h), vertical(v), uniform(u) {}
    DLDATA* Clone() const override;

    float horizontal;
    float vertical;
    float uniform;
};

// A change of the font scaling (percent).
class DLDATA_FONT_SCALING : public DLDATA {
public:
    explicit DLDATA_FONT_SCALING(float value) : DLDATA(kDLFontScaling), scaling(value) {}
    DLDATA* Clone() const override;

    float scaling;
};

// A change of the drawing colour.
class DLDATA_COLOR : public DLDATA {
public:
    explicit DLDATA_COLOR(COLORREF value) : DLDATA(kDLColor), color(value) {}
    DLDATA* Clone() const override;

    COLORREF color;
};
