#include "velmar/parts/part_voicing.h"

#include "velmar/util/app_globals.h"
#include "velmar/services/view_services.h"
#include "velmar/services/tool_services.h"
#include "velmar/db/current_state.h"
#include "velmar/db/record_access_other.h"
#include "velmar/db/record_keys.h"
#include "velmar/layout/iulist.h"
#include "win32/winuser.h"

namespace {

bool PartVoicingActive = false;

// The tool that takes over when the current one becomes unavailable.
constexpr int32_t kSelectionToolId = 33000;
// The slot kind of a notated staff.
constexpr int16_t kStaffSlotKind = 0;

bool StaffHasVoicingOn(int16_t staff)
{
    OTHERBLOCK record{};
    return LoadOtherRecord(kPartVoicingTag, uint16_t(staff), 0, &record, nullptr) &&
           (uint16_t(record.words[0]) & kPartVoicingOnFlag) != 0;
}

}  // namespace

void UpdatePartVoicingState()
{
    const bool previous = PartVoicingActive;
    PartVoicingActive = false;
    if (GetCurrentRecordPartID() != 0) {
        const IULIST staves(kScoreIUList);
        for (int32_t slot = 1; !PartVoicingActive; ++slot) {
            const int16_t staff = staves.GetInstFromSlot(slot, kStaffSlotKind);
            if (staff == 0)
                break;
            PartVoicingActive = StaffHasVoicingOn(staff);
        }
    }
    if (PartVoicingActive == previous)
        return;
    if (!GetToolServices().isToolAvailable(GetToolServices().currentToolId()) && MainWindowHandle)
        PostMessageA(MainWindowHandle, WM_COMMAND, WPARAM(kSelectionToolId), 0);
    RefreshPlaybackControls();
}

bool IsPartVoicingActive()
{
    return PartVoicingActive;
}
