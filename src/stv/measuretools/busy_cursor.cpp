/*
 * Keeps the setting, the loaded cursors and the tick of the last change in one static record. The
 * first step fills it and later steps reuse it until a reset puts a fresh record in its place. The
 * phase is not kept here: the caller holds it and passes back what the last step returned.
 */
#include "stv/measuretools/busy_cursor.h"

#include "velmar/settings/settings_access.h"
#include "velmar/services/progress_services.h"
#include "win32/winbase.h"
#include "win32/winuser.h"

namespace {

constexpr SettingID kSettingUseTruckCursor = MakeSettingID(kSettingsSectionSettings, 333);
constexpr int kAnimationFrames = 4;
constexpr int kFirstAnimationCursorId = 2;
constexpr DWORD kFrameIntervalMs = 100;

struct BusyCursorState {
    bool settingRead = false;
    bool animated = false;
    bool cursorsLoaded = false;
    HCURSOR frames[kAnimationFrames] = {};
    DWORD lastChange = 0;
};

BusyCursorState& BusyState()
{
    static BusyCursorState state;
    return state;
}

}  // namespace

void ResetAnimatedBusyCursor()
{
    BusyState() = BusyCursorState();
}

int16_t StepAnimatedBusyCursor(int16_t phase)
{
    BusyCursorState& state = BusyState();
    if (!state.settingRead) {
        state.animated = GetSettingBool(kSettingUseTruckCursor, false);
        state.settingRead = true;
    }
    if (!state.animated) {
        SetCursor(WaitCursor);
        return phase;
    }
    if (!state.cursorsLoaded) {
        HINSTANCE program = GetModuleHandleA(nullptr);
        for (int i = 0; i < kAnimationFrames; ++i)
            state.frames[i] = StvLoadModuleCursor(program, kFirstAnimationCursorId + i);
        // Set even when a load gave null, so a missing cursor is not looked up again on every
        // step; its phase shows the wait cursor instead.
        state.cursorsLoaded = true;
    }
    const DWORD now = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: a last change at 0xFFFFFFF0
    // and a tick of 0x20 give 48, still too early.
    if (now - state.lastChange <= kFrameIntervalMs)
        return phase;
    state.lastChange = now;
    if (phase < 0 || phase >= kAnimationFrames)
        phase = 0;
    HCURSOR frame = state.frames[phase];
    SetCursor(frame ? frame : WaitCursor);
    return int16_t(phase == kAnimationFrames - 1 ? 0 : phase + 1);
}
