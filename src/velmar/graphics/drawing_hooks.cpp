/*
 * Gives the drawing code fixed functions to call in place of the function pointers in one shared
 * DrawingHooks table. Each wrapper fetches the table, tests its pointer and either forwards the
 * arguments unchanged or falls back to a neutral result. The table is read anew on each call, so a
 * hook installed or replaced later takes effect from the next call.
 */
#include "velmar/graphics/drawing_hooks.h"

DrawingHooks& GetDrawingHooks()
{
    // Built on the first call, so code that installs hooks during the static initialisation of
    // another source file finds it ready. The reference returned is the table itself, so
    // assignments through it last.
    static DrawingHooks hooks;
    return hooks;
}

bool DrawnPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    // The pointer is tested first because && stops there when it is null; *ms then keeps the
    // caller's value.
    return hooks.playbackTimeAtMeasPos && hooks.playbackTimeAtMeasPos(position, pass, ms);
}

bool DrawnMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.measPosAtPlaybackTime && hooks.measPosAtPlaybackTime(ms, position, pass);
}

bool DrawnPlaybackTimesOfMeasures(int16_t firstMeasure, int32_t secondMeasure, int32_t* firstMs, int32_t* secondMs,
                                  bool record)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.playbackTimesOfMeasures &&
           hooks.playbackTimesOfMeasures(firstMeasure, secondMeasure, firstMs, secondMs, record);
}

int DrawnPlayCount(const MeasPos& position)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.playCount ? hooks.playCount(position) : 1;
}

void DrawTrackerMeasureExpressions(const StaffSystemInfo& system, const IMTRACKER& tracker, int32_t systemTop,
                                   bool clip, int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent,
                                   STVLIST<ERECT>* bounds)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    if (hooks.drawMeasureExpressions)
        hooks.drawMeasureExpressions(system, tracker, systemTop, clip, leftAllowance, rightLimit, horzPercent,
                                     bounds);
}

int32_t DrawStaffMeasureExpressionsAt(int16_t staff, int16_t measure, int32_t staffTop, int32_t musicStartX,
                                      int32_t width)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.drawMeasureExpressionsAt ? hooks.drawMeasureExpressionsAt(staff, measure, staffTop, musicStartX, width)
                                          : 0;
}

bool DrawnStaffMeasureHidesNumber(int16_t staff, int32_t measure, const IULIST* system)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.staffMeasureHidesNumber && hooks.staffMeasureHidesNumber(staff, measure, system);
}

void DrawnRehearsalMarkText(std::string& out, int16_t style, int32_t number)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    // Without a hook the string is cleared, since the caller's string may still hold earlier text.
    if (hooks.rehearsalMarkText)
        hooks.rehearsalMarkText(out, style, number);
    else
        out.clear();
}

bool IsDrawnTextEncodingConversionRunning()
{
    const DrawingHooks& hooks = GetDrawingHooks();
    return hooks.textEncodingConversionRunning && hooks.textEncodingConversionRunning() != 0;
}

bool RunDrawnDialogBox(int32_t dialogId, DrawingDialogCallback callback, HWND parent, void* userData)
{
    const DrawingHooks& hooks = GetDrawingHooks();
    // False means either that no dialog was run or that it ended with a zero result; callers
    // cannot tell the two apart.
    return hooks.runDialogBox && hooks.runDialogBox(dialogId, callback, parent, userData);
}
