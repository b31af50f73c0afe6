// Where a smart-shape handle keeps its fields in a selection item: the item
// kind is the handle family plus 2, the first key word the shape id, the
// third key word the handle kind, the extra key words the centre-shape
// number, the system, the extra word and the shape's start staff; the
// item's handle image is its draw style, its lock the not-hittable flag and
// its drawn-object word the report reference of the segment.
#pragma once

#include <cstdint>

#include "velmar/view/selection_list.h"

// Handle kinds.
enum : int32_t {
    kSsKindNone = 0,
    kSsKindStart = 1,
    kSsKindEnd = 2,
    kSsKindCentre = 3,
    kSsKindLeftControl = 4,
    kSsKindRightControl = 5,
    kSsKindBothControls = 6,
    kSsKindOpeningLeft = 7,
    kSsKindOpeningRight = 8,
    kSsKindHeight = 9,
};

// Draw styles.
enum : int32_t {
    kSsDrawPrimary = 0,
    kSsDrawNone = 1,
    kSsDrawSecondary = 5,
};

// Item kinds of the handle families 0 to 5.
constexpr int16_t kSsFirstHandleItemKind = 2;
constexpr int16_t kSsLastHandleItemKind = 7;
constexpr int16_t kSsWordExtensionItemKind = 7;

inline bool IsSmartShapeHandleItem(const SELECTIONS& item)
{
    return item.itemKind >= kSsFirstHandleItemKind && item.itemKind <= kSsLastHandleItemKind;
}
inline int32_t HandleShapeId(const SELECTIONS& item) { return item.keyHigh; }
inline int32_t HandleKindOf(const SELECTIONS& item) { return item.staffWord; }
inline int32_t HandleCentreShape(const SELECTIONS& item) { return item.extraKeyWords[0]; }
inline int32_t HandleSystem(const SELECTIONS& item) { return item.extraKeyWords[1]; }
inline int32_t HandleExtraWord(const SELECTIONS& item) { return item.extraKeyWords[2]; }
inline int32_t HandleStaff(const SELECTIONS& item) { return item.extraKeyWords[4]; }
inline bool IsCentreHandle(const SELECTIONS& item) { return HandleKindOf(item) == kSsKindCentre; }

// The handle kind as the trackers classify it: 0 outside the smart-shape
// families, always 2 for the word-extension family, else the item's own.
int32_t GetHandleKind(const SELECTIONS& item, int32_t* extra);
