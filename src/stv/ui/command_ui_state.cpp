#include "stv/ui/command_ui_state.h"

#include "mfc/afxwin.h"
#include "velmar/view/view_mode.h"
#include "win32/winuser.h"

namespace {

uint16_t g_pageDisplayFlags = 0;

struct ArrangementRow {
    unsigned command;
    uint16_t arrangement;
    bool alternate;
};

constexpr ArrangementRow kArrangementCommands[] = {
    {53178, 0, false}, {58507, 0, true}, {58508, 1, false}, {53173, 1, true},
    {53174, 2, false}, {53175, 2, true}, {53176, 3, false}, {53177, 3, true},
};

}  // namespace

uint16_t GetPageDisplayFlags()
{
    return g_pageDisplayFlags;
}

void SetPageDisplayFlags(uint16_t flags)
{
    g_pageDisplayFlags = flags;
}

CommandUIState EvaluateCommandUIState(unsigned commandId, int viewMode, uint16_t pageFlags)
{
    CommandUIState state;
    for (const ArrangementRow& row : kArrangementCommands) {
        if (row.command != commandId)
            continue;
        state.setEnable = true;
        state.enable = viewMode == kPageViewMode;
        state.setCheck = true;
        state.check = (pageFlags & kPageArrangementMask) == row.arrangement &&
                      ((pageFlags & kPageAlternateFlag) != 0) == row.alternate;
        return state;
    }
    // The staff commands (53148, 53149, 53150, 53154) ask the instruments-used
    // lists, which the staff tools bring; until then they are left alone.
    return state;
}

void GetCommandUIState(unsigned commandId, CommandUIState* state)
{
    if (state)
        *state = EvaluateCommandUIState(commandId, GetCurrentViewMode(), g_pageDisplayFlags);
}

void ApplyCommandUIState(CCmdUI* update, const CommandUIState& state)
{
    if (!update)
        return;
    if (state.setEnable)
        update->Enable(state.enable ? TRUE : FALSE);
    if (state.setCheck)
        update->SetCheck(state.check ? 1 : 0);
    if (state.captionStringId != 0) {
        char caption[256] = {};
        LoadStringA(AfxGetResourceHandle(), UINT(state.captionStringId), caption, sizeof caption);
        update->SetText(caption);
    }
}

void UpdateCommandUI(CCmdUI* update)
{
    if (!update)
        return;
    CommandUIState state;
    GetCommandUIState(update->m_nID, &state);
    ApplyCommandUIState(update, state);
}
