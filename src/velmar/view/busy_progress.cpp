#include "velmar/view/busy_progress.h"

#include <cstdio>
#include <cstring>

#include "velmar/services/progress_services.h"
#include "velmar/util/music_window.h"
#include "velmar/settings/settings_access.h"
#include "velmar/util/mouse_capture.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/records/eregion.h"
#include "velmar/util/platform_services.h"
#include "velmar/util/user_break.h"
#include "win32/winbase.h"
#include "win32/winuser.h"
#include "resources/resource_ids.h"

namespace {

constexpr int kSpareFormatStringId = IDS_SPARE_FORMAT;
constexpr int kMeasureFormatStringId = IDS_MEASURE_FORMAT;
constexpr int kStaffFormatStringId = IDS_STAFF_FORMAT_7021;
constexpr int kLayerFormatStringId = IDS_LAYER_FORMAT;

// Steps reported per measure and slot when the caller leaves the count to the
// region.
constexpr int32_t kStepsPerRegionCell = 4;
// A successful operation that ended within this many milliseconds is quiet.
constexpr uint32_t kQuietSuccessMs = 5000;

constexpr size_t kStatusLineSize = 128;
constexpr int kMeasureTextSize = 64;

// Appends one printf piece into the room left in `line`.
template <typename T>
void AppendPiece(char (&line)[kStatusLineSize], const char* format, T value)
{
    const size_t used = std::strlen(line);
    std::snprintf(line + used, sizeof(line) - used, format, value);
}

}  // namespace

BUSYPROGRESS::BUSYPROGRESS() : savedStatus(std::make_unique<StatusProgressState>()) {}

BUSYPROGRESS::~BUSYPROGRESS() = default;

void BUSYPROGRESS::Begin(const EREGION* region, int32_t totalSteps)
{
    cursorPhase = 0;
    BeginMouseCapture(GetMusicWindowItem(kMusicViewItem), &previousCapture, &captured);
    previousCursor = SetCursor(WaitCursor);
    total = totalSteps;
    startTick = GetTickCount();
    LoadResString(kSpareFormatStringId, spareFormat, kBusyProgressFormatSize);
    LoadResString(kMeasureFormatStringId, measureFormat, kBusyProgressFormatSize);
    LoadResString(kStaffFormatStringId, staffFormat, kBusyProgressFormatSize);
    LoadResString(kLayerFormatStringId, layerFormat, kBusyProgressFormatSize);
    savedStatus->Save();
    if (region && total == 0) {
        const int16_t measures = int16_t(region->GetEndMeas() - region->GetStartMeas() + 1);
        const int16_t slots = int16_t(region->GetEndSlot() - region->GetStartSlot() + 1);
        total = kStepsPerRegionCell * measures * slots;
    }
    if (total > 0) {
        SetStatusProgressRange(total);
        SetStatusText(0, static_cast<const char*>(nullptr));
    }
}

bool BUSYPROGRESS::Update(int breakFlags, int32_t step, int staff, int measure, int layer, int32_t /*spare*/)
{
    if (IsUserBreak(breakFlags))
        return false;
    cursorPhase = StepBusyCursor(cursorPhase);
    done += step;
    if (step != 0 && total > 0)
        SetStatusProgressPos(done);

    char line[kStatusLineSize] = {};
    if (measure != 0) {
        char measureText[kMeasureTextSize];
        FormatMeasureNumber(measure, measureText, kMeasureTextSize, GetUseDisplayedMeasureNumbers());
        AppendPiece(line, measureFormat, static_cast<const char*>(measureText));
    }
    if (staff != 0)
        AppendPiece(line, staffFormat, staff);
    if (layer >= 0)
        AppendPiece(line, layerFormat, layer + 1);
    if (line[0])
        SetStatusText(0, "%s", line);
    return true;
}

void BUSYPROGRESS::End(bool success)
{
    SetCursor(previousCursor);
    EndMouseCapture(previousCapture, &captured);
    savedStatus->Restore();
    // Quick work that succeeded is silent whatever the setting, so the
    // setting (read from the settings file) is asked only when a chime may
    // follow: editing commands end many of these in a row.
    const uint32_t elapsed = uint32_t(GetTickCount()) - startTick;
    if (success && elapsed <= kQuietSuccessMs)
        return;
    if (!GetSettingBool(kSettingTaskDoneChime, true))
        return;
    MessageBeep(success ? MB_ICONINFORMATION : MB_ICONWARNING);
}
