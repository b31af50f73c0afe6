// The position dialogs of staff names, staff group names and the measure
// numbers of a measure-number region: two offsets, an alignment, a
// justification and, for names, the name flag, with a preview of the text
// against its staff in which the text is dragged. Each dialog works on a
// copy and writes back on OK only. UI thread only.
#pragma once

#include <cstdint>

#include "stv/pagetools/xy_pos_stuff.h"
#include "velmar/layout/group_spec.h"
#include "velmar/layout/name_pos.h"
#include "velmar/records/meas_num_region.h"
#include "velmar/text/aligned_text_block.h"
#include "velmar/records/fontspec.h"

constexpr int16_t kStaffNameStuffKind = 181;
constexpr int16_t kGroupNameStuffKind = 1057;
constexpr int16_t kMeasureNumberStuffKind = 164;
constexpr int32_t kMeasureNumberPositionDialogId = 398;
constexpr int kNamePositionAlignmentCombo = 7;
constexpr int kNamePositionJustifyCombo = 14;
constexpr int kNamePositionFlagBox = 15;
constexpr int32_t kNameAlignmentList = 1018;
constexpr int32_t kNameJustifyList = 1096;
enum : uint32_t {
    kStaffNameTitle = 7171,
    kStaffAbbrNameTitle = 7172,
    kDefaultStaffNameTitle = 7173,
    kDefaultStaffAbbrNameTitle = 7174,
    kMeasureNumberPositionTitle = 7170,
    kGroupNameTitle = 7175,
    kGroupAbbrNameTitle = 7176,
    kDefaultGroupNameTitle = 7177,
    kDefaultGroupAbbrNameTitle = 7178,
};

class STAFFNAMESTUFF : public XYPOSSTUFF {
public:
    ALIGNED_TEXT_BLOCK block;
    int16_t nameText = 0;
    int16_t staff = 0;  // 0 previews staff 1
    int32_t justification = 0;  // 0-4
    int32_t alignment = 0;      // 0 left, 1 right, 2 centre
    bool nameFlag = false;
    bool abbreviated = false;
};

class GROUPNAMESTUFF : public XYPOSSTUFF {
public:
    bool abbreviated = false;
    int16_t groupId = 0;  // 0 edits the document's default position
    ALIGNED_TEXT_BLOCK block;
    GroupSpec working;  // carries the edited values for the preview
    int32_t justification = 0;  // 0-4
    int32_t alignment = 0;      // 0 left, 1 right, 2 centre
    bool nameFlag = false;
};

class MEASNUMSTUFF : public XYPOSSTUFF {
public:
    MeasNumbRegion region;
    int16_t previewMeasure = 1;
    FONTSPEC font{};
    int32_t style = 0;      // handed to the number drawing as its enclosure kind
    bool styleFlag = true;  // handed to the number drawing as its score-half choice
    int32_t alignment = 0;      // 0 left, 1 right, 2 centre
    int32_t justification = 0;  // 0 left, 1 right, 2 centre
};

bool EditStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff);
// The staff whose name of the kind is longest (the first of a tie) previews
// the document default.
bool EditDefaultStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position);
bool RunStaffNamePositionDialog(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff,
                                uint32_t title);
INT_PTR StaffNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The preview staff of the default position of the kind.
int16_t ChooseDefaultNamePreviewStaff(bool abbreviated);

// One group's name when a group id and a group are given (the group gains
// its own position of the name on OK), else the document's default group
// name position of the kind.
bool EditGroupNamePosition(HWND parent, int16_t groupId, bool abbreviated, GroupSpec* group);
INT_PTR GroupNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

// The measure numbers of a region, previewed with the number of the preview
// measure in the font; on OK the offsets, the alignment and the
// justification come back.
bool EditMeasureNumberPosition(HWND parent, const MeasNumbRegion& region, int16_t previewMeasure, int32_t* horizontal,
                               int32_t* vertical, const FONTSPEC& font, int32_t style, bool styleFlag,
                               int32_t* alignment, int32_t* justification);
INT_PTR MeasureNumberPositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// Where the preview draws the measure number: the x of its left end in
// device units for a client rectangle, the number's device width and the
// margin to the barlines.
int32_t MeasureNumberPreviewX(const RECT& client, int32_t margin, int32_t width, int32_t alignment,
                              int32_t justification);
