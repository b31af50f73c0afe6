// The enabled state, check mark and caption of the page-arrangement and
// staff commands, decided in one place and handed to the command's update
// object. UI thread only.
#pragma once

#include <cstdint>

class CCmdUI;

struct CommandUIState {
    bool setEnable = false;
    bool enable = false;
    bool setCheck = false;
    bool check = false;
    int32_t captionStringId = 0;  // 0 leaves the caption alone
};

// The page display flags: the arrangement in the low four bits, the
// alternate flag in bit 12. A fresh view has 0.
constexpr uint16_t kPageArrangementMask = 0x000F;
constexpr uint16_t kPageAlternateFlag = 0x1000;
uint16_t GetPageDisplayFlags();
void SetPageDisplayFlags(uint16_t flags);

// The state of a command for a view mode and page display flags; a command
// outside the table leaves the record all zero.
CommandUIState EvaluateCommandUIState(unsigned commandId, int viewMode, uint16_t pageFlags);
// The same for the current music window.
void GetCommandUIState(unsigned commandId, CommandUIState* state);
void ApplyCommandUIState(CCmdUI* update, const CommandUIState& state);
void UpdateCommandUI(CCmdUI* update);
