// The interpretation heard but not kept: before a play run the
// interpretation plug-in writes its performance data into the document
// inside an undo edit that stays open; after the run the edit is cancelled,
// which takes that data out again. Cancelling would also undo what the user
// changed in the mixer or the instrument list while the music played, so the
// playback settings are taken aside just before the cancel and written back
// afterwards in an edit of their own.
#pragma once

#include <cstdint>
#include "resources/resource_ids.h"


// Undo names: the plug-in's edit (always cancelled), the write-back, and
// the edit real-time transcription opens for its music afterwards.
constexpr int32_t kInterpretationApplyUndoId = IDS_BROWSER_UNDO;
constexpr int32_t kInterpretationRestoreUndoId = IDS_PLAY_SETTINGS_RESTORE_UNDO;
constexpr int32_t kTranscriptionAfterInterpretationUndoId = IDS_CAPTURE_UNDO_NAME;
// The status message shown while the plug-in works.
constexpr int kInterpretationStatusString = IDS_INTERPRETATION_STATUS;
// The plug-in's items: settle the document's style silently, apply it.
constexpr int16_t kInterpretationSelectStyleItem = 3;
constexpr int16_t kInterpretationApplyItem = 1;
// The view update asked for in the scroll views after the plug-in ran.
constexpr uint32_t kInterpretationViewHint = 0x1000;


// Runs the interpretation plug-in into an undo edit that stays open. False
// (nothing done) without the plug-in or when the document's style is 1.
bool ApplyPlaybackInterpretation();
// Cancels that edit, keeping the playback settings as they are now. With
// `volumeAndPanOnly` an audio track keeps its record as the cancel left it
// except for volume and pan. `handles` goes to the selection display.
void RemovePlaybackInterpretation(bool handles, bool volumeAndPanOnly);
