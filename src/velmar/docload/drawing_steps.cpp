// Installs the work the drawing layer hands up: playing times, the host's
// audio track, the expressions of a measure, rehearsal-mark texts, whether
// the text-encoding conversion runs and the modal run of a dialog. The
// engine's link names this file's anchor, so every program and test that
// draws has these steps, however it reaches the drawing code.
#include "velmar/datacheck/text_encoding.h"
#include "velmar/dialogs/dialog_bool.h"
#include "velmar/expressions/measure_expression_drawing.h"
#include "velmar/expressions/number_suppressing_expression.h"
#include "velmar/expressions/rehearsal_mark_text.h"
#include "velmar/graphics/drawing_hooks.h"
#include "velmar/playback/playback_time_map.h"
#include "velmar/playback/repeat_play_list.h"
#include "velmar/vihost/host_track_engine.h"

namespace {

const bool g_drawingHooksInstalled = [] {
    DrawingHooks& hooks = GetDrawingHooks();
    hooks.playbackTimeAtMeasPos = [](const MeasPos& position, int16_t pass, int32_t* ms) {
        return GetPlaybackTimeAtMeasPos(position, pass, ms);
    };
    hooks.measPosAtPlaybackTime = GetMeasPosAtPlaybackTime;
    hooks.playbackTimesOfMeasures = GetPlaybackTimesOfMeasures;
    hooks.playCount = GetPlayCount;
    hooks.drawMeasureExpressions = [](const StaffSystemInfo& system, const IMTRACKER& tracker, int32_t systemTop,
                                      bool clip, int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent,
                                      STVLIST<ERECT>* bounds) {
        DrawMeasureExpressions(system,
                               MeasureExprValuesFromTracker(tracker, systemTop, clip, leftAllowance, rightLimit,
                                                            horzPercent),
                               bounds);
    };
    hooks.drawMeasureExpressionsAt = DrawMeasureExpressionsAt;
    hooks.staffMeasureHidesNumber = StaffMeasureHidesNumber;
    hooks.rehearsalMarkText = GetRehearsalMarkText;
    hooks.hostAudioEngine = GetHostTrackEngine;
    hooks.textEncodingConversionRunning = IsTextEncodingConversionRunning;
    hooks.runDialogBox = [](int32_t dialogId, DrawingDialogCallback callback, HWND parent, void* userData) {
        return RunDialogBoxBool(dialogId, callback, parent, userData, nullptr);
    };
    return true;
}();

}  // namespace

// Named by the engine's link (src/CMakeLists.txt), so that the linker keeps
// this file wherever the engine is linked.
extern "C" bool VelmarDrawingStepsInstalled()
{
    return g_drawingHooksInstalled;
}
