// UpdateRectList: the device rectangles (Windows RECT order, y down) that an
// edit or a drag collects and redraws at its end. A new rectangle merges
// into the first listed one it meets when the union covers no more than the
// two areas together; otherwise it is appended. The list is never sorted
// and merged entries are not merged again with the rest.
#pragma once

#include <cstdint>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"

class UpdateRectList : public STVLIST<EHRECT> {
public:
    // A page rectangle in 1/64 VVPU: brought from the uniform scale to 100
    // percent, converted to device units, grown by 2 pixels on every side and
    // added with AddDeviceRect. An empty rectangle is ignored.
    void AddRect(const ERECT& rect);
    // As AddRect, appending without merging.
    void AppendRect(const ERECT& rect);
    void AddDeviceRect(const EHRECT& rect);
    // Plain append.
    void Add16Default(const EHRECT& rect);
    // False, out unchanged, for an index outside the list.
    bool GetAt16(int32_t index, EHRECT* out) const;

private:
    // The device rectangle of a page rectangle; false for an empty one.
    static bool ToDeviceUpdateRect(const ERECT& rect, EHRECT& out);
};
