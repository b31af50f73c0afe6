#include "stv/ui/command_ui_state.h"

#include "mfc/afxwin.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_detail.h"
#include "velmar/layout/iulist.h"
#include "velmar/layout/view_mode.h"
#include "win32/winuser.h"

namespace {

uint16_t g_pageDisplayFlags = 0;

struct ArrangementRow {
    unsigned command;
    uint16_t arrangement;
    bool alternate;
};

// The staff commands and what their states read.
constexpr unsigned kStaffCommandOneTrack = 53148;
constexpr unsigned kStaffCommandOneSlot = 53149;
constexpr unsigned kStaffCommandTrack = 53150;
constexpr unsigned kStaffCommandTrackAlso = 53154;
constexpr int16_t kTrackSlotKind = 1;
constexpr uint16_t kStaffTrackDetailTag = 1101;
constexpr int32_t kCaptionNoTrackSlot = 55034;
constexpr int32_t kCaptionTrackSlot = 55036;

// The detail records of tag 1101 of the current part that belong to staves
// with a slot of kind 1 in list 65400, counted up to 2.
int CountTrackStaffRecords(const IULIST& companion)
{
    int count = 0;
    const int16_t slots = companion.CountSlots();
    for (int32_t slot = 1; slot <= slots && count < 2; ++slot) {
        const int16_t staff = companion.GetInstFromSlot(slot, kTrackSlotKind);
        if (staff > 0 && staff != 0x7FFF)
            count += CountDetailIncidents(kStaffTrackDetailTag, uint16_t(staff), 0);
    }
    return count < 2 ? count : 2;
}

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
    // The staff commands: enabling only, from the score's companion list.
    if (commandId == kStaffCommandOneTrack || commandId == kStaffCommandOneSlot || commandId == kStaffCommandTrack ||
        commandId == kStaffCommandTrackAlso) {
        IULIST companion(kFirstReservedIUList);
        companion.Load(kFirstReservedIUList);
        const int16_t trackSlots = companion.CountSlots(kTrackSlotKind);
        state.setEnable = true;
        if (commandId == kStaffCommandOneTrack) {
            state.enable = CountTrackStaffRecords(companion) == 1;
        } else if (commandId == kStaffCommandOneSlot) {
            state.enable = trackSlots == 1;
        } else {
            // Only the score itself, not a linked part; the caption either way.
            state.enable = GetCurrentRecordPartID() == 0;
            state.captionStringId = trackSlots == 0 ? kCaptionNoTrackSlot : kCaptionTrackSlot;
        }
    }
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
