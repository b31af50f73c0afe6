// The enclosure designer: a modal dialog that edits one enclosure record of
// the document live (shape, margins, offsets, line width and the two option
// boxes) and puts the record back as it was when cancelled. The enclosed
// item is drawn by the caller's callback. UI thread only.
#pragma once

#include <cstdint>

#include "win32/wintypes.h"

class ENCLCALLBACK;

constexpr int kEnclosureDesignerDialog = 144;
constexpr int kEnclosureDesignerShapeList = 1052;
constexpr int kEnclosureDesignerMarginRuleList = 1057;

// Runs the designer on the enclosure record of the type and id; `ended17`,
// when given, answers whether the dialog ended through its button 17 (only
// shown then). False only when cancelled.
bool RunEnclosureDesigner(HWND owner, uint16_t tag, uint16_t id, ENCLCALLBACK* preview, bool* ended17);
