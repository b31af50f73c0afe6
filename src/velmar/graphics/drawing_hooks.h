// The work the drawing layer hands to the layers above it: the playing times
// that measure numbers, playing-time inserts and audio clips show, the host's
// audio track the clips draw their waveforms from, the expressions drawn in a
// measure and the measure numbers they hide, whether the text-encoding
// conversion runs and the rehearsal-mark texts of the styled texts, and the
// modal run of a dialog (a graphic export's progress). The drawing code
// stays below playback, the instrument host, expressions, the data checks
// and the dialogs; the layer above installs these from its own file, and
// every program that links the engine links that file.
// UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "velmar/util/erect.h"
#include "velmar/util/stvlist.h"
#include "win32/winuser.h"

class AudioEngine;
class IULIST;
class StaffSystemInfo;
struct IMTRACKER;
struct MeasPos;

// A dialog's callback as the dialog layer calls it (DialogCallback of
// dialogs/dialog_bool.h).
using DrawingDialogCallback = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, void* userData);

struct DrawingHooks {
    // Playing times, as playback_time_map.h and repeat_play_list.h answer them.
    bool (*playbackTimeAtMeasPos)(const MeasPos& position, int16_t pass, int32_t* ms) = nullptr;
    bool (*measPosAtPlaybackTime)(int32_t ms, MeasPos* position, int16_t* pass) = nullptr;
    bool (*playbackTimesOfMeasures)(int16_t firstMeasure, int32_t secondMeasure, int32_t* firstMs,
                                    int32_t* secondMs, bool record) = nullptr;
    int (*playCount)(const MeasPos& position) = nullptr;
    // The expressions of the measure a staff tracker stands for, drawn in the
    // system (the tracker's values as the page drawer gives them).
    void (*drawMeasureExpressions)(const StaffSystemInfo& system, const IMTRACKER& tracker, int32_t systemTop,
                                   bool clip, int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent,
                                   STVLIST<ERECT>* bounds) = nullptr;
    // The expressions of a measure on a staff drawn on its own; how many.
    int32_t (*drawMeasureExpressionsAt)(int16_t staff, int16_t measure, int32_t staffTop, int32_t musicStartX,
                                        int32_t width) = nullptr;
    // Whether a text expression on the staff keeps the measure number off it.
    bool (*staffMeasureHidesNumber)(int16_t staff, int32_t measure, const IULIST* system) = nullptr;
    // The text of a rehearsal mark's sequence number in a style.
    void (*rehearsalMarkText)(std::string& out, int16_t style, int32_t number) = nullptr;
    // The host's audio track as an audio engine; null while it has none.
    AudioEngine* (*hostAudioEngine)() = nullptr;
    // Whether the whole-document text-encoding conversion is running.
    uint8_t (*textEncodingConversionRunning)() = nullptr;
    // Runs a dialog template modally through the dialog layer; true when it
    // ended with a nonzero result.
    bool (*runDialogBox)(int32_t dialogId, DrawingDialogCallback callback, HWND parent, void* userData) = nullptr;
};

// The installed hooks; the layer above sets them.
DrawingHooks& GetDrawingHooks();

// The hooks as the drawing code asks them. A hook not installed answers as
// for a document that has nothing of it: no playing time (false), one pass,
// no expressions drawn, no number hidden, an empty rehearsal text, no
// conversion running, and a dialog that is not run (false).
bool DrawnPlaybackTimeAtMeasPos(const MeasPos& position, int16_t pass, int32_t* ms);
bool DrawnMeasPosAtPlaybackTime(int32_t ms, MeasPos* position, int16_t* pass);
bool DrawnPlaybackTimesOfMeasures(int16_t firstMeasure, int32_t secondMeasure, int32_t* firstMs, int32_t* secondMs,
                                  bool record);
int DrawnPlayCount(const MeasPos& position);
void DrawTrackerMeasureExpressions(const StaffSystemInfo& system, const IMTRACKER& tracker, int32_t systemTop,
                                   bool clip, int32_t leftAllowance, int32_t rightLimit, int32_t horzPercent,
                                   STVLIST<ERECT>* bounds);
int32_t DrawStaffMeasureExpressionsAt(int16_t staff, int16_t measure, int32_t staffTop, int32_t musicStartX,
                                      int32_t width);
bool DrawnStaffMeasureHidesNumber(int16_t staff, int32_t measure, const IULIST* system);
void DrawnRehearsalMarkText(std::string& out, int16_t style, int32_t number);
bool IsDrawnTextEncodingConversionRunning();
bool RunDrawnDialogBox(int32_t dialogId, DrawingDialogCallback callback, HWND parent, void* userData);
