// The dialog that places one of a custom line's five texts against the
// line: two offsets and a preview of the line in which the text is dragged.
// UI thread only.
#pragma once

#include <cstdint>

#include "stv/pagetools/xy_pos_stuff.h"
#include "velmar/shapes/custom_line.h"
#include "resources/resource_ids.h"

constexpr int32_t kTextPositionDialogId = 326;
constexpr uint32_t kCustomLineTextPositionTitle = IDS_CUSTOM_LINE_TEXT_POSITION_TITLE;
constexpr int16_t kCustomLineRecordKind = 222;

enum : int {
    kTextPositionPreview = 5,
    kTextPositionHorizontal = 10,
    kTextPositionVertical = 12,
};

class SmartShapeTextStuff : public XYPOSSTUFF {
public:
    int32_t textIndex = -1;  // 0-4
    CustomLine line;         // the working copy the preview draws
};

// True when confirmed: the offsets go into the line's text position as
// 16-bit values. Cancel leaves the line untouched.
bool EditCustomLineTextPosition(HWND parent, int32_t textIndex, CustomLine& line);

// Items 10 and 12 of a text-position dialog into the record's offsets.
void ReadTextPositionOffsets(HWND dialog, XYPOSSTUFF& stuff);

INT_PTR CustomLineTextPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The line as the preview draws it: the working copy with the edited
// offsets, without the other middle text while one middle text is edited.
CustomLine CustomLineTextPreviewLine(const SmartShapeTextStuff& stuff);
