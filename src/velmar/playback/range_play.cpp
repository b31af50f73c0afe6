/*
 * Drives a play run one measure at a time, so that the status line can be updated and a click
 * noticed between measures. RunPlaybackRange packs its switches into option bits, the loop starts
 * the run through StartPlaybackWithFlags, and PlayMeasures then moves the position and pass on
 * until an end test holds. Status, mouse capture and cursor are taken before the start and given
 * back after the stop, whether or not the run started.
 */
#include "velmar/playback/range_play.h"

#include "velmar/playback/measure_generation.h"
#include "velmar/playback/play_run.h"
#include "velmar/playback/play_state.h"
#include "velmar/services/progress_services.h"
#include "velmar/text/measure_numbers.h"
#include "velmar/util/mouse_capture.h"
#include "velmar/util/user_break.h"
#include "velmar/util/music_window.h"
#include "win32/winuser.h"

namespace {

void ShowGeneratedMeasure(int16_t measure)
{
    char number[64] = {};
    FormatMeasureNumber(measure, number, int(sizeof number), GetUseDisplayedMeasureNumbers());
    SetStatusText(kRangePlayMeasureStatus, number);
}

}  // namespace

bool StartPlaybackWithFlags(const MeasPos& start, int16_t startPass, uint16_t listId, const PlaybackRunValues& run,
                            uint16_t optionBits, const PlaybackSink& sink, const ClickRequest* click)
{
    return StartPlayback(start, startPass, listId, (optionBits & kRangePlayClearRepeats) != 0,
                         uint16_t(optionBits & kRangePlayPerformance), sink.outputKind, run.playSpecMode,
                         (optionBits & kRangePlayMidiExpressions) != 0, (optionBits & kRangePlayTempoScaling) != 0,
                         false, sink.writer, click, run.initialPatch, run.clampStartToPickup);
}

bool RunPlaybackMeasureLoop(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass,
                            uint16_t listId, const PlaybackRunValues& run, uint16_t optionBits,
                            const PlaybackSink& sink, const ClickRequest* click, int16_t staffNumber,
                            bool* started)
{
    StatusProgressState savedStatus;
    savedStatus.Save();
    HWND previousCapture = nullptr;
    uint8_t captured = 0;
    if (HWND view = GetMusicWindowItem(kMusicViewItem))
        BeginMouseCapture(view, &previousCapture, &captured);
    const HCURSOR previousCursor = SetCursor(WaitCursor);

    // Stays true when the run does not start, so a caller that must tell that case from a
    // completed range needs `started`.
    bool finished = true;
    const bool running = StartPlaybackWithFlags(start, startPass, listId, run, optionBits, sink, click);
    if (started)
        *started = running;
    if (running) {
        MeasPos current = start;
        // The first chunk runs from the start position, which may lie inside its measure, to the
        // end of that measure.
        MeasPos chunkEnd(start.measure, kEndOfMeasure);
        int16_t pass = startPass;
        for (;;) {
            ShowGeneratedMeasure(current.measure);
            // With an end pass, the chunk is cut at `end` only when measure and pass both match:
            // for measure 4 on pass 2, the first time through measure 4 is generated whole.
            const bool lastChunk = endPass != 0 && current.measure == end.measure && pass == endPass;
            if (lastChunk)
                chunkEnd = end;
            // Position, chunk end and pass go in by pointer, and the tests below read the position
            // as this call leaves it. From measure 3 to the start of measure 7 with end pass 0,
            // chunks 3 to 6 are generated and the loop ends when the position reaches 7.
            if (!PlayMeasures(&current, &chunkEnd, &pass, end, endPass, lastChunk, listId,
                              (optionBits & kRangePlayMidiExpressions) != 0,
                              uint16_t(optionBits & kRangePlayPerformance), sink.outputKind, nullptr, kClickUnitNone,
                              false, GetPlayState(), run.clampStartToPickup, nullptr, staffNumber, false)) {
                // The engine's own break test leaves the click waiting.
                FlushMouseBreaks();
                finished = false;
                break;
            }
            // The end of the piece lies after its last measure, not at that
            // measure's start.
            if (current.measure == 0 || (endPass == 0 && current.measure == end.measure && !IsPlayRunEndOfPiece(end)) ||
                lastChunk) {
                if (run.endMark)
                    QueueRunEndMark(end, sink.outputKind, false);
                break;
            }
            // Tested after the end of the range, so a click during the final chunk does not turn a
            // completed range into a broken-off one.
            if (PeekMouseBreak()) {
                finished = false;
                break;
            }
        }
        // A range generated to its end still sounds on a live output: only
        // a broken-off run is cut short.
        StopPlayback(!finished, run.playSpecMode, sink.outputKind, sink.writer, GetPlayState(),
                     run.reenableControls);
    }

    // Reached on every path, also when no view was found to capture; `captured` carries to the
    // release what the capture recorded.
    SetCursor(previousCursor);
    EndMouseCapture(previousCapture, &captured);
    savedStatus.Restore();
    return finished;
}

bool RunPlaybackRange(const MeasPos& start, int16_t startPass, const MeasPos& end, int16_t endPass, uint16_t listId,
                      const PlaybackRunValues& run, bool clearRepeats, bool performance, bool midiExpressions,
                      bool tempoScaling, const PlaybackSink& sink, const ClickRequest* click, int16_t staffNumber,
                      bool* started)
{
    uint16_t bits = 0;
    if (clearRepeats)
        bits |= kRangePlayClearRepeats;
    if (performance)
        bits |= kRangePlayPerformance;
    if (midiExpressions)
        bits |= kRangePlayMidiExpressions;
    if (tempoScaling)
        bits |= kRangePlayTempoScaling;
    return RunPlaybackMeasureLoop(start, startPass, end, endPass, listId, run, bits, sink, click, staffNumber,
                                  started);
}
