// The position dialogs of staff names: two offsets, an alignment, a
// justification and the name flag, with a preview of the name against its
// staff in which the name is dragged. UI thread only.
#pragma once

#include <cstdint>

#include "stv/pagetools/xy_pos_stuff.h"
#include "velmar/layout/name_pos.h"
#include "velmar/text/aligned_text_block.h"

constexpr int16_t kStaffNameStuffKind = 181;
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

bool EditStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff);
// The staff whose name of the kind is longest (the first of a tie) previews
// the document default.
bool EditDefaultStaffNamePosition(HWND parent, bool abbreviated, NAMEPOS& position);
bool RunStaffNamePositionDialog(HWND parent, bool abbreviated, NAMEPOS& position, int16_t nameText, int16_t staff,
                                uint32_t title);
INT_PTR StaffNamePositionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);
// The preview staff of the default position of the kind.
int16_t ChooseDefaultNamePreviewStaff(bool abbreviated);
