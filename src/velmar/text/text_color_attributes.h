// The colour attributes handed to text layout with a block: whether the
// item is hidden, whether a linked part changed it on its own, and the kind
// of score element it is (for the element colour table).
#pragma once

#include <cstdint>

enum : int32_t {
    kTextElementPageText = 7,
    kTextElementMeasureText = 8,
    kTextElementStaffName = 16,
    kTextElementGroupName = 17,
};

// The element kind of links in texts.
constexpr int32_t kTextElementLink = 25;

struct TextColorAttributes {
    bool hidden = false;
    bool unlinked = false;
    int32_t elementKind = 0;  // 0: the default text colour
    bool useDefault = false;  // the default text colour whatever the kind
};
